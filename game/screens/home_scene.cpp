#include "game/screens/home_scene.h"

#include "game/screens/gameplay_screen.h"
#include "game/screens/shell.h"
#include "game/shell/game_configurations_script.h"

namespace scenes {

void BuildHome(engine::World& world) { BuildHome(world, BuiltInCatalogue()); }

void BuildHome(engine::World& world, const WeaponCatalogue& catalogue) {
  if (!GameConfigurationsScript::I) BuildGameConfigurations(world);
  BuildGameplayScreen(world, catalogue);
}

void BuildShellAndHome(engine::World& world) {
  BuildShell(world);
  world.LoadScene(kHomeScene);
}

}  // namespace scenes
