#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"

namespace armory {

// The app's scenes: "Startup", the first, "Home", the ads test's start
// "ads-test" and its "AdsTestingScene", and "MainScene". (The engine demo's
// live with the tests: tests/support/engine_demo.)
void RegisterAppScenes(engine::World& world);
std::string_view FirstScene();
// The scene that holds the gameplay screen; `start gameplay` launches the
// first scene and runs until this one is up.
std::string_view GameplayScene();
// Puts the home scene's gameplay screen up, as touching an owned weapon
// does, with the stored selection; false when it is up already or the
// scene loaded now is not "Home".
bool OpenGameplay(engine::World& world);
std::vector<std::string> AppSceneNames();

}  // namespace armory
