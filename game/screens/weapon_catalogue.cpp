/*
 * Turns the catalogue's JSON text into a WeaponCatalogue, throwing a CatalogueError at the first
 * rule a record breaks. ParseWeaponCatalogue checks the top object and walks the list. ReadWeapon
 * takes one record, first its name and kind, since these shape the messages and the set of allowed
 * fields, and hands skins, tazer and bomb blocks to their own readers. They read through
 * FieldReader, which checks one JSON object's fields and says in its complaints where the fault
 * lies. BuiltInCatalogue keeps the parsed built-in text for later calls.
 */
#include "game/screens/weapon_catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>

namespace scenes {

namespace {

using Json = nlohmann::ordered_json;

// In this table and the two below, a name's place is its enum value: Choice returns the index,
// ReadWeapon casts it to the enum, and the name functions at the end index back with it.
// Reordering a table or its enum alone would silently turn one type into another.
constexpr std::array<std::string_view, 10> kWeaponTypesNames = {"Pistol", "Smg",  "Rifle", "Sniper", "Grenade",
                                                                "Taser",  "Bomb", "Rpg",   "Lmg",    "Shortgun"};
constexpr std::array<std::string_view, 3> kWeaponTypeNames = {"Weapon", "Tazer", "TimeBomb"};
// The text is matched exactly, so the file has to carry these spellings, "BrustShot" included.
constexpr std::array<std::string_view, 4> kShootingModeNames = {"SingleShot", "BrustShot", "Auto", "ShakeToFire"};

// Which kinds of weapon a field belongs to.
enum Kinds : unsigned { kGun = 1, kTazer = 2, kTimeBomb = 4, kAll = 7, kFiring = kGun | kTazer };

// One row of the table below. `kinds` is a mask of Kinds bits: kFiring is 1 | 2 = 3, which admits
// a field on guns and tazers and refuses it on time bombs, whose bit is 4.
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

// Closed lists of names for the objects other than a weapon. A field added to one of the readers
// below has to be added here too, or NoOtherFields refuses it.
constexpr std::array<std::string_view, 3> kSkinFields = {"name", "texture", "color"};
constexpr std::array<std::string_view, 2> kTazerFields = {"PowerOffPicture", "PowerOnPicture"};
constexpr std::array<std::string_view, 11> kTimeBombFields = {
    "TimerValue",       "MaxTimeValue",      "MinTimeValue", "HasNeedle", "NeedleRotOffset", "NeedlePicture",
    "ExplosionPicture", "BombBtnValueClick", "BombBtnStart", "BombTimer", "BombExplode"};
constexpr std::array<std::string_view, 2> kTopFields = {"totalUnlockedWeapons", "weapons"};

// The bit to test against FieldRule::kinds. A value outside the three kinds gives 0, which matches
// no field.
unsigned KindBit(WeaponType type) {
  switch (type) {
    case WeaponType::Weapon:
      return kGun;
    case WeaponType::Tazer:
      return kTazer;
    case WeaponType::TimeBomb:
      return kTimeBomb;
  }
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

// Joins by position: " and " goes before the last name and a comma before those in the middle. A
// mask of 3 gives "guns and tazers", 7 gives "guns, tazers and time bombs".
std::string KindsText(unsigned kinds) {
  std::vector<std::string> names;
  if (kinds & kGun) names.emplace_back("guns");
  if (kinds & kTazer) names.emplace_back("tazers");
  if (kinds & kTimeBomb) names.emplace_back("time bombs");
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// Quotes each name and puts `last_joint` before the last one. The default " or " suits a choice of
// values; callers that list fields which go together pass " and ". A single name gets no joint.
std::string ListText(std::span<const std::string_view> names, std::string_view last_joint = " or ") {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? std::string(last_joint) : ", ";
    text += '"' + std::string(names[i]) + '"';
  }
  return text;
}

// What was found, short enough to sit inside a one-line message.
std::string Shown(const Json& value) {
  std::string text = value.dump();
  constexpr size_t kLongest = 40;
  // A dump of 41 bytes keeps its first 37 and gains the three dots, which makes 40 again.
  if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
  return text;
}

// The ranges are compared directly, so the result does not depend on the locale and any byte
// outside ASCII fails. The empty test is needed because all_of accepts an empty string.
bool IsAssetId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// Reads the fields of one JSON object; every complaint names the file, the
// record and the field.
class FieldReader {
 public:
  FieldReader(std::string where, const Json& object, std::string field_prefix = {})
      : where_(std::move(where)), object_(object), field_prefix_(std::move(field_prefix)) {}

  // `what` has to read on from the field's name, as in: field "FireRate" is missing. `where_`
  // already ends in a colon and a blank.
  [[noreturn]] void Fail(std::string_view field, const std::string& what) const {
    throw CatalogueError(where_ + "field \"" + field_prefix_ + std::string(field) + "\" " + what);
  }

  bool Has(std::string_view field) const { return object_.contains(field); }

  // The reference points into the parsed object and lives as long as that does. A field that is
  // there but null passes here; the type check of the method that asked refuses it.
  const Json& Required(std::string_view field, std::string_view expected) const {
    auto it = object_.find(field);
    if (it == object_.end()) Fail(field, "is missing; it must be " + std::string(expected));
    return *it;
  }

  std::string Text(std::string_view field) const {
    constexpr std::string_view kExpected = "a non-empty text";
    const Json& v = Required(field, kExpected);
    if (!v.is_string() || v.get<std::string>().empty()) Wrong(field, kExpected, v);
    return v.get<std::string>();
  }

  // A picture or a sound clip: names that the player looks up, so no blanks
  // or punctuation that a file name could not carry.
  std::string AssetId(std::string_view field, std::string_view what) const {
    const std::string expected = std::string(what) + " (letters, digits, '_', '-' or '.')";
    const Json& v = Required(field, expected);
    if (!v.is_string() || !IsAssetId(v.get<std::string>())) Wrong(field, expected, v);
    return v.get<std::string>();
  }

  int WholeNumber(std::string_view field, int64_t min, int64_t max) const {
    const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    const Json& v = Required(field, expected);
    int64_t n = 0;
    bool whole = false;
    // The library's parser keeps 5 as unsigned, -5 as signed and 5.0 as a float, which neither
    // branch takes. is_number_integer is true for unsigned values too, so this test comes first. A
    // value above the int64_t limit would not survive the cast and counts as not whole.
    if (v.is_number_unsigned()) {
      whole = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
      if (whole) n = static_cast<int64_t>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
      whole = true;
      n = v.get<int64_t>();
    }
    if (!whole || n < min || n > max) Wrong(field, expected, v);
    // `n` lies between min and max here, so the cast keeps its value as long as the caller's
    // bounds fit an int.
    return static_cast<int>(n);
  }

  // A number that a 32-bit float holds and `fits` accepts.
  float Number(std::string_view field, std::string_view expected, bool (*fits)(double)) const {
    const Json& v = Required(field, expected);
    // The type is tested first, since get<double> on a text would throw the library's own error
    // instead of a CatalogueError. 1e39 is finite as a double but above the float limit of about
    // 3.4e38, so it is refused before the cast below.
    if (!v.is_number() || !std::isfinite(v.get<double>()) ||
        std::abs(v.get<double>()) > std::numeric_limits<float>::max() || !fits(v.get<double>()))
      Wrong(field, expected, v);
    return static_cast<float>(v.get<double>());
  }
  float PositiveNumber(std::string_view field) const {
    return Number(field, "a positive number", [](double x) { return x > 0; });
  }
  float NonNegativeNumber(std::string_view field) const {
    return Number(field, "a number, 0 or more", [](double x) { return x >= 0; });
  }
  float AnyNumber(std::string_view field) const {
    return Number(field, "a number", [](double) { return true; });
  }

  bool Flag(std::string_view field) const {
    const Json& v = Required(field, "true or false");
    if (!v.is_boolean()) Wrong(field, "true or false", v);
    return v.get<bool>();
  }

  // Only an absent field takes the fallback: one that is there but is not a boolean still fails,
  // in Flag.
  bool FlagOr(std::string_view field, bool fallback) const { return Has(field) ? Flag(field) : fallback; }

  engine::Color Colour(std::string_view field) const {
    constexpr std::string_view kExpected = "a colour: four numbers from 0 to 1 (red, green, blue, alpha)";
    const Json& v = Required(field, kExpected);
    if (!v.is_array() || v.size() != 4) Wrong(field, kExpected, v);
    std::array<float, 4> c{};
    for (size_t i = 0; i < 4; ++i) {
      // A whole 0 or 1 passes as well as a fraction. Channels written on a scale to 255 fail at
      // the first one above 1.
      if (!v[i].is_number() || !(v[i].get<double>() >= 0 && v[i].get<double>() <= 1)) Wrong(field, kExpected, v);
      c[i] = static_cast<float>(v[i].get<double>());
    }
    return {c[0], c[1], c[2], c[3]};
  }

  // Returns the index of the matching name, which the caller casts to its enum: "Tazer" in
  // kWeaponTypeNames gives 1. Case counts.
  int Choice(std::string_view field, std::span<const std::string_view> names) const {
    const std::string expected = "one of " + ListText(names);
    const Json& v = Required(field, expected);
    if (v.is_string())
      for (size_t i = 0; i < names.size(); ++i)
        if (v.get<std::string>() == names[i]) return static_cast<int>(i);
    // Reached by a value that is no text and by an unmatched name alike. Wrong does not return, so
    // no value is needed here.
    Wrong(field, expected, v);
  }

  // Fields that this record does not know: typos must not pass silently.
  void NoOtherFields(std::span<const std::string_view> known, std::string_view record) const {
    for (const auto& [key, value] : object_.items())
      if (std::find(known.begin(), known.end(), key) == known.end())
        throw CatalogueError(where_ + "unknown field \"" + field_prefix_ + key + "\"; the fields of " +
                             std::string(record) + " are " + ListText(known, " and "));
  }

 private:
  [[noreturn]] void Wrong(std::string_view field, std::string_view expected, const Json& found) const {
    Fail(field, "must be " + std::string(expected) + ", not " + Shown(found));
  }

  std::string where_;
  // Not owned: the parsed object has to outlive the reader.
  const Json& object_;
  // Put before the field's name in messages; empty when the object is a weapon or the catalogue
  // itself.
  std::string field_prefix_;
};

// `name` is empty until it has been read, and the record is then known by its index alone, counted
// from 0: "weapon 3: " first, and with the name in quotes after the 3 later on.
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

// Walks the fields that are present and tells two faults apart: a name that no kind has, and a
// name that belongs to another kind. "FireRate" on a time bomb is the second: its mask 3 and the
// bit 4 share nothing, so the message says it is for guns and tazers only. Missing fields are left
// to the reads in ReadWeapon.
void CheckWeaponFieldNames(const FieldReader& r, const Json& object, const std::string& where, WeaponType kind) {
  const unsigned bit = KindBit(kind);
  for (const auto& [key, value] : object.items()) {
    auto rule =
        std::find_if(kWeaponFields.begin(), kWeaponFields.end(), [&](const FieldRule& f) { return f.name == key; });
    if (rule == kWeaponFields.end())
      throw CatalogueError(where + "unknown field \"" + key + "\"; the fields of " + std::string(KindNoun(kind)) +
                           " are " + ListText(FieldsOf(bit), " and "));
    if (!(rule->kinds & bit))
      r.Fail(key,
             "is for " + KindsText(rule->kinds) + " only; expected no such field on " + std::string(KindNoun(kind)));
  }
}

// `index` counts from 0, so a bad colour in the third skin is reported as field "Skins[2].color".
SkinRecord ReadSkin(const std::string& where, const Json& skin, size_t index) {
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
  // Each bound rests on a value read just before, so minimum <= start <= maximum holds in the
  // result. With a minimum of 5 and a maximum of 20, a TimerValue of 3 fails as not from 5 to 20.
  // Moving a read up would check it against a bound not yet read.
  b.MaxTimeValue = r.WholeNumber("MaxTimeValue", b.MinTimeValue, kMaxBombCount);
  b.TimerValue = r.WholeNumber("TimerValue", b.MinTimeValue, b.MaxTimeValue);
  b.HasNeedle = r.Flag("HasNeedle");
  b.NeedleRotOffset = r.AnyNumber("NeedleRotOffset");
  // Flag and picture have to agree both ways: with a needle the picture is required, without one
  // it is refused.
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
  // A short-lived reader gets the name first, so that later complaints about this weapon can quote
  // it. A fault in the name itself is reported by index.
  w.Name = FieldReader(WeaponWhere(file, index, {}), object).Text("Name");
  const std::string where = WeaponWhere(file, index, w.Name);
  FieldReader r(where, object);
  // The kind comes before the check of the field names, because it decides which names are
  // allowed.
  w.TypeIs = static_cast<WeaponType>(r.Choice("TypeIs", kWeaponTypeNames));
  CheckWeaponFieldNames(r, object, where, w.TypeIs);
  const bool gun = w.TypeIs == WeaponType::Weapon;
  // Covers the same kinds as kFiring, and the fields read under it are the ones the table marks
  // so. A time bomb keeps the record's defaults for them.
  const bool firing = w.TypeIs != WeaponType::TimeBomb;

  w.Info = r.Text("Info");
  w.type = static_cast<WeaponTypes>(r.Choice("type", kWeaponTypesNames));
  w.Picture = r.AssetId("Picture", "a picture id");
  w.ColorFlash = r.Colour("ColorFlash");
  if (firing) {
    w.TotalBullets = r.WholeNumber("TotalBullets", 1, kMaxBullets);
    w.FireRate = r.PositiveNumber("FireRate");
    // May be left out, like "IsBomb" below, and then reads as false.
    w.InfintBullets = r.FlagOr("InfintBullets", false);
    w.FireSound = r.AssetId("FireSound", "a sound clip name");
    w.ReloadSound = r.AssetId("ReloadSound", "a sound clip name");
    w.MuzzlePicture = r.AssetId("MuzzlePicture", "a picture id");
  }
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
    // Called for its check alone: a missing block fails here with a message naming it, so at() on
    // the next line finds the field. The time bomb's block is handled the same way.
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
  // The gameplay screen dresses every gun in one of its skins; tazers and
  // time bombs take none.
  if (gun && w.DontUseSkin)
    r.Fail("DontUseSkin", "must be false for a gun: the gameplay screen dresses every gun in one of its skins");
  // With the check above, this ties the flag to the kind: false for a gun, true for the others.
  // The branch below that reads skins is therefore reached by guns alone.
  if (!gun && !w.DontUseSkin)
    r.Fail("DontUseSkin", "must be true for " + std::string(KindNoun(w.TypeIs)) + ": it takes no skin");
  if (w.DontUseSkin) {
    // An empty list counts as no list. Has comes first because at() throws when the field is
    // absent.
    if (r.Has("Skins") && !(object.at("Skins").is_array() && object.at("Skins").empty()))
      r.Fail("Skins", "must be absent or empty: the weapon offers no skins (\"DontUseSkin\" is true)");
  } else {
    const std::string expected = "a list of 1 to " + std::to_string(kMaxSkins) + " skins";
    const Json& skins = r.Required("Skins", expected);
    if (!skins.is_array() || skins.empty() || skins.size() > static_cast<size_t>(kMaxSkins))
      r.Fail("Skins", "must be " + expected + ", not " + Shown(skins));
    // File order is kept, so a skin's place in the list is its index in w.Skins.
    for (size_t i = 0; i < skins.size(); ++i) w.Skins.push_back(ReadSkin(where, skins[i], i));
  }
  return w;
}

}  // namespace

// Tazers and time bombs do not count: guns of 7 and 30 with a tazer of 50 give 30. Without a gun
// the result is 0.
int WeaponCatalogue::LargestGunLoad() const {
  int largest = 0;
  for (const WeaponRecord& w : weapons)
    if (w.TypeIs == WeaponType::Weapon) largest = std::max(largest, w.TotalBullets);
  return largest;
}

WeaponCatalogue ParseWeaponCatalogue(std::string_view file_name, std::string_view text) {
  const std::string file(file_name);
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Drop the library's own "[json.exception.parse_error.101] " tag.
    std::string what = e.what();
    // The tag is cut only when the text starts with it, which rfind from position 0 tests, and its
    // closing bracket is found. Otherwise the library's text is passed on whole.
    if (size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
      what = what.substr(end + 2);
    throw CatalogueError(file + ": not valid JSON: " + what);
  }
  if (!root.is_object())
    throw CatalogueError(file + ": must be a JSON object with " + ListText(kTopFields) + ", not " + Shown(root));
  FieldReader top(file + ": ", root);
  // Unknown names are refused before required ones are looked for, so a misspelt "weapons" is
  // reported as unknown, next to the right names, and not as missing.
  top.NoOtherFields(kTopFields, "the catalogue");

  const Json& list = top.Required("weapons", "a list of 1 or more weapons");
  if (!list.is_array() || list.empty()) top.Fail("weapons", "must be a list of 1 or more weapons, not " + Shown(list));
  WeaponCatalogue catalogue;
  for (size_t i = 0; i < list.size(); ++i) {
    catalogue.weapons.push_back(ReadWeapon(file, list[i], i));
    // Looks back over the weapons already read, so the later of two equal names is reported
    // together with the index of the earlier. The match is exact: names that differ in case are
    // different.
    for (size_t j = 0; j < i; ++j)
      if (catalogue.weapons[j].Name == catalogue.weapons[i].Name)
        throw CatalogueError(WeaponWhere(file, i, catalogue.weapons[i].Name) +
                             "field \"Name\" must be unique; weapon " + std::to_string(j) + " has it too");
  }
  // Read after the list, whose length is the upper bound: with 12 weapons, 0 to 12 pass and 13
  // fails.
  catalogue.totalUnlockedWeapons =
      top.WholeNumber("totalUnlockedWeapons", 0, static_cast<int64_t>(catalogue.weapons.size()));
  return catalogue;
}

const WeaponCatalogue& BuiltInCatalogue() {
  // Parsed on the first call, once even if several threads arrive together. If parsing throws, the
  // static stays unmade and the next call tries again.
  static const WeaponCatalogue catalogue = ParseWeaponCatalogue(kCatalogueFile, BuiltInCatalogueText());
  return catalogue;
}

// Here and in the two below, at() throws std::out_of_range for a value beyond the table. The view
// returned points at a literal, so it stays valid.
std::string_view WeaponTypesName(WeaponTypes type) { return kWeaponTypesNames.at(static_cast<size_t>(type)); }
std::string_view WeaponTypeName(WeaponType type) { return kWeaponTypeNames.at(static_cast<size_t>(type)); }
std::string_view ShootingModeName(ShootingMode mode) { return kShootingModeNames.at(static_cast<size_t>(mode)); }

}  // namespace scenes
