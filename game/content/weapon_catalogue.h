#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/weapons/weapon_types.h"
#include "platform/content/content_reader.h"
#include "platform/engine/math.h"

// The display type of a catalogue weapon; its name, upper-cased, is the type
// caption on the weapon's button of the selection screens. Not the gameplay
// behaviour kind (WeaponType).
enum class WeaponTypes : int32_t {
  Pistol = 0,
  Smg = 1,
  Rifle = 2,
  Sniper = 3,
  Grenade = 4,
  Taser = 5,
  Bomb = 6,
  Rpg = 7,
  Lmg = 8,
  Shortgun = 9,
};

namespace scenes {

// The catalogue as it ships: content/weapons.json, built into the binary.
inline constexpr std::string_view kCatalogueFile = "content/weapons.json";

// The stored skin key puts the skin index right after the weapon index, so
// only single-digit skin indexes name one skin each.
inline constexpr int kMaxSkins = 10;
// Beyond this the bullet row's icons would be too thin to read on a phone.
inline constexpr int kMaxBullets = 100;
// The bomb's display has two digits for the count.
inline constexpr int kMaxBombCount = 99;

struct SkinRecord {
  std::string name;
  std::string texture;  // picture id
  engine::Color color;
};

// What a tazer looks like beyond its body.
struct TazerRecord {
  std::string PowerOffPicture;
  std::string PowerOnPicture;
};

// The time bomb's controls and sounds.
struct TimeBombRecord {
  int TimerValue = 5;
  int MaxTimeValue = 99;
  int MinTimeValue = 2;
  bool HasNeedle = false;
  float NeedleRotOffset = 0;
  std::string NeedlePicture;  // only with a needle
  std::string ExplosionPicture;
  std::string BombBtnValueClick;
  std::string BombBtnStart;
  std::string BombTimer;
  std::string BombExplode;
};

// One weapon of the catalogue: what the gameplay screen needs to build it and
// what the selection screens show of it. Fields that a kind does not use are
// left empty (a time bomb has no load, fire rate, shot sound or muzzle).
struct WeaponRecord {
  std::string Name;
  std::string Info;
  WeaponTypes type = WeaponTypes::Pistol;
  WeaponType TypeIs = WeaponType::Weapon;
  std::string Picture;  // the body
  engine::Color ColorFlash;
  int TotalBullets = 0;
  float FireRate = 0;
  bool InfintBullets = false;
  bool IsBomb = false;
  ShootingMode shootingMode = ShootingMode::SingleShot;
  std::string FireSound;
  std::string ReloadSound;
  std::string MuzzlePicture;  // a gun's muzzle flash, a tazer's spark
  std::optional<TazerRecord> Tazer;
  std::optional<TimeBombRecord> TimeBomb;
  // For the selection screens.
  float Bullets = 0;
  int NumberOfVideosToUnlock = 0;
  bool DontUseSkin = false;
  std::vector<SkinRecord> Skins;
};

struct WeaponCatalogue {
  // How many weapons, from the first, are owned from the first run.
  int totalUnlockedWeapons = 0;
  std::vector<WeaponRecord> weapons;

  // The longest load of any gun: the length of the gameplay screen's bullet
  // row, so no gun can outrun it.
  int LargestGunLoad() const;
};

// A catalogue that does not hold together; what() is one line naming the
// file, the weapon and the field, and what was expected.
using CatalogueError = engine::content::ContentError;

// Reads a catalogue from JSON text; `file_name` only names it in errors.
// Throws CatalogueError.
WeaponCatalogue ParseWeaponCatalogue(std::string_view file_name, std::string_view text);

// The shipped catalogue's text, as it was when the binary was built.
std::string_view BuiltInCatalogueText();
// The shipped catalogue, read once. Throws CatalogueError when the file is bad
// (the test suite reads it, so a bad file does not get far).
const WeaponCatalogue& BuiltInCatalogue();

std::string_view WeaponTypesName(WeaponTypes type);
std::string_view WeaponTypeName(WeaponType type);
std::string_view ShootingModeName(ShootingMode mode);

}  // namespace scenes
