/*
 * Checks the weapon catalogue reader on small made-up input, then checks the catalogue built into
 * the program. For the error cases a valid catalogue of three weapons is parsed into a JSON tree,
 * one change is made to it, and the tree is written out as text and read again, so that the
 * message can be compared. Text that no JSON tree can hold, such as broken syntax or an oversized
 * number, goes to the reader directly. The last group reads the built-in catalogue and holds its
 * content to what the game needs, beyond what the reader itself demands.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "game/content/weapon_catalogue.h"

namespace {

using Json = nlohmann::ordered_json;
using scenes::CatalogueError;
using scenes::ParseWeaponCatalogue;
using scenes::WeaponCatalogue;
using testing::HasSubstr;
using testing::StartsWith;

// One weapon of each kind, as small as a valid record can be.
constexpr const char* kSmallCatalogue = R"({
  "totalUnlockedWeapons": 1,
  "weapons": [
    {"Name": "Pistol", "Info": "A pistol.", "type": "Pistol", "TypeIs": "Weapon", "Picture": "pistol",
     "ColorFlash": [1, 0.9, 0.5, 1], "TotalBullets": 6, "FireRate": 0.25, "shootingMode": "BrustShot",
     "FireSound": "shot", "ReloadSound": "reload", "MuzzlePicture": "muzzle", "Bullets": 6,
     "NumberOfVideosToUnlock": 0, "DontUseSkin": false,
     "Skins": [{"name": "Steel", "texture": "pistol_steel", "color": [1, 1, 1, 1]},
               {"name": "Gold", "texture": "pistol_gold", "color": [1, 0.8, 0.2, 1]}]},
    {"Name": "Zapper", "Info": "A tazer.", "type": "Taser", "TypeIs": "Tazer", "Picture": "zapper",
     "ColorFlash": [0.4, 0.7, 1, 1], "TotalBullets": 10, "FireRate": 0.1, "FireSound": "zap",
     "ReloadSound": "recharge", "MuzzlePicture": "spark",
     "Tazer": {"PowerOffPicture": "zapper_off", "PowerOnPicture": "zapper_on"},
     "Bullets": 10, "NumberOfVideosToUnlock": 2, "DontUseSkin": false,
     "Skins": [{"name": "Standard", "texture": "zapper_standard", "color": [1, 1, 1, 1]}]},
    {"Name": "Clock Bomb", "Info": "A bomb.", "type": "Bomb", "TypeIs": "TimeBomb", "Picture": "bomb",
     "ColorFlash": [1, 0, 0, 1],
     "TimeBomb": {"TimerValue": 5, "MaxTimeValue": 99, "MinTimeValue": 2, "HasNeedle": true,
                  "NeedleRotOffset": -0.1, "NeedlePicture": "needle", "ExplosionPicture": "boom",
                  "BombBtnValueClick": "click", "BombBtnStart": "armed", "BombTimer": "beep",
                  "BombExplode": "bang"},
     "Bullets": 1, "NumberOfVideosToUnlock": 3, "DontUseSkin": true,
     "Skins": [{"name": "Standard", "texture": "bomb_standard", "color": [1, 1, 1, 1]}]}
  ]
})";

// Goes through text so that the reader's own JSON parsing is part of each test. The ordered tree
// keeps the fields in the order they were written.
WeaponCatalogue Parse(const Json& json) { return ParseWeaponCatalogue("t.json", json.dump()); }

// Starts from a fresh parse on each call, so a row's change cannot reach the next row. Only
// CatalogueError is turned into text; an exception of another type escapes and fails the test that
// called this.
std::string ErrorOf(const std::function<void(Json&)>& change) {
  Json json = Json::parse(kSmallCatalogue);
  change(json);
  try {
    Parse(json);
  } catch (const CatalogueError& e) {
    return e.what();
  }
  // Matches no expected message, so a change the reader wrongly accepts fails with a readable
  // difference.
  return "(no error)";
}

TEST(WeaponCatalogue, ReadsEveryKindOfRecord) {
  const WeaponCatalogue c = Parse(Json::parse(kSmallCatalogue));
  // Stops the test here if the count is wrong, because the code below indexes weapons 0 to 2.
  ASSERT_EQ(c.weapons.size(), 3u);
  EXPECT_EQ(c.totalUnlockedWeapons, 1);

  const scenes::WeaponRecord& gun = c.weapons[0];
  EXPECT_EQ(gun.TypeIs, WeaponType::Weapon);
  EXPECT_EQ(gun.type, WeaponTypes::Pistol);
  EXPECT_EQ(gun.TotalBullets, 6);
  EXPECT_FLOAT_EQ(gun.FireRate, 0.25f);
  EXPECT_EQ(gun.shootingMode, ShootingMode::BrustShot);
  EXPECT_FALSE(gun.InfintBullets);  // left out: bullets run out
  // Left out of the record as well, and read as false. Were it true, the load of 6 would be
  // refused, since a one-shot explosive must have exactly 1.
  EXPECT_FALSE(gun.IsBomb);
  ASSERT_EQ(gun.Skins.size(), 2u);
  EXPECT_EQ(gun.Skins[1].texture, "pistol_gold");
  EXPECT_EQ(gun.Skins[1].color, (engine::Color{1, 0.8f, 0.2f, 1}));

  const scenes::WeaponRecord& tazer = c.weapons[1];
  EXPECT_EQ(tazer.TypeIs, WeaponType::Tazer);
  // The block is optional and the next line looks inside it, so the test must not go on without
  // it.
  ASSERT_TRUE(tazer.Tazer.has_value());
  EXPECT_EQ(tazer.Tazer->PowerOnPicture, "zapper_on");
  // Its look on the selection screens; gameplay dresses no tazer.
  ASSERT_EQ(tazer.Skins.size(), 1u);
  EXPECT_FALSE(tazer.DontUseSkin);

  const scenes::WeaponRecord& bomb = c.weapons[2];
  EXPECT_EQ(bomb.TypeIs, WeaponType::TimeBomb);
  ASSERT_TRUE(bomb.TimeBomb.has_value());
  EXPECT_TRUE(bomb.TimeBomb->HasNeedle);
  EXPECT_FLOAT_EQ(bomb.TimeBomb->NeedleRotOffset, -0.1f);
  EXPECT_EQ(bomb.TimeBomb->BombTimer, "beep");
  EXPECT_EQ(bomb.TotalBullets, 0);  // a time bomb has no load

  // The row follows guns only: the tazer's 10 charges go on its charge bar.
  EXPECT_EQ(c.LargestGunLoad(), 6);
}

// One change that makes the small catalogue invalid, and the error it must give. The label is free
// text here; the name generator under the table makes it fit for a test name.
struct BadRecord {
  const char* what;
  std::function<void(Json&)> change;
  std::string message;  // the whole message, or its start when it ends in "..."
};

// Lets GoogleTest show the label when a row fails, in place of the raw bytes of the record.
void PrintTo(const BadRecord& bad, std::ostream* os) { *os << bad.what; }

class WeaponCatalogueErrors : public testing::TestWithParam<BadRecord> {};

// A message that ends in "..." is compared only up to the dots, which keeps long field lists and
// echoed lists out of the table. For example, a row ending in "not [..." needs the error to begin
// with everything up to and including the bracket.
TEST_P(WeaponCatalogueErrors, NameTheFileTheWeaponAndTheField) {
  const BadRecord& bad = GetParam();
  const std::string error = ErrorOf(bad.change);
  if (bad.message.ends_with("..."))
    EXPECT_THAT(error, StartsWith(bad.message.substr(0, bad.message.size() - 3)));
  else
    EXPECT_EQ(error, bad.message);
  // Still needed after a match on the start alone, which would not notice a line break further on.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// These three return references into the tree they are given, so a row edits it in place. The
// indexes follow the order in kSmallCatalogue and are the weapon numbers the messages quote.
// Assigning to a field that does not exist adds it, which is how the rows with typos work.
Json& Gun(Json& j) { return j["weapons"][0]; }
Json& TazerRecord(Json& j) { return j["weapons"][1]; }
Json& Bomb(Json& j) { return j["weapons"][2]; }

// Each row breaks one rule and expects the message to lead to the spot: file, weapon number, name,
// then the field with its path, such as "TimeBomb.NeedlePicture". Without a name the message has
// only the number, as in "weapon 2:". Some rules join two fields: setting "IsBomb" on the pistol
// leaves its load at 6, so the error is about "TotalBullets". Others look at the whole catalogue,
// such as unique names, or owned weapons from 0 to the number of weapons, which makes 4 of 3 an
// error.
INSTANTIATE_TEST_SUITE_P(
    Table, WeaponCatalogueErrors,
    testing::Values(
        // wrong types
        BadRecord{"fire rate as text", [](Json& j) { Gun(j)["FireRate"] = "fast"; },
                  R"(t.json: weapon 0 "Pistol": field "FireRate" must be a positive number, not "fast")"},
        BadRecord{"no fire rate", [](Json& j) { Gun(j)["FireRate"] = 0; },
                  R"(t.json: weapon 0 "Pistol": field "FireRate" must be a positive number, not 0)"},
        BadRecord{"a switch as a number", [](Json& j) { Gun(j)["IsBomb"] = 1; },
                  R"(t.json: weapon 0 "Pistol": field "IsBomb" must be true or false, not 1)"},
        BadRecord{"a colour out of range",
                  [](Json& j) {
                    // Colours run from 0 to 1, and one on a scale of 255 is refused rather than
                    // scaled or clamped.
                    Gun(j)["ColorFlash"] = Json::array({255, 0, 0, 1});
                  },
                  R"(t.json: weapon 0 "Pistol": field "ColorFlash" must be a colour: four numbers from 0 to 1 )"
                  R"((red, green, blue, alpha), not [255,0,0,1])"},
        BadRecord{"a picture id with a blank", [](Json& j) { Gun(j)["Picture"] = "my pistol"; },
                  R"(t.json: weapon 0 "Pistol": field "Picture" must be a picture id (letters, digits, '_', '-' )"
                  R"(or '.'), not "my pistol")"},
        // bullets
        BadRecord{"no bullets", [](Json& j) { Gun(j)["TotalBullets"] = 0; },
                  R"(t.json: weapon 0 "Pistol": field "TotalBullets" must be a whole number from 1 to 100, not 0)"},
        BadRecord{"fewer than none", [](Json& j) { TazerRecord(j)["TotalBullets"] = -3; },
                  R"(t.json: weapon 1 "Zapper": field "TotalBullets" must be a whole number from 1 to 100, not -3)"},
        BadRecord{"half a bullet", [](Json& j) { Gun(j)["TotalBullets"] = 6.5; },
                  R"(t.json: weapon 0 "Pistol": field "TotalBullets" must be a whole number from 1 to 100, not 6.5)"},
        BadRecord{"a one-shot explosive with a magazine", [](Json& j) { Gun(j)["IsBomb"] = true; },
                  R"(t.json: weapon 0 "Pistol": field "TotalBullets" must be 1 for a one-shot explosive )"
                  R"(("IsBomb" true), not 6)"},
        // missing fields
        BadRecord{"no description", [](Json& j) { TazerRecord(j).erase("Info"); },
                  R"(t.json: weapon 1 "Zapper": field "Info" is missing; it must be a non-empty text)"},
        BadRecord{"no name", [](Json& j) { Bomb(j).erase("Name"); },
                  R"(t.json: weapon 2: field "Name" is missing; it must be a non-empty text)"},
        BadRecord{"a needle without its picture", [](Json& j) { Bomb(j)["TimeBomb"].erase("NeedlePicture"); },
                  R"(t.json: weapon 2 "Clock Bomb": field "TimeBomb.NeedlePicture" is missing; it must be a )"
                  R"(picture id (letters, digits, '_', '-' or '.'))"},
        BadRecord{"a tazer without its looks", [](Json& j) { TazerRecord(j).erase("Tazer"); },
                  R"(t.json: weapon 1 "Zapper": field "Tazer" is missing; it must be an object with )"
                  R"("PowerOffPicture" and "PowerOnPicture")"},
        // unknown fields
        BadRecord{"a typo", [](Json& j) { Gun(j)["FireRat"] = 0.2; },
                  R"(t.json: weapon 0 "Pistol": unknown field "FireRat"; the fields of a gun are "Name", "Info", ...)"},
        BadRecord{"a typo in a skin",
                  [](Json& j) {
                    // The correct "color" stays in place, so the added "colour" is the only flaw.
                    // The path counts from 0, which makes the second skin "Skins[1]".
                    Gun(j)["Skins"][1]["colour"] = Json::array({1, 1, 1, 1});
                  },
                  R"(t.json: weapon 0 "Pistol": unknown field "Skins[1].colour"; the fields of a skin are )"
                  R"("name", "texture" and "color")"},
        BadRecord{"a typo in the bomb", [](Json& j) { Bomb(j)["TimeBomb"]["Timer"] = 5; },
                  R"(t.json: weapon 2 "Clock Bomb": unknown field "TimeBomb.Timer"; the fields of a time bomb's )"
                  R"(controls are "TimerValue", ...)"},
        BadRecord{"a gun's field on a tazer", [](Json& j) { TazerRecord(j)["shootingMode"] = "Auto"; },
                  R"(t.json: weapon 1 "Zapper": field "shootingMode" is for guns only; expected no such field )"
                  R"(on a tazer)"},
        BadRecord{"a load on a time bomb", [](Json& j) { Bomb(j)["TotalBullets"] = 1; },
                  R"(t.json: weapon 2 "Clock Bomb": field "TotalBullets" is for guns and tazers only; expected no )"
                  R"(such field on a time bomb)"},
        BadRecord{"a typo at the top", [](Json& j) { j["weapon"] = Json::array(); },
                  R"(t.json: unknown field "weapon"; the fields of the catalogue are "totalUnlockedWeapons" and )"
                  R"("weapons")"},
        // names that are not in the lists
        BadRecord{"a display type spelt otherwise", [](Json& j) { Gun(j)["type"] = "Shotgun"; },
                  R"(t.json: weapon 0 "Pistol": field "type" must be one of "Pistol", "Smg", "Rifle", "Sniper", )"
                  R"("Grenade", "Taser", "Bomb", "Rpg", "Lmg" or "Shortgun", not "Shotgun")"},
        BadRecord{"the display type as the kind", [](Json& j) { TazerRecord(j)["TypeIs"] = "Taser"; },
                  R"(t.json: weapon 1 "Zapper": field "TypeIs" must be one of "Weapon", "Tazer" or "TimeBomb", )"
                  R"(not "Taser")"},
        BadRecord{"a mode by its number", [](Json& j) { Gun(j)["shootingMode"] = 2; },
                  R"(t.json: weapon 0 "Pistol": field "shootingMode" must be one of "SingleShot", "BrustShot", )"
                  R"("Auto" or "ShakeToFire", not 2)"},
        // skins
        BadRecord{"a weapon without its skin 0, even one that skips the dialogue",
                  [](Json& j) { Bomb(j).erase("Skins"); },
                  R"(t.json: weapon 2 "Clock Bomb": field "Skins" is missing; it must be a list of 1 to 10 skins)"},
        BadRecord{"more skins than the stored keys can tell apart",
                  [](Json& j) {
                    // The tazer has one skin already, so ten copies make 11, one over the limit.
                    // The copies share a name as well, but the error is about the length of the
                    // list.
                    for (int i = 0; i < 10; ++i) TazerRecord(j)["Skins"].push_back(TazerRecord(j)["Skins"][0]);
                  },
                  R"(t.json: weapon 1 "Zapper": field "Skins" must be a list of 1 to 10 skins, not [...)"},
        BadRecord{"a gun without skins", [](Json& j) { Gun(j)["Skins"] = Json::array(); },
                  R"(t.json: weapon 0 "Pistol": field "Skins" must be a list of 1 to 10 skins, not [])"},
        BadRecord{"a gun that offers none", [](Json& j) { Gun(j)["DontUseSkin"] = true; },
                  R"(t.json: weapon 0 "Pistol": field "DontUseSkin" must be false for a gun: the gameplay )"
                  R"(screen dresses every gun in one of its skins)"},
        // the bomb's counts
        BadRecord{"a count above the highest", [](Json& j) { Bomb(j)["TimeBomb"]["TimerValue"] = 120; },
                  R"(t.json: weapon 2 "Clock Bomb": field "TimeBomb.TimerValue" must be a whole number from 2 to )"
                  R"(99, not 120)"},
        // the catalogue as a whole
        BadRecord{"two weapons of one name", [](Json& j) { Bomb(j)["Name"] = "Pistol"; },
                  R"(t.json: weapon 2 "Pistol": field "Name" must be unique; weapon 0 has it too)"},
        BadRecord{"more owned than there are", [](Json& j) { j["totalUnlockedWeapons"] = 4; },
                  R"(t.json: field "totalUnlockedWeapons" must be a whole number from 0 to 3, not 4)"},
        BadRecord{"no weapons", [](Json& j) { j["weapons"] = Json::array(); },
                  R"(t.json: field "weapons" must be a list of 1 or more weapons, not [])"},
        BadRecord{"a weapon that is not a record", [](Json& j) { j["weapons"][1] = "Zapper"; },
                  R"(t.json: weapon 1: must be an object with the weapon's fields, not "Zapper")"}),
    [](const testing::TestParamInfo<BadRecord>& info) {
      // GoogleTest takes only letters, digits and underscores in a test name, so every other
      // character becomes an underscore: "a needle without its picture" turns into
      // "a_needle_without_its_picture". Two labels that differ only in punctuation would end up
      // with the same name, which GoogleTest does not accept.
      std::string name = info.param.what;
      // The cast inside is needed because isalnum is undefined for a negative char.
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

TEST(WeaponCatalogue, TextThatIsNotJsonSaysWhere) {
  try {
    ParseWeaponCatalogue("t.json", "{\n  \"weapons\": [\n}");
    FAIL() << "no error";
  } catch (const CatalogueError& e) {
    // Only the part up to the position is compared; the explanation that follows it is left open.
    EXPECT_THAT(e.what(), StartsWith("t.json: not valid JSON: parse error at line 3, column 1:"));
  }
}

// Text the parser must turn into one line rather than a crash: a number no
// double holds (which the JSON library reports by an exception of another
// kind than a syntax error), and nesting deep enough to exhaust the stack.
struct BadText {
  // Goes into the test name without any conversion, unlike the labels of BadRecord, so it may hold
  // only letters, digits and underscores.
  const char* what;
  std::string text;
  std::string message;
};

// Keeps the 200,000 brackets of the nested row out of the test output.
void PrintTo(const BadText& bad, std::ostream* os) { *os << bad.what; }

class WeaponCatalogueTextErrors : public testing::TestWithParam<BadText> {};

// Here the text goes to the reader as it is. The first row could not pass through a JSON tree at
// all, because the library refuses the number while parsing.
TEST_P(WeaponCatalogueTextErrors, AreOneLineNamingTheFile) {
  const BadText& bad = GetParam();
  try {
    ParseWeaponCatalogue("t.json", bad.text);
    // Reached only when the reader accepts the text.
    FAIL() << "no error";
  } catch (const CatalogueError& e) {
    EXPECT_EQ(e.what(), bad.message);
  }
}

// The first text also has an empty weapon list, which is an error of its own, but the number stops
// the parse before any field is checked. In the second, 12 characters come before the first
// bracket and the outer object is level 1, so the 512th bracket opens level 513 at column 12 + 512
// = 524.
INSTANTIATE_TEST_SUITE_P(
    Table, WeaponCatalogueTextErrors,
    testing::Values(
        BadText{"number_too_large", R"({"totalUnlockedWeapons": 1e400, "weapons": []})",
                "t.json: not valid JSON: number overflow parsing '1e400'; expected numbers that fit a double (at "
                "most about 1.8e308)"},
        BadText{"nesting_100000_deep", "{\"weapons\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
                "t.json: not valid JSON: lists and objects nest deeper than 512 levels at line 1, column 524; "
                "expected at most 512"}),
    [](const testing::TestParamInfo<BadText>& info) { return std::string(info.param.what); });

// The shipped file, as the binary carries it.
class ShippedCatalogue : public testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, but this only refers to the built-in catalogue.
  // Being const, it cannot be changed by one test under another.
  const WeaponCatalogue& c = scenes::BuiltInCatalogue();

  template <class P>
  int Count(P pred) const {
    return static_cast<int>(std::count_if(c.weapons.begin(), c.weapons.end(), pred));
  }
};

// Fails when the file was edited and the text carried by the binary was not brought up to date, or
// the other way round.
TEST_F(ShippedCatalogue, IsTheFileInTheSourceTree) {
  // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
  std::ifstream in(std::filesystem::path(ARMORY_SOURCE_DIR) / scenes::kCatalogueFile, std::ios::binary);
  // Reports a file that cannot be opened as such, before it could look like a difference in the
  // text.
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(scenes::BuiltInCatalogueText(), text.str());
}

// Asks for at least one weapon of each sort the game treats in its own way, so that editing the
// file cannot silently drop one. The text after each check names the sort that is missing.
TEST_F(ShippedCatalogue, CoversEveryKindOfWeapon) {
  using scenes::WeaponRecord;
  auto gun = [](const WeaponRecord& w) { return w.TypeIs == WeaponType::Weapon; };
  EXPECT_GE(c.weapons.size(), 10u);
  EXPECT_GT(Count(gun), 0);
  EXPECT_GT(Count([](const WeaponRecord& w) { return w.TypeIs == WeaponType::Tazer; }), 0);
  EXPECT_GT(Count([](const WeaponRecord& w) { return w.TypeIs == WeaponType::TimeBomb; }), 0);

  EXPECT_GT(Count([&](const WeaponRecord& w) { return gun(w) && w.TotalBullets == 6; }), 0) << "a six-shot gun";
  // Guns with a single bullet fall into two groups, told apart by IsBomb alone, and this check and
  // the next ask for one of each.
  EXPECT_GT(Count([&](const WeaponRecord& w) { return gun(w) && w.TotalBullets == 1 && !w.IsBomb; }), 0)
      << "a single-bullet gun that waits for the reload dialogue";
  EXPECT_GT(Count([&](const WeaponRecord& w) { return gun(w) && w.TotalBullets == 1 && w.IsBomb; }), 0)
      << "a one-shot explosive";
  EXPECT_GT(Count([](const WeaponRecord& w) { return w.TypeIs == WeaponType::Tazer && w.TotalBullets == 10; }), 0)
      << "a tazer of ten charges";
  // TimeBomb is optional, so it is tested before its needle is looked at.
  EXPECT_GT(Count([](const WeaponRecord& w) {
              return w.TypeIs == WeaponType::TimeBomb && w.TimeBomb && w.TimeBomb->HasNeedle;
            }),
            0)
      << "a time bomb with a needle";
}

// The sets drop repeated values, so their sizes count different loads and rates: loads of 6, 6, 1
// and 30 would count as three.
TEST_F(ShippedCatalogue, GunsDifferAndEachHasTwoToFourSkins) {
  std::set<int> loads;
  std::set<float> rates;
  for (const scenes::WeaponRecord& w : c.weapons) {
    // Tazers and time bombs are left out, as the rule of two to four skins is for guns.
    if (w.TypeIs != WeaponType::Weapon) continue;
    loads.insert(w.TotalBullets);
    rates.insert(w.FireRate);
    EXPECT_GE(w.Skins.size(), 2u) << w.Name;
    EXPECT_LE(w.Skins.size(), 4u) << w.Name;
  }
  EXPECT_GE(loads.size(), 3u);
  EXPECT_GE(rates.size(), 3u);
}

}  // namespace

namespace {

// What the selection screens offer a new player: a couple of weapons to
// start with, every other one a few videos away, and one that goes straight
// to gameplay without the skin dialogue.
TEST_F(ShippedCatalogue, OffersAFewWeaponsAtFirstAndTheRestForOneToThreeVideos) {
  // A higher floor than the ten weapons asked for above, so this is the check that decides how
  // short the list may get.
  EXPECT_GE(c.weapons.size(), 12u);
  EXPECT_GE(c.totalUnlockedWeapons, 2);
  EXPECT_LE(c.totalUnlockedWeapons, 3);
  int without_skin_choice = 0;
  for (const scenes::WeaponRecord& w : c.weapons) {
    // Holds for the weapons owned from the start as well. The reader itself accepts 0, as the
    // pistol in kSmallCatalogue has, so only this test keeps 0 out of the shipped file.
    EXPECT_GE(w.NumberOfVideosToUnlock, 1) << w.Name;
    EXPECT_LE(w.NumberOfVideosToUnlock, 3) << w.Name;
    EXPECT_GE(w.Skins.size(), 1u) << w.Name;
    // The limit is cast to the unsigned type of size() so that both sides compare alike.
    EXPECT_LE(w.Skins.size(), static_cast<size_t>(scenes::kMaxSkins)) << w.Name;
    if (w.DontUseSkin) ++without_skin_choice;
  }
  // Exactly one, so both adding a second and losing the only one fail. It cannot be a gun, because
  // the reader refuses a gun with DontUseSkin set.
  EXPECT_EQ(without_skin_choice, 1);
}

}  // namespace
