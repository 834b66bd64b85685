/*
 * Gives the world a builder for each of the app's scenes under that scene's name, and tells
 * callers which name to start from and which one holds the gameplay.
 */
#include "app/app_scenes.h"

#include <string>

#include "game/screens/ads_test_scene.h"
#include "game/screens/home_scene.h"
#include "game/screens/main_scene.h"
#include "game/screens/startup_scene.h"

namespace armory {

void RegisterAppScenes(engine::World& world) {
  world.RegisterScene(std::string(scenes::kStartupScene), [](engine::World& w) { scenes::BuildStartup(w); });
  world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
  world.RegisterScene(std::string(scenes::kAdsTestStartScene), [](engine::World& w) { scenes::BuildAdsTestStart(w); });
  world.RegisterScene(std::string(scenes::kAdsTestingScene), [](engine::World& w) { scenes::BuildAdsTestingScene(w); });
  world.RegisterScene(std::string(scenes::kMainScene), [](engine::World& w) { scenes::BuildMainScene(w); });
}

std::string_view FirstScene() { return scenes::kStartupScene; }

std::string_view GameplayScene() { return scenes::kHomeScene; }

bool OpenGameplay(engine::World& world) { return scenes::OpenHomeGameplay(world); }

std::vector<std::string> AppSceneNames() {
  engine::World scratch;
  // Reads the names back from a throwaway world that went through the same registration, so a
  // scene added there is listed here too.
  RegisterAppScenes(scratch);
  return scratch.SceneNames();
}

}  // namespace armory
