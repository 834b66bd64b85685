#pragma once

#include <string_view>

#include "platform/engine/world.h"

class GameConfigurationsScript;

namespace scenes {

// The app's first scene until the splash exists: it makes the app-wide
// configuration object and goes on to "Home".
inline constexpr std::string_view kStartupScene = "Startup";

void BuildStartup(engine::World& world);

// The app-wide configuration object "GameConfigurations" with the shared
// click sound, the torch bridge, the permission component and its panels,
// the no-internet panel and the loading screen. It survives every scene load.
GameConfigurationsScript& BuildGameConfigurations(engine::World& world);

// Settings of the configuration object.
inline constexpr int kInternetPopUpValue = 1;      // show the no-internet panel while offline
inline constexpr float kTimeCheckAterTime = 5.0f;  // seconds between checks while offline
inline constexpr std::string_view kPrivacyPolicyLink = "https://armory.example.com/privacy-policy";
inline constexpr std::string_view kButtonClickClip = "button_click";

}  // namespace scenes
