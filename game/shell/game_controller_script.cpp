/*
 * Decides at scene start between reopening gameplay and a fresh visit, by a stored flag that is
 * used up once read as 1. Both paths work on the same selection screen, which may be unset: the
 * gameplay switch still happens without it, while the fresh path then does nothing.
 */
#include "game/shell/game_controller_script.h"

#include "game/scene/permission_script.h"
#include "game/selection/weapon_selection_script.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/stored_keys.h"
#include "platform/engine/world.h"
#include "game/shell/scene_refs.h"

namespace {

}  // namespace

void GameControllerScript::Start() {
  engine::Preferences& prefs = GetWorld().Prefs();
  WeaponSelectionScript* screen = weaponScript.Get();
  if (prefs.GetInt(game_keys::kIsGameplay, 0) == 1) {
    if (screen) {
      scene_refs::SetShown(screen->WeaponSkinDialogue, true);
      screen->SelectedWeapon = prefs.GetInt(game_keys::kWeaponNumber, 0);
      screen->SetWeaponSkinData();
    }
    HomeToGameplay();
    // Cleared once used, so the next start takes the ordinary path unless the flag is set again.
    prefs.SetInt(game_keys::kIsGameplay, 0);
    return;
  }
  if (!screen) return;
  prefs.SetInt(screen->weaponSelectionKeyData.SelectedWeaponSkinKey, 0);
  screen->ResetSkinButtonState();
}

void GameControllerScript::HomeToGameplay() {
  scene_refs::SetShown(homeScreen, false);
  scene_refs::SetShown(gameplayScreen, true);
  // Both stored answers, 1 and 9, stop here; a missing one reads as 0 and asks.
  if (GetWorld().Prefs().GetInt(game_keys::kFlashPermission, 0) != 0) return;
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get())
    if (PermissionScript* permission = config->permissionScript.Get()) scene_refs::SetShown(permission->PermissionPanelFlash, true);
}

void GameControllerScript::GameplaytoHome() {
  scene_refs::SetShown(homeScreen, true);
  scene_refs::SetShown(gameplayScreen, false);
}
