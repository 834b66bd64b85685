#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"

namespace armory {

// The app's scenes. The game's own scenes are not written yet; until they
// are, the app opens on the engine demo.
void RegisterAppScenes(engine::World& world);
std::string_view FirstScene();
std::vector<std::string> AppSceneNames();

}  // namespace armory
