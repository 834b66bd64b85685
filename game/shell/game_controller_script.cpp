#include "game/shell/game_controller_script.h"

#include "game/scene/permission_script.h"
#include "game/selection/weapon_selection_script.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/stored_keys.h"
#include "platform/engine/world.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void GameControllerScript::Start() {
  engine::Preferences& prefs = GetWorld().Prefs();
  WeaponSelectionScript* screen = weaponScript.Get();
  if (prefs.GetInt(game_keys::kIsGameplay, 0) == 1) {
    if (screen) {
      Show(screen->WeaponSkinDialogue, true);
      screen->SelectedWeapon = prefs.GetInt(game_keys::kWeaponNumber, 0);
      screen->SetWeaponSkinData();
    }
    HomeToGameplay();
    prefs.SetInt(game_keys::kIsGameplay, 0);
    return;
  }
  if (!screen) return;
  prefs.SetInt(screen->weaponSelectionKeyData.SelectedWeaponSkinKey, 0);
  screen->ResetSkinButtonState();
}

void GameControllerScript::HomeToGameplay() {
  Show(homeScreen, false);
  Show(gameplayScreen, true);
  if (GetWorld().Prefs().GetInt(game_keys::kFlashPermission, 0) != 0) return;
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get())
    if (PermissionScript* permission = config->permissionScript.Get()) Show(permission->PermissionPanelFlash, true);
}

void GameControllerScript::GameplaytoHome() {
  Show(homeScreen, true);
  Show(gameplayScreen, false);
}
