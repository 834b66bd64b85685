#include "game/shell/load_scene.h"

#include <string>

#include "platform/engine/world.h"

void LoadScene::LoadMainScene() {
  engine::World& world = GetWorld();
  world.Log("Scene Before: " + std::to_string(world.LoadedSceneCount()));
  // The engine frees nothing by hand: releasing unused assets and the
  // collection are recorded in the trace, where a memory watcher would look.
  world.CollectMemory("unload unused assets");
  world.CollectMemory("collect");
  // The load happens at the end of this frame, so the count after is still
  // the count before, as on the phone.
  world.LoadScene(kMainScene);
  world.Log("Scene After: " + std::to_string(world.LoadedSceneCount()));
}
