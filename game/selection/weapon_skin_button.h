#pragma once

#include <vector>

#include "game/selection/weapon_records.h"
#include "platform/engine/widgets.h"

class WeaponSelectionScript;

// A skin's button in a selection screen's skin dialogue: the weapon's name
// and capacity, the skin's own preview among GunRenders, and the locked,
// owned or selected background.
class WeaponSkinButton : public engine::Component {
 public:
  // ---- scene data
  engine::Ref<WeaponSelectionScript> weaponSelectionScript;
  std::vector<engine::Ref<engine::GameObject>> GunRenders;
  engine::Ref<engine::GameObject> VideoObj;
  engine::Ref<engine::Image> BtnBG;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Text> BulletsText;

  void SetUI(const WeaponProperties& prop, const WeaponSkinProperties& skinProperties, bool IsSelected);
};
