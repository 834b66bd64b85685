#pragma once

#include <string_view>

#include "platform/engine/world.h"

class GameConfigurationsScript;

namespace scenes {

// The app's first scene: it makes the app-wide configuration object and the
// mediation root, then the splash, which starts the services and goes on to
// "Home" once they are ready (splash_scene.h).
inline constexpr std::string_view kStartupScene = "Startup";

void BuildStartup(engine::World& world);

// What every first scene makes before its own screen: the configuration
// object and the mediation root, both kept through every later load.
void BuildShell(engine::World& world);
// The shell, then "Home" at the end of the frame, with no start-up between:
// for tests and benchmarks of what "Home" does once the app is up.
void BuildShellAndHome(engine::World& world);

// The app-wide configuration object "GameConfigurations" with the shared
// click sound, the torch bridge, the permission component and its panels,
// the no-internet panel and the loading screen. It survives every scene load.
// Throws engine::content::ContentError when the settings file is bad.
GameConfigurationsScript& BuildGameConfigurations(engine::World& world);

// The configuration object's policies, delays and link come from the game's
// half of the app's settings (GameSettings, content/settings.json).
inline constexpr std::string_view kButtonClickClip = "button_click";

}  // namespace scenes
