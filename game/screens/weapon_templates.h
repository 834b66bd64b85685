#pragma once

#include <string_view>
#include <vector>

#include "game/content/weapon_catalogue.h"
#include "game/weapons/weapon_types.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace scenes {

// Every weapon's template has this name, so whichever weapon is on screen its
// copy is "Weapon(Clone)" and the paths into it do not change with the weapon.
inline constexpr std::string_view kWeaponTemplateName = "Weapon";
// Where the weapon is drawn: the middle of the screen, between the bullet
// row above and the mode toggles below (the camera draws it larger still).
inline constexpr engine::Rect kWeaponRect{120, 540, 840, 780};

// The weapon object of a catalogue record: Weapon2DScript with the record's
// numbers, the body's renderer, the recoil, and what the kind needs (a gun's
// muzzle flash and smoke, a tazer's looks and sparks, a time bomb's display,
// buttons, needle and explosion). A grenade is thrown instead: the grenade in
// hand, its blast in the middle of the screen and the smoke that rises there.
engine::Template WeaponTemplate(const WeaponRecord& record);
// The record's entry of the weapon manager's list.
Weapons WeaponEntry(const WeaponRecord& record);
std::vector<Weapons> AllWeaponsOf(const WeaponCatalogue& catalogue);

// The one-shot sound object a weapon copies for every sound it plays.
engine::Template OneShotSoundTemplate();
// A skin's look as the renderer takes it.
engine::Material SkinMaterial(const SkinRecord& skin);

}  // namespace scenes
