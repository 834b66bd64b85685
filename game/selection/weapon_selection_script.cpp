#include "game/selection/weapon_selection_script.h"

#include "game/selection/weapon_button.h"
#include "game/selection/weapon_skin_button.h"
#include "platform/engine/world.h"

void WeaponSelectionScript::Awake() { InitializeFirstRun(); }

void WeaponSelectionScript::Start() { SetWeaponData(); }

std::string WeaponSelectionScript::WeaponOwnedKey(int i) const {
  return weaponSelectionKeyData.WeaponKey + std::to_string(i);
}

std::string WeaponSelectionScript::SkinOwnedKey(int i, int j) const {
  return weaponSelectionKeyData.WeaponSkinKey + std::to_string(i) + std::to_string(j);
}

std::string WeaponSelectionScript::VideoCountKey(int i) const {
  return weaponSelectionKeyData.WeaponVideoKey + std::to_string(i);
}

void WeaponSelectionScript::InitializeFirstRun() {
  engine::Preferences& prefs = GetWorld().Prefs();
  const WeaponSelectionKeyData& keys = weaponSelectionKeyData;
  if (prefs.GetInt(keys.InitializeWeaponDataKey, 0) != 0) return;
  // Not bounded by the catalogue: the count is the scene's word.
  for (int i = 0; i < totalUnlockedWeapons; ++i) {
    prefs.SetInt(WeaponOwnedKey(i), 1);
    prefs.SetInt(SkinOwnedKey(i, 0), 1);
  }
  prefs.SetInt(keys.SelectedWeaponKey, 0);
  prefs.SetInt(keys.SelectedWeaponSkinKey, 0);
  for (int i = 0; i < static_cast<int>(weaponProperties.size()); ++i) {
    prefs.SetInt(VideoCountKey(i), weaponProperties[i].NumberOfVideosToUnlock);
    prefs.SetInt(SkinOwnedKey(i, 0), 1);
  }
  prefs.SetInt(keys.InitializeWeaponDataKey, 1);
}

bool WeaponSelectionScript::SelectedWeaponInRange() {
  engine::World& world = GetWorld();
  if (weaponProperties.empty()) {
    world.Log("No weapons on this selection screen; nothing to select");
    return false;
  }
  if (SelectedWeapon < 0 || SelectedWeapon >= static_cast<int32_t>(weaponProperties.size())) {
    world.Log("Selected weapon " + std::to_string(SelectedWeapon) + " is not among the " +
              std::to_string(weaponProperties.size()) + " weapons of this screen; selecting weapon 0");
    SelectedWeapon = 0;
  }
  return true;
}

void WeaponSelectionScript::SetWeaponData() {
  const engine::Preferences& prefs = GetWorld().Prefs();
  for (int i = 0; i < static_cast<int>(weaponProperties.size()); ++i) {
    WeaponProperties& prop = weaponProperties[i];
    prop.Owned = prefs.GetInt(WeaponOwnedKey(i), 0) == 1;
    prop.NumberOfVideosToUnlock = prefs.GetInt(VideoCountKey(i), 0);
    if (WeaponButton* button = prop.weaponButton.Get()) button->SetUI(prop, false);
  }
  SelectedWeapon = prefs.GetInt(weaponSelectionKeyData.SelectedWeaponKey, 0);
  if (!SelectedWeaponInRange()) {
    skinProperties.clear();
    return;
  }
  WeaponProperties& selected = weaponProperties[SelectedWeapon];
  skinProperties = selected.weaponSkinProperties;
  if (WeaponButton* button = selected.weaponButton.Get()) {
    button->SetUI(selected, true);
    if (const auto* place = button->Object().GetComponent<engine::RectTransform>()) Character_SnapTo(*place);
  }
}

void WeaponSelectionScript::SetWeaponSkinData() {
  engine::World& world = GetWorld();
  if (!SelectedWeaponInRange()) {
    skinProperties.clear();
    return;
  }
  WeaponProperties& weapon = weaponProperties[SelectedWeapon];
  skinProperties = weapon.weaponSkinProperties;
  if (skinProperties.empty()) {
    world.Log("Weapon " + std::to_string(SelectedWeapon) + " has no skins; nothing to select");
    return;
  }
  const engine::Preferences& prefs = world.Prefs();
  for (int j = 0; j < static_cast<int>(skinProperties.size()); ++j) {
    WeaponSkinProperties& skin = skinProperties[j];
    skin.Owned = prefs.GetInt(SkinOwnedKey(SelectedWeapon, j), 0) == 1;
    if (WeaponSkinButton* button = skin.skinButton.Get()) button->SetUI(weapon, skin, false);
  }
  SelectedWeaponSkinIndex = prefs.GetInt(weaponSelectionKeyData.SelectedWeaponSkinKey, 0);
  // The stored index is the one last chosen, for whichever weapon was
  // selected then: this weapon may have fewer skins.
  if (SelectedWeaponSkinIndex < 0 || SelectedWeaponSkinIndex >= static_cast<int32_t>(skinProperties.size())) {
    world.Log("Selected skin " + std::to_string(SelectedWeaponSkinIndex) + " is not among the " +
              std::to_string(skinProperties.size()) + " skins of weapon " + std::to_string(SelectedWeapon) +
              "; selecting skin 0");
    SelectedWeaponSkinIndex = 0;
  }
  const WeaponSkinProperties& chosen = skinProperties[SelectedWeaponSkinIndex];
  if (WeaponSkinButton* button = chosen.skinButton.Get()) button->SetUI(weapon, chosen, true);
}

void WeaponSelectionScript::Character_SnapTo(const engine::RectTransform& target) {
  engine::RectTransform* content = WeaponContentPanel.Get();
  if (!content) return;
  // The target's place inside the content, through any rows between.
  float top = target.rect.y;
  for (engine::GameObject* p = target.Object().Parent(); p && p != &content->Object(); p = p->Parent())
    if (const auto* between = p->GetComponent<engine::RectTransform>()) top += between->rect.y;
  // Up the view by the target's depth, back down by the offset; the list
  // scrolls vertically only.
  content->rect.x = 0;
  content->rect.y = WeaponAnchorPos_offset - top;
}
