#pragma once

#include <string>

#include "game/selection/weapon_records.h"
#include "platform/engine/widgets.h"

class WeaponSelectionScript;

// A weapon's button in a selection screen's list, drawn as locked, owned or
// selected from the screen's pictures.
class WeaponButton : public engine::Component {
 public:
  // ---- scene data
  engine::Ref<WeaponSelectionScript> weaponSelectionScript;
  engine::Ref<engine::GameObject> VideoObj;  // invites the user to watch a video
  engine::Ref<engine::Image> BtnBG;
  engine::Ref<engine::Image> BtnBG_Cut;
  engine::Ref<engine::Image> LockImage;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Text> TypeText;
  engine::Ref<engine::Text> BulletsText;
  engine::Ref<engine::Text> VideoText;

  // Redraws the button from the weapon's record. A selected locked weapon
  // keeps its padlock under the selected background.
  void SetUI(const WeaponProperties& prop, bool IsSelected);
};

// A capacity as the buttons show it: the shortest decimal text, 30 for 30.0.
std::string BulletsCaption(float bullets);
// "Unlock", whatever the number of videos still owed.
inline constexpr std::string_view kUnlockCaption = "Unlock";
