/*
 * Paints one skin button from the records it is handed and keeps nothing itself, so a change of
 * ownership or selection shows here only after another SetUI call.
 */
#include "game/selection/weapon_skin_button.h"

#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"

void WeaponSkinButton::SetUI(const WeaponProperties& prop, const WeaponSkinProperties& skinProperties,
                             bool IsSelected) {
  // The weapon's name as it is written, not the skin's.
  if (engine::Text* name = NameText.Get()) name->SetText(prop.name);
  if (engine::Text* bullets = BulletsText.Get()) bullets->SetText(BulletsCaption(prop.Bullets));
  if (const WeaponSelectionScript* screen = weaponSelectionScript.Get()) {
    // Selection is tested before ownership, so a selected skin gets the selected background even
    // if it is not owned.
    if (engine::Image* background = BtnBG.Get())
      background->SetSprite(IsSelected             ? screen->SkinSelected
                            : skinProperties.Owned ? screen->SkinUnSelected
                                                   : screen->SkinLock);
  }
  if (engine::GameObject* video = VideoObj.Get()) video->SetActive(!skinProperties.Owned);
  // An unset SkinRender leaves this null, which hides every live preview.
  const engine::GameObject* shown = skinProperties.SkinRender.Get();
  for (const engine::Ref<engine::GameObject>& render : GunRenders)
    if (engine::GameObject* preview = render.Get()) preview->SetActive(preview == shown);
}
