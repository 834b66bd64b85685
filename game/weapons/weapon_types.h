#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/world.h"

// What the fire button does.
enum class ShootingMode : int32_t { SingleShot = 0, BrustShot = 1, Auto = 2, ShakeToFire = 3 };

// The kind of weapon behaviour (not the catalogue's display type).
enum class WeaponType : int32_t { Weapon = 0, Tazer = 1, TimeBomb = 2 };

// One entry of the weapon manager's list. `weapon2DScript` is the weapon's
// template: copying it makes a scene object carrying a Weapon2DScript.
struct Weapons {
  std::string Name;
  std::string Info;
  engine::Template weapon2DScript;
  std::vector<engine::Material> Skins;
};
