#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/selection/weapon_records.h"
#include "game/selection/weapon_selection_key_data.h"
#include "platform/engine/widgets.h"

// A weapon selection screen's catalogue and the state it keeps in the
// preference store: which weapons and skins the user owns, how many
// rewarded videos each locked weapon still needs, and which weapon and skin
// are selected, each under a key made of one of the screen's stems
// (weaponSelectionKeyData) and the decimal indexes, with no separator:
// "Weapon3", "WeaponSkin30" (skin 0 of weapon 3), "WeaponVideo3". Two
// screens with the same stems share that state.
//
// When it runs:
// - made (Awake): the first-run initialisation, once per key set: the
//   first totalUnlockedWeapons weapons owned, skin 0 of every weapon
//   owned, every video count from the scene, weapon 0 skin 0 selected;
// - first shown (Start): the weapon load, SetWeaponData;
// - the skin dialogue, the rewards and the home-scene controller: the skin
//   load, SetWeaponSkinData.
// The loads only read the store. A stored selection outside its list (a
// catalogue that changed between versions, weapons with unequal numbers of
// skins) is taken as 0 for this visit, with a log line, and left in the
// store as it is.
class WeaponSelectionScript : public engine::Component {
 public:
  void Awake() override;
  void Start() override;

  // ---- scene data: the catalogue
  WeaponSelectionKeyData weaponSelectionKeyData;
  std::vector<WeaponProperties> weaponProperties;
  // Weapons owned from the first run, counted from index 0.
  int32_t totalUnlockedWeapons = 0;

  // ---- scene data: the buttons' looks, picture names
  std::string Lock, Lock_Cut;
  std::string UnSelected, UnSelected_Cut;
  std::string Selected, Selected_Cut;
  std::string SkinLock, SkinUnSelected, SkinSelected;

  // ---- scene data: the scrolling list
  engine::Ref<engine::RectTransform> WeaponContentPanel;
  engine::Ref<engine::ScrollView> WeaponScrollRect;
  // Reference pixels the button sits below the top of the view once the
  // list has snapped to it.
  float WeaponAnchorPos_offset = 0;

  // ---- the selection
  int32_t SelectedWeapon = 0;
  int32_t SelectedWeaponSkinIndex = 0;

  // The skin load: the skins of weapon SelectedWeapon as it is in memory (a
  // caller may just have set it), their ownership from the store, and the
  // stored skin index selected, each skin button redrawn.
  void SetWeaponSkinData();

  // Scrolls the list, vertically only, so that `target` (a button of the
  // list's content) stands WeaponAnchorPos_offset below the view's top.
  void Character_SnapTo(const engine::RectTransform& target);

  // The skin list the screen works on: the selected weapon's skins.
  const std::vector<WeaponSkinProperties>& SkinProperties() const { return skinProperties; }

  // The stored keys of weapon `i` and of its skin `j`.
  std::string WeaponOwnedKey(int i) const;
  std::string SkinOwnedKey(int i, int j) const;
  std::string VideoCountKey(int i) const;

 private:
  // The weapon load: ownership and video counts from the store, every
  // button redrawn, the stored selection selected and scrolled to.
  void SetWeaponData();
  void InitializeFirstRun();
  // SelectedWeapon within the catalogue (0 with a log line when not); false
  // for an empty catalogue.
  bool SelectedWeaponInRange();

  std::vector<WeaponSkinProperties> skinProperties;
};
