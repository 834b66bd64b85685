#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content_reader.h"

class AdsManager;
class AnalyticsManager;
class InternetChecker;
class SDKManager;
namespace KelvrinMediation {
class LoadingScript;
}

namespace mediation_wiring {

// The mediation layer's scene values that a tester may want to change
// without a build: testing mode, the internet watcher's pace, the
// connection probe, the ads manager's banners, MAX switch and loading
// order, the loading bar, and whether level events carry a game mode. They sit in the app's settings file
// (content/settings.json) beside the game's own, which the game reads; a
// scenario's `setting NAME VALUE` overrides them by these names.
// Left as they are, the values are the components' own, which a scene
// that sets none gets.
struct SceneSettings {
  // The layer's testing mode: its tagged log is open until the remote
  // values say otherwise.
  bool testing_mode = false;
  // Seconds of game time between the system no-internet dialog's checks.
  float internet_watch_interval = 5;
  // The connection probe: the address pinged, the seconds it may take and
  // the milliseconds under which the connection counts as good.
  std::string ping_address = "8.8.8.8";
  float ping_time_out = 1;
  int good_ping_ms = 120;
  // The ads manager's scene values: the standard banner's size (a
  // BannerSize value, named in the file), whether each banner kind sits at
  // fixed coordinates instead of the position asked for, and where; whether
  // MAX may run on phones above 2 GB; the request order of the wait-until
  // loading strategy (AdsLoadingOrder values; others are skipped, which a
  // tester may want to see) and the seconds it waits for each request's
  // first answer.
  int simple_banner_size = 0;
  bool simple_banner_fixed_position = false;
  float simple_banner_x = 0, simple_banner_y = 0;
  bool square_banner_fixed_position = false;
  float square_banner_x = 0, square_banner_y = 0;
  bool device_above_2gb = true;
  std::vector<int32_t> ads_loading_order;
  int ad_request_time_out = 0;
  // The mediation loading bar: whether it is used (and with it the extra
  // second the start-up's status check waits for it). The splash lays the
  // bar out; the value is the bar's.
  bool use_loading_bar = true;
  // Whether the analytics manager's level events carry the game mode as
  // an outer level of nesting (this game has one mode, so it is off).
  bool game_contains_different_modes = false;
};

// The settings' names, in the file's order.
std::span<const std::string_view> SceneSettingNames();

// Every one of them from the settings object `file` reads; the object's
// other fields are its owner's. Throws engine::content::ContentError.
SceneSettings ReadSceneSettings(const engine::content::FieldReader& file);

// One of them, for an override: false when `name` is none of them.
// Throws engine::content::ContentError for a value it does not take.
bool ReadSceneSetting(const engine::content::FieldReader& file, std::string_view name, SceneSettings& into);

// Whether an override of `name` takes its text as written (a text, or a
// name such as "Adaptive") rather than read as JSON.
bool TakesText(std::string_view name);

// What the components take of them.
void ApplySettings(const SceneSettings& settings, SDKManager& manager);
void ApplySettings(const SceneSettings& settings, InternetChecker& checker);
void ApplySettings(const SceneSettings& settings, AdsManager& ads);
void ApplySettings(const SceneSettings& settings, KelvrinMediation::LoadingScript& loading);
void ApplySettings(const SceneSettings& settings, AnalyticsManager& analytics);

}  // namespace mediation_wiring
