#include "app/app_scenes.h"

#include <string>

#include "app/demo/demo_scenes.h"
#include "game/screens/gameplay_scene.h"
#include "game/screens/startup_scene.h"

namespace armory {

// The engine demo stays registered beside the game's scenes, so scenarios
// can still open it by name (`launch DemoHome`).
void RegisterAppScenes(engine::World& world) {
  world.RegisterScene(std::string(scenes::kStartupScene), [](engine::World& w) { scenes::BuildStartup(w); });
  world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
  demo::RegisterScenes(world);
}

std::string_view FirstScene() { return scenes::kStartupScene; }

std::string_view GameplayScene() { return scenes::kHomeScene; }

std::vector<std::string> AppSceneNames() {
  engine::World scratch;
  RegisterAppScenes(scratch);
  return scratch.SceneNames();
}

}  // namespace armory
