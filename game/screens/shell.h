#pragma once

#include <string_view>

#include "platform/engine/world.h"

class GameConfigurationsScript;

// The shell: what every first scene makes before its own screen. It is made
// in startup_scene.cpp, beside Startup, the scene it was first written for;
// its declarations stand apart so that the other scenes' builders (the ads
// test's start, "Home", the splash) can use it without including Startup's.
namespace scenes {

// The configuration object and the mediation root, both kept through every
// later load.
void BuildShell(engine::World& world);

// The app-wide configuration object "GameConfigurations" with the shared
// click sound, the torch bridge, the permission component and its panels,
// the no-internet panel and the loading screen. It survives every scene load.
// Throws engine::content::ContentError when the settings file is bad.
GameConfigurationsScript& BuildGameConfigurations(engine::World& world);

// The configuration object's policies, delays and link come from the game's
// half of the app's settings (GameSettings, content/settings.json).
inline constexpr std::string_view kButtonClickClip = "button_click";

// A first scene's own screen shows while the services start: the
// configuration object's loading screen, drawn over every scene, would hide
// it. Does nothing when there is no configuration object.
void HideShellLoadingScreen(engine::World& world);

}  // namespace scenes
