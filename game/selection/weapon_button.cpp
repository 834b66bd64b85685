/*
 * Paints a weapon's list button from its record: captions first, then background and padlock by
 * ownership, then the selected background over the first one.
 */
#include "game/selection/weapon_button.h"

#include <cctype>
#include <charconv>

#include "game/selection/weapon_selection_script.h"
#include "game/shell/scene_refs.h"

namespace {

using scene_refs::SetCaption;
using scene_refs::SetPicture;
using scene_refs::SetShown;

std::string Upper(std::string_view text) {
  std::string out(text);
  // std::toupper is undefined for a negative char, hence the cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
  if (engine::Image* i = image.Get()) i->Object().SetActive(shown);
}

}  // namespace

std::string BulletsCaption(float bullets) {
  char buffer[32];
  // std::to_chars writes no terminating null, so the string ends at result.ptr; 32 bytes hold the
  // shortest form of any float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, bullets);
  return std::string(buffer, result.ptr);
}

void WeaponButton::SetUI(const WeaponProperties& prop, bool IsSelected) {
  SetCaption(NameText, Upper(prop.name));
  SetCaption(TypeText, Upper(scenes::WeaponTypesName(prop.type)));
  SetCaption(BulletsText, BulletsCaption(prop.Bullets));
  SetCaption(VideoText, std::string(kUnlockCaption));
  const WeaponSelectionScript* screen = weaponSelectionScript.Get();
  // The captions are already set, so a button without a screen still gets its text and keeps its
  // old pictures.
  if (!screen) return;
  SetPicture(BtnBG, prop.Owned ? screen->UnSelected : screen->Lock);
  SetPicture(BtnBG_Cut, prop.Owned ? screen->UnSelected_Cut : screen->Lock_Cut);
  SetShown(LockImage, !prop.Owned);
  SetShown(VideoObj, !prop.Owned);
  if (IsSelected) {
    SetPicture(BtnBG, screen->Selected);
    SetPicture(BtnBG_Cut, screen->Selected_Cut);
  }
}
