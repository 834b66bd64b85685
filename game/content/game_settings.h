#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/content/content_reader.h"

class GameConfigurationsScript;

namespace scenes {

inline constexpr std::string_view kSettingsFile = "content/settings.json";

// The game's scene values that a tester or a user may want to change
// without a build: the no-internet panel's policy and timing and the
// privacy policy page. They sit in the app's settings file
// (content/settings.json) beside the mediation layer's, which the layer's
// wiring reads (mediation/wiring/scene_settings.h).
struct GameSettings {
  // The no-internet panel of the configuration object: 0 never shown, 1
  // shown while offline, 2 shown while offline once past the first launch.
  int internet_popup_policy = 1;
  // Seconds of game time between the panel's checks while offline.
  float internet_check_interval = 5;
  std::string privacy_policy_link;
};

// The settings' names, in the file's order.
std::span<const std::string_view> GameSettingNames();

// Every one of them from the settings object `file` reads; the object's
// other fields are the mediation layer's. Throws
// engine::content::ContentError.
GameSettings ReadGameSettings(const engine::content::FieldReader& file);

// One of them, for an override: false when `name` is none of them.
// Throws engine::content::ContentError for a value it does not take.
bool ReadGameSetting(const engine::content::FieldReader& file, std::string_view name, GameSettings& into);

// Whether an override of `name` takes its text as written rather than
// read as JSON.
bool TakesGameText(std::string_view name);

// The configuration object's policy, interval and link.
void ApplySettings(const GameSettings& settings, GameConfigurationsScript& config);

// The settings file's text, as it was when the binary was built.
std::string_view BuiltInSettingsText();

}  // namespace scenes
