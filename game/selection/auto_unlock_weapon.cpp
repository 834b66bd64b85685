#include "game/selection/auto_unlock_weapon.h"

#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"
#include "game/shell/stored_keys.h"
#include "platform/engine/world.h"

void AutoUnlockWeapon::OnEnable() {
  WeaponSelectionScript* screen = weaponSelectionData.Get();
  if (!screen || screen->weaponProperties.empty()) return;
  // The selection screen loads its catalogue when it is first shown, which
  // may be after this panel opens: read ownership from the store first, or
  // a locked weapon could pass for owned.
  screen->EnsureWeaponDataLoaded();
  const std::vector<WeaponProperties>& weapons = screen->weaponProperties;
  int32_t index = 0;
  while (index < static_cast<int32_t>(weapons.size()) && weapons[index].Owned) ++index;
  engine::World& world = GetWorld();
  if (index == static_cast<int32_t>(weapons.size())) {
    Object().SetActive(false);
    world.Prefs().SetInt(game_keys::kAllWeaponUnlocked, 1);
    return;
  }
  world.Log("index here in loop is: " + std::to_string(index));
  if (engine::Text* name = weaponName.Get()) name->SetText(weapons[index].name);
  // A picture missing from the list leaves the image as it was.
  if (engine::Image* image = weaponImage.Get(); image && index < static_cast<int32_t>(weaponSprites.size()))
    image->SetSprite(weaponSprites[index]);
  StartSequence(CountDown(index));
}

engine::Sequence AutoUnlockWeapon::CountDown(int32_t index) {
  co_await engine::WaitSeconds{0.2f};
  for (int left = 3; left > 0; --left) {
    if (engine::Text* caption = adbeginText.Get()) caption->SetText("Your Ad Begins\nIn " + std::to_string(left) + "s");
    co_await engine::WaitSeconds{1.0f};
  }
  if (engine::Text* caption = adbeginText.Get()) caption->SetText("Your Ad Begins\nIn 0s");
  engine::World& world = GetWorld();
  WeaponSelectionScript* screen = weaponSelectionData.Get();
  WeaponButton* button = index < static_cast<int32_t>(weaponBtns.size()) ? weaponBtns[index].Get() : nullptr;
  if (!screen || !button) {
    // Nothing to touch: the player would wait for a video that never comes,
    // and the unlock must not be marked as running.
    world.Log("No button for weapon " + std::to_string(index) + " on the unlock panel; closing it");
    Object().SetActive(false);
    co_return;
  }
  world.Prefs().SetInt(game_keys::kAutoGunUnlocking, 1);
  const bool owned = index < static_cast<int32_t>(screen->weaponProperties.size()) &&
                     screen->weaponProperties[index].Owned;
  world.Log("Name: " + button->Object().Name() + " Is Owned: " + (owned ? "True" : "False") +
            " Index Number: " + std::to_string(index));
  screen->OnGunButtonClicked(button);
  Object().SetActive(false);
}
