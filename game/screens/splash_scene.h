#pragma once

#include <string_view>

#include "platform/engine/world.h"

class SpalshScript;

namespace scenes {

// The splash: a full-screen layer "Splash" (picture "splash_background")
// with the logo ("Splash/Logo", picture "splash_logo"), the app's name
// ("Splash/Title", kAppName) and the mediation loading bar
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
inline constexpr std::string_view kAppName = "ARMORY";

// The ads test's start: the shell, then "AdsTestStart" with StartingScript,
// which opens kAdsTestingScene once the services are ready. Registered
// under kAdsTestStartScene, the name `armory --scene` and `launch` take.
inline constexpr std::string_view kAdsTestStartScene = "ads-test";
void BuildAdsTestStart(engine::World& world);

// The ads test's own scene; a title until the test panel comes.
inline constexpr std::string_view kAdsTestingScene = "AdsTestingScene";
void BuildAdsTestingScene(engine::World& world);

// What LoadScene::LoadMainScene opens: the app's name on a plain screen.
inline constexpr std::string_view kMainScene = "MainScene";
void BuildMainScene(engine::World& world);

}  // namespace scenes
