#pragma once

#include <string>

#include "platform/engine/scene_object.h"

class WeaponSelectionScript;

// The home scene's main menu: it closes the loading screen, asks for the
// square banner, opens the 2D or the 3D selection screen, and offers the
// automatic unlock panel once the player has come back from gameplay twice
// since the last offer (while a weapon is locked and the remote values let
// it). `I` is the menu of the home scene loaded now.
class MainMenuHandler : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static engine::Ref<MainMenuHandler> I;

  // ---- scene data
  engine::Ref<WeaponSelectionScript> weaponSelectionScript2D;
  engine::Ref<WeaponSelectionScript> weaponSelectionScript3D;
  engine::Ref<engine::GameObject> WeaponSelection2D;
  engine::Ref<engine::GameObject> WeaponSelection3D;
  engine::Ref<engine::GameObject> UnlockWeaponPanel;

  // ---- the menu's controls (scene bindings)
  void Open2DWeaponSelection();
  void Open3DWeaponSelection();
  void OnMainMenuSelectionArea(const std::string& ValueX);

 private:
  void AskInterstitial(const std::string& placement);
};
