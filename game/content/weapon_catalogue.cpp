/*
 * Reads the weapon catalogue's JSON into records, strictly: an unknown field, a field of another
 * kind of weapon or a value out of range throws an error that says which weapon and field it is.
 * ParseWeaponCatalogue checks the root and passes each list entry to ReadWeapon, which first
 * learns the weapon's name and kind, then checks the field names against one table of rules, then
 * reads the values that kind carries. Skins and the tazer and time bomb blocks have readers of
 * their own. The built-in catalogue goes through the same parser, once, and is shared from then
 * on.
 */
#include "game/content/weapon_catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "platform/content/content_reader.h"

namespace scenes {

namespace {

namespace content = engine::content;
using Json = content::Json;
using content::FieldReader;

// In this array and the two below, a name's position is its enum value: ReadWeapon casts the index
// of the chosen name straight to the enum, and the name functions at the end of the file index by
// the enum. "Sniper" is at 3, so it must be value 3 of WeaponTypes. Reorder or extend an array
// only together with its enum.
constexpr std::array<std::string_view, 10> kWeaponTypesNames = {"Pistol", "Smg",  "Rifle", "Sniper", "Grenade",
                                                                "Taser",  "Bomb", "Rpg",   "Lmg",    "Shortgun"};
constexpr std::array<std::string_view, 3> kWeaponTypeNames = {"Weapon", "Tazer", "TimeBomb"};
constexpr std::array<std::string_view, 4> kShootingModeNames = {"SingleShot", "BrustShot", "Auto", "ShakeToFire"};

// Which kinds of weapon a field belongs to.
enum Kinds : unsigned { kGun = 1, kTazer = 2, kTimeBomb = 4, kAll = 7, kFiring = kGun | kTazer };

// A field's name and the kinds that may carry it, as a mask of Kinds bits: kFiring is 1 | 2 = 3,
// so guns and tazers pass and a time bomb (4) does not.
struct FieldRule {
  std::string_view name;
  unsigned kinds;
};

// The fields of a weapon record, in the order the file lists them.
constexpr std::array<FieldRule, 20> kWeaponFields = {{
    {"Name", kAll},
    {"Info", kAll},
    {"type", kAll},
    {"TypeIs", kAll},
    {"Picture", kAll},
    {"ColorFlash", kAll},
    {"TotalBullets", kFiring},
    {"FireRate", kFiring},
    {"InfintBullets", kFiring},
    {"IsBomb", kGun},
    {"shootingMode", kGun},
    {"FireSound", kFiring},
    {"ReloadSound", kFiring},
    {"MuzzlePicture", kFiring},
    {"Tazer", kTazer},
    {"TimeBomb", kTimeBomb},
    {"Bullets", kAll},
    {"NumberOfVideosToUnlock", kAll},
    {"DontUseSkin", kAll},
    {"Skins", kAll},
}};

constexpr std::array<std::string_view, 3> kSkinFields = {"name", "texture", "color"};
constexpr std::array<std::string_view, 2> kTazerFields = {"PowerOffPicture", "PowerOnPicture"};
constexpr std::array<std::string_view, 11> kTimeBombFields = {
    "TimerValue",       "MaxTimeValue",      "MinTimeValue", "HasNeedle", "NeedleRotOffset", "NeedlePicture",
    "ExplosionPicture", "BombBtnValueClick", "BombBtnStart", "BombTimer", "BombExplode"};
constexpr std::array<std::string_view, 2> kTopFields = {"totalUnlockedWeapons", "weapons"};

unsigned KindBit(WeaponType type) {
  switch (type) {
    case WeaponType::Weapon:
      return kGun;
    case WeaponType::Tazer:
      return kTazer;
    case WeaponType::TimeBomb:
      return kTimeBomb;
  }
  // Reached only by a value outside the enum. No rule's mask matches 0, so such a weapon would
  // have each of its fields refused.
  return 0;
}

std::string_view KindNoun(WeaponType type) {
  switch (type) {
    case WeaponType::Weapon:
      return "a gun";
    case WeaponType::Tazer:
      return "a tazer";
    case WeaponType::TimeBomb:
      return "a time bomb";
  }
  return "a weapon";
}

std::string KindsText(unsigned kinds) {
  std::vector<std::string> names;
  if (kinds & kGun) names.emplace_back("guns");
  if (kinds & kTazer) names.emplace_back("tazers");
  if (kinds & kTimeBomb) names.emplace_back("time bombs");
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  // The last name is joined with "and", the ones between with a comma: kFiring gives "guns and
  // tazers", kAll gives "guns, tazers and time bombs".
  return text;
}

std::string ListText(std::span<const std::string_view> names, std::string_view last_joint = " or ") {
  return content::QuotedList(names, last_joint);
}

// What was found, short enough to sit inside a one-line message.
std::string Shown(const Json& value) { return content::Shown(value, 40); }

// The start of every message about one weapon. Index 2 gives "FILE: weapon 2: " while the name is
// unknown or empty, and "FILE: weapon 2 "NAME": " once it has been read.
std::string WeaponWhere(std::string_view file, size_t index, const std::string& name) {
  std::string where = std::string(file) + ": weapon " + std::to_string(index);
  if (!name.empty()) where += " \"" + name + "\"";
  return where + ": ";
}

// The fields a kind may carry, for the unknown-field message.
std::vector<std::string_view> FieldsOf(unsigned kind) {
  std::vector<std::string_view> names;
  for (const FieldRule& rule : kWeaponFields)
    if (rule.kinds & kind) names.push_back(rule.name);
  return names;
}

// Refuses fields that should not be there, with one message for a name no kind has and another for
// a name that belongs to other kinds. It does not notice a missing field; that is left to the
// reads in ReadWeapon.
void CheckWeaponFieldNames(const FieldReader& r, const Json& object, const std::string& where, WeaponType kind) {
  const unsigned bit = KindBit(kind);
  for (auto it = object.begin(); it != object.end(); ++it) {
    // A plain reference, not a structured binding: the lambda below captures it.
    const std::string& key = it.key();
    auto rule =
        std::find_if(kWeaponFields.begin(), kWeaponFields.end(), [&](const FieldRule& f) { return f.name == key; });
    if (rule == kWeaponFields.end())
      throw CatalogueError(where + "unknown field \"" + key + "\"; the fields of " + std::string(KindNoun(kind)) +
                           " are " + ListText(FieldsOf(bit), " and "));
    // "IsBomb" on a tazer ends here: its mask is 1, the tazer's bit is 2, and 1 & 2 is 0, so the
    // message says it is for guns only.
    if (!(rule->kinds & bit))
      r.Fail(key,
             "is for " + KindsText(rule->kinds) + " only; expected no such field on " + std::string(KindNoun(kind)));
  }
}

SkinRecord ReadSkin(const std::string& where, const Json& skin, size_t index) {
  // Puts the skin's place in front of its field names, so a bad colour in the first skin is
  // reported as "Skins[0].color".
  const std::string prefix = "Skins[" + std::to_string(index) + "].";
  if (!skin.is_object())
    throw CatalogueError(where + "field \"Skins[" + std::to_string(index) +
                         "]\" must be a skin: an object with \"name\", \"texture\" and \"color\"");
  FieldReader r(where, skin, prefix);
  r.NoOtherFields(kSkinFields, "a skin");
  SkinRecord s;
  s.name = r.Text("name");
  s.texture = r.AssetId("texture", "a picture id");
  s.color = r.Colour("color");
  return s;
}

TazerRecord ReadTazer(const std::string& where, const Json& block) {
  if (!block.is_object())
    throw CatalogueError(where + "field \"Tazer\" must be an object with " + ListText(kTazerFields, " and "));
  FieldReader r(where, block, "Tazer.");
  r.NoOtherFields(kTazerFields, "a tazer's looks");
  TazerRecord t;
  t.PowerOffPicture = r.AssetId("PowerOffPicture", "a picture id");
  t.PowerOnPicture = r.AssetId("PowerOnPicture", "a picture id");
  return t;
}

TimeBombRecord ReadTimeBomb(const std::string& where, const Json& block) {
  if (!block.is_object())
    throw CatalogueError(where + "field \"TimeBomb\" must be an object with " + ListText(kTimeBombFields, " and "));
  FieldReader r(where, block, "TimeBomb.");
  r.NoOtherFields(kTimeBombFields, "a time bomb's controls");
  TimeBombRecord b;
  // A count of 0 would explode at once; the display has two digits.
  b.MinTimeValue = r.WholeNumber("MinTimeValue", 1, kMaxBombCount);
  // The order of these reads matters, as each value bounds the next: the minimum is the floor for
  // the maximum, and the two together enclose the starting count. With a minimum of 5 and a
  // maximum of 30, a TimerValue of 40 is refused.
  b.MaxTimeValue = r.WholeNumber("MaxTimeValue", b.MinTimeValue, kMaxBombCount);
  b.TimerValue = r.WholeNumber("TimerValue", b.MinTimeValue, b.MaxTimeValue);
  b.HasNeedle = r.Flag("HasNeedle");
  b.NeedleRotOffset = r.AnyNumber("NeedleRotOffset");
  // The list of allowed names lets NeedlePicture through for any time bomb, so its tie to
  // HasNeedle is kept here: required with a needle, refused without one.
  if (b.HasNeedle)
    b.NeedlePicture = r.AssetId("NeedlePicture", "a picture id");
  else if (r.Has("NeedlePicture"))
    r.Fail("NeedlePicture", "is for a bomb with a needle only; expected \"HasNeedle\" true or no \"NeedlePicture\"");
  b.ExplosionPicture = r.AssetId("ExplosionPicture", "a picture id");
  b.BombBtnValueClick = r.AssetId("BombBtnValueClick", "a sound clip name");
  b.BombBtnStart = r.AssetId("BombBtnStart", "a sound clip name");
  b.BombTimer = r.AssetId("BombTimer", "a sound clip name");
  b.BombExplode = r.AssetId("BombExplode", "a sound clip name");
  return b;
}

WeaponRecord ReadWeapon(std::string_view file, const Json& object, size_t index) {
  if (!object.is_object())
    throw CatalogueError(WeaponWhere(file, index, {}) + "must be an object with the weapon's fields, not " +
                         Shown(object));
  WeaponRecord w;
  // The name is read first, through a reader that knows only the index, so that every later
  // message can give the name as well.
  w.Name = FieldReader(WeaponWhere(file, index, {}), object).Text("Name");
  const std::string where = WeaponWhere(file, index, w.Name);
  FieldReader r(where, object);
  // The kind has to be known before the field names are checked, since it decides which of them
  // are allowed.
  w.TypeIs = static_cast<WeaponType>(r.Choice("TypeIs", kWeaponTypeNames));
  CheckWeaponFieldNames(r, object, where, w.TypeIs);
  const bool gun = w.TypeIs == WeaponType::Weapon;
  const bool firing = w.TypeIs != WeaponType::TimeBomb;

  w.Info = r.Text("Info");
  w.type = static_cast<WeaponTypes>(r.Choice("type", kWeaponTypesNames));
  w.Picture = r.AssetId("Picture", "a picture id");
  w.ColorFlash = r.Colour("ColorFlash");
  // A time bomb skips this block and keeps the record's defaults for these members. Its file entry
  // cannot carry the fields either, as the name check has already refused them.
  if (firing) {
    w.TotalBullets = r.WholeNumber("TotalBullets", 1, kMaxBullets);
    w.FireRate = r.PositiveNumber("FireRate");
    w.InfintBullets = r.FlagOr("InfintBullets", false);
    w.FireSound = r.AssetId("FireSound", "a sound clip name");
    w.ReloadSound = r.AssetId("ReloadSound", "a sound clip name");
    w.MuzzlePicture = r.AssetId("MuzzlePicture", "a picture id");
  }
  // Every gun is also a firing weapon, so TotalBullets has been read by the time the rules for
  // explosives test it.
  if (gun) {
    w.IsBomb = r.FlagOr("IsBomb", false);
    w.shootingMode = static_cast<ShootingMode>(r.Choice("shootingMode", kShootingModeNames));
    // A one-shot explosive re-arms itself only with a single bullet, and any
    // mode the user picks turns into single shots.
    if (w.IsBomb && w.TotalBullets != 1)
      r.Fail("TotalBullets",
             "must be 1 for a one-shot explosive (\"IsBomb\" true), not " + std::to_string(w.TotalBullets));
    if (w.IsBomb && w.shootingMode != ShootingMode::SingleShot)
      r.Fail("shootingMode", "must be \"SingleShot\" for a one-shot explosive (\"IsBomb\" true), not \"" +
                                 std::string(ShootingModeName(w.shootingMode)) + "\"");
  }
  if (w.TypeIs == WeaponType::Tazer) {
    // Called for its check alone: a missing block is reported in the catalogue's own wording here,
    // before at() looks the key up on the next line.
    r.Required("Tazer", "an object with " + ListText(kTazerFields, " and "));
    w.Tazer = ReadTazer(where, object.at("Tazer"));
  }
  if (w.TypeIs == WeaponType::TimeBomb) {
    r.Required("TimeBomb", "an object with " + ListText(kTimeBombFields, " and "));
    w.TimeBomb = ReadTimeBomb(where, object.at("TimeBomb"));
  }

  w.Bullets = r.NonNegativeNumber("Bullets");
  w.NumberOfVideosToUnlock = r.WholeNumber("NumberOfVideosToUnlock", 0, 100);
  w.DontUseSkin = r.Flag("DontUseSkin");
  // The gameplay screen dresses every gun in one of its skins, so a gun
  // always offers the choice. Tazers and time bombs take no skin in
  // gameplay; their skins are the looks the selection screens show, and
  // they may skip the skin dialogue or not.
  if (gun && w.DontUseSkin)
    r.Fail("DontUseSkin", "must be false for a gun: the gameplay screen dresses every gun in one of its skins");
  // Every weapon has a skin 0: the first run stores it as owned for each,
  // and the skin dialogue and the hand-over read it.
  const std::string expected = "a list of 1 to " + std::to_string(kMaxSkins) + " skins";
  const Json& skins = r.Required("Skins", expected);
  // The type is tested before the size, and the size limits hold for every kind of weapon,
  // including those that may skip the skin dialogue.
  if (!skins.is_array() || skins.empty() || skins.size() > static_cast<size_t>(kMaxSkins))
    r.Fail("Skins", "must be " + expected + ", not " + Shown(skins));
  for (size_t i = 0; i < skins.size(); ++i) w.Skins.push_back(ReadSkin(where, skins[i], i));
  return w;
}

}  // namespace

// The largest TotalBullets among the guns, or 0 when there are none. Tazers have a TotalBullets
// too but are left out.
int WeaponCatalogue::LargestGunLoad() const {
  int largest = 0;
  for (const WeaponRecord& w : weapons)
    if (w.TypeIs == WeaponType::Weapon) largest = std::max(largest, w.TotalBullets);
  return largest;
}

WeaponCatalogue ParseWeaponCatalogue(std::string_view file_name, std::string_view text) {
  const std::string file(file_name);
  content::Parsed parsed = content::ParseJson(text);
  if (!parsed.Ok()) throw CatalogueError(file + ": not valid JSON: " + content::WithoutParserTag(parsed.error));
  const Json& root = parsed.value;
  if (!root.is_object())
    throw CatalogueError(file + ": must be a JSON object with " + ListText(kTopFields) + ", not " + Shown(root));
  FieldReader top(file + ": ", root);
  top.NoOtherFields(kTopFields, "the catalogue");

  const Json& list = top.Required("weapons", "a list of 1 or more weapons");
  if (!list.is_array() || list.empty()) top.Fail("weapons", "must be a list of 1 or more weapons, not " + Shown(list));
  WeaponCatalogue catalogue;
  for (size_t i = 0; i < list.size(); ++i) {
    catalogue.weapons.push_back(ReadWeapon(file, list[i], i));
    // Compares the new weapon with each one before it, by exact text. If weapons 0 and 2 share a
    // name, the error is raised at weapon 2 and points back to 0, before weapon 3 is read.
    for (size_t j = 0; j < i; ++j)
      if (catalogue.weapons[j].Name == catalogue.weapons[i].Name)
        throw CatalogueError(WeaponWhere(file, i, catalogue.weapons[i].Name) +
                             "field \"Name\" must be unique; weapon " + std::to_string(j) + " has it too");
  }
  // Read after the list because the number of weapons is its upper limit: with 12 weapons, 0 to 12
  // is accepted and 13 is refused.
  catalogue.totalUnlockedWeapons =
      top.WholeNumber("totalUnlockedWeapons", 0, static_cast<int64_t>(catalogue.weapons.size()));
  return catalogue;
}

const WeaponCatalogue& BuiltInCatalogue() {
  // Parsed at the first call; later calls return the same object. If parsing throws, the static
  // stays uninitialised and the next call parses again.
  static const WeaponCatalogue catalogue = ParseWeaponCatalogue(kCatalogueFile, BuiltInCatalogueText());
  return catalogue;
}

// In these three functions at() throws std::out_of_range for an enum value beyond its array, where
// plain indexing would read past the end.
std::string_view WeaponTypesName(WeaponTypes type) { return kWeaponTypesNames.at(static_cast<size_t>(type)); }
std::string_view WeaponTypeName(WeaponType type) { return kWeaponTypeNames.at(static_cast<size_t>(type)); }
std::string_view ShootingModeName(ShootingMode mode) { return kShootingModeNames.at(static_cast<size_t>(mode)); }

}  // namespace scenes
