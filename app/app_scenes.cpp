#include "app/app_scenes.h"

#include "app/demo/demo_scenes.h"

namespace armory {

void RegisterAppScenes(engine::World& world) { demo::RegisterScenes(world); }

std::string_view FirstScene() { return demo::kHomeScene; }

std::string_view GameplayScene() { return "Home"; }

std::vector<std::string> AppSceneNames() {
  engine::World scratch;
  RegisterAppScenes(scratch);
  return scratch.SceneNames();
}

}  // namespace armory
