#pragma once

#include <string_view>

#include "platform/engine/world.h"

class SpalshScript;

namespace scenes {

// The splash: a full-screen layer "Splash" (picture "splash_background")
// with the logo ("Splash/Logo", picture "splash_logo"), the app's name
// ("Splash/Title", kAppName of layout.h) and the mediation loading bar
// ("Splash/LoadingBar": picture "loading_bar_back" under the horizontally
// filled "Splash/LoadingBar/Fill", picture "loading_bar_fill"). The layer
// carries SpalshScript, its NotificationHandlerScript with the texts of
// content/notifications.json, and KelvrinMediation::LoadingScript, whose
// IsUsingLoading is the setting use_loading_bar; an unused bar is hidden and
// left unreferenced. Made after the shell (BuildShell), which it needs; it
// hides the configuration object's loading screen, which would cover it.
// Throws engine::content::ContentError when the notifications file is bad.
SpalshScript& BuildSplashScreen(engine::World& world);

inline constexpr std::string_view kSplashLayer = "Splash";

}  // namespace scenes
