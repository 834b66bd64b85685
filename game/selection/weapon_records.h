#pragma once

#include <string>
#include <vector>

#include "game/content/weapon_catalogue.h"
#include "platform/engine/scene_object.h"

class WeaponButton;
class WeaponSkinButton;

// One skin of a selection screen's weapon; its place in the weapon's list
// is its skin index.
struct WeaponSkinProperties {
  std::string name;  // no screen shows it
  bool Owned = false;  // from the store, by the skin load
  engine::Ref<engine::GameObject> SkinRender;  // its preview among the skin button's GunRenders
  engine::Ref<WeaponSkinButton> skinButton;
};

// One weapon of a selection screen's catalogue; its place in the catalogue
// is its index, the same index as in the gameplay screen's weapon list.
struct WeaponProperties {
  std::string name;
  WeaponTypes type = WeaponTypes::Pistol;
  // The scene's count seeds the store at the first run; a load replaces it
  // with the stored count of videos still to watch.
  int NumberOfVideosToUnlock = 0;
  bool Owned = false;  // from the store, by every weapon load
  float Bullets = 0;
  bool DontUseSkin = false;
  engine::Ref<WeaponButton> weaponButton;  // may be absent
  std::vector<WeaponSkinProperties> weaponSkinProperties;
};
