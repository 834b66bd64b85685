#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/widgets.h"

class WeaponButton;
class WeaponSelectionScript;

// The main menu's automatic unlock panel. Each time it opens it shows the
// first locked weapon of its selection screen, counts three seconds down on
// screen and touches that weapon's button for the player, which asks for
// its rewarded video; then it hides. Finding every weapon owned, it hides at
// once and stores "AllWeaponUnlocked" for good. Closed during the count,
// it touches nothing.
class AutoUnlockWeapon : public engine::Component {
 public:
  void OnEnable() override;

  // ---- scene data
  engine::Ref<WeaponSelectionScript> weaponSelectionData;
  engine::Ref<engine::Text> weaponName;
  engine::Ref<engine::Image> weaponImage;
  std::vector<std::string> weaponSprites;  // pictures, by catalogue index
  std::vector<engine::Ref<WeaponButton>> weaponBtns;  // the screen's buttons, by catalogue index
  engine::Ref<engine::Text> adbeginText;

 private:
  engine::Sequence CountDown(int32_t index);
};
