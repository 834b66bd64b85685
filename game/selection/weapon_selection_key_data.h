#pragma once

#include <string>

// The stems of the stored values one selection screen uses; gameplay reads
// the selected weapon and skin through the set of the screen that last
// handed over.
struct WeaponSelectionKeyData {
  std::string WeaponKey = "Weapon";
  std::string WeaponSkinKey = "WeaponSkin";
  std::string WeaponVideoKey = "WeaponVideo";
  std::string SelectedWeaponKey = "SelectedWeapon";
  std::string SelectedWeaponSkinKey = "SelectedWeaponSkin";
  std::string InitializeWeaponDataKey = "InitializeWeaponData";
};
