/*
 * Builds a scene that is one full-screen layer carrying the app's title.
 */
#include "game/screens/main_scene.h"

#include "game/screens/layout.h"
#include "game/shell/load_scene.h"

namespace scenes {

static_assert(LoadScene::kMainScene == kMainScene);

void BuildMainScene(engine::World& world) { AddAppTitle(Layer(world, "Main")); }

}  // namespace scenes
