/*
 * Pins how a weapon selection screen keeps ownership, video counts and the selection in the
 * preference store, and how the weapon and skin buttons draw that state. Most tests make a screen
 * through Screen with a setter that fills its catalogue, then edit the store and run a frame, so
 * the edits land between the first-run writes and the weapon load. Skins are loaded again by
 * calling SetWeaponSkinData. The button tests build small object trees by hand and read back
 * sprites, texts and active flags. The last test joins both halves: a load redraws the buttons and
 * moves the list.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"
#include "game/selection/weapon_skin_button.h"
#include "support/app_screens.h"

namespace {

using screen_test::Phone;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A weapon of `skins` skins needing `videos` videos, without buttons.
WeaponProperties Weapon(std::string name, int videos, int skins = 1) {
  WeaponProperties weapon;
  weapon.name = std::move(name);
  weapon.NumberOfVideosToUnlock = videos;
  // Skins are named by index, so a test can tell which one it got. With skins = 0 the loop adds
  // none, which gives the weapon without skins used further down.
  for (int j = 0; j < skins; ++j) weapon.weaponSkinProperties.push_back({.name = "skin " + std::to_string(j)});
  return weapon;
}

// A selection screen given its catalogue before it wakes: the first-run
// initialisation runs at once, the weapon load at the next frame.
WeaponSelectionScript& Screen(Phone& phone, const std::function<void(WeaponSelectionScript&)>& set,
                              const char* name = "Selection") {
  // The name matters when one phone carries two screens, since phone.Get finds a screen by it.
  return screen_test::AddShown<WeaponSelectionScript>(phone, name, set);
}

// The Revolver, the Rifle and the Tazer: two owned from the first run,
// needing 2, 3 and 1 videos.
void ThreeWeapons(WeaponSelectionScript& screen) {
  // The unlocked count runs from the front of the list, so 2 makes weapons 0 and 1 owned and
  // leaves the Tazer at index 2 locked. The skin counts are 3, 2 and 1, so a skin index that fits
  // one weapon can be out of range for another.
  screen.totalUnlockedWeapons = 2;
  screen.weaponProperties = {Weapon("Revolver", 2, 3), Weapon("Rifle", 3, 2), Weapon("Tazer", 1, 1)};
}

// Reads -1 for a missing key, so a test expecting -1 is checking that nothing was written there.
int Stored(const Phone& phone, const std::string& key) { return phone.world.Prefs().GetInt(key, -1); }

TEST(WeaponSelectionFirstRun, AFreshInstallOwnsTheFirstWeaponsAndEverySkinZeroAndSelectsWeaponZero) {
  Phone phone;
  // No frame is run in this test, so the values below are the ones written while the screen is
  // being made, before any weapon load.
  Screen(phone, ThreeWeapons);
  struct Key {
    const char* key;
    int value;  // -1: not stored
  };
  // Every weapon gets its skin 0 stored as owned, even the locked Tazer (WeaponSkin20), while the
  // Tazer's own key is left absent rather than stored as 0. The video counts are the catalogue's
  // 2, 3 and 1.
  for (const Key& k : {Key{"Weapon0", 1}, Key{"Weapon1", 1}, Key{"Weapon2", -1}, Key{"WeaponSkin00", 1},
                       Key{"WeaponSkin10", 1}, Key{"WeaponSkin20", 1}, Key{"WeaponSkin01", -1},
                       Key{"WeaponVideo0", 2}, Key{"WeaponVideo1", 3}, Key{"WeaponVideo2", 1},
                       Key{"SelectedWeapon", 0}, Key{"SelectedWeaponSkin", 0}, Key{"InitializeWeaponData", 1}}) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(Stored(phone, k.key), k.value);
  }
}

TEST(WeaponSelectionFirstRun, ASecondCreationWritesNothingEvenForAGrownCatalogue) {
  Phone phone;
  Screen(phone, ThreeWeapons);
  // Lets the first screen finish its load before the writes are counted, so nothing it does is
  // charged to the second screen.
  phone.Frames(1);
  const size_t writes = phone.PrefWrites().size();
  Screen(
      phone,
      [](WeaponSelectionScript& screen) {
        ThreeWeapons(screen);
        // A repeated initialisation would now store Weapon2 and Weapon3 as owned. It must not run,
        // because the first screen has already stored InitializeWeaponData.
        screen.totalUnlockedWeapons = 4;
        screen.weaponProperties.push_back(Weapon("Grenade", 2));
      },
      "Again");
  phone.Frames(1);
  EXPECT_EQ(phone.PrefWrites().size(), writes);
  // The weapon added after the first run has nothing stored: locked, no
  // video owed.
  const auto& again = phone.Get<WeaponSelectionScript>("Again");
  EXPECT_FALSE(again.weaponProperties[3].Owned);
  // The catalogue said 2 videos, but the load replaces that with the stored count, and a missing
  // count reads as 0.
  EXPECT_EQ(again.weaponProperties[3].NumberOfVideosToUnlock, 0);
}

TEST(WeaponSelectionFirstRun, AScreenWithItsOwnStemsKeepsItsOwnState) {
  Phone phone;
  Screen(phone, ThreeWeapons);
  Screen(
      phone,
      [](WeaponSelectionScript& screen) {
        ThreeWeapons(screen);
        screen.totalUnlockedWeapons = 1;
        // The stems go in the order weapon, skin, video count, selected weapon, selected skin and
        // first-run flag. The separate flag key is what lets this screen run its own first-run
        // initialisation although the other screen has already run.
        screen.weaponSelectionKeyData = {"Gun3D", "GunSkin3D", "GunVideo3D", "SelectedGun3D", "SelectedGunSkin3D",
                                         "InitializeGunData3D"};
      },
      "Screen3D");
  EXPECT_EQ(Stored(phone, "Gun3D0"), 1);
  // This screen owns one weapon only, so Gun3D1 stays absent while Weapon1, written by the first
  // screen, is still 1.
  EXPECT_EQ(Stored(phone, "Gun3D1"), -1);
  EXPECT_EQ(Stored(phone, "Weapon1"), 1);
  // The stem GunSkin3D followed by weapon 2 and skin 0.
  EXPECT_EQ(Stored(phone, "GunSkin3D20"), 1);
  EXPECT_EQ(Stored(phone, "InitializeGunData3D"), 1);
}

TEST(WeaponSelectionKeys, TheSkinIndexFollowsTheWeaponIndexWithNoSeparator) {
  Phone phone;
  auto& screen = Screen(phone, ThreeWeapons);
  // The indexes are joined as bare digits, 12 and 3 giving 123. These strings fix the key format:
  // after a change to it, values already stored under the former keys would no longer be found.
  EXPECT_EQ(screen.SkinOwnedKey(12, 3), "WeaponSkin123");
  EXPECT_EQ(screen.SkinOwnedKey(1, 2), "WeaponSkin12");
  EXPECT_EQ(screen.WeaponOwnedKey(3), "Weapon3");
  EXPECT_EQ(screen.VideoCountKey(10), "WeaponVideo10");
}

TEST(WeaponSelectionLoad, OwnershipIsAStoredOneAndVideoCountsAndTheSelectionComeFromTheStore) {
  Phone phone;
  auto& screen = Screen(phone, ThreeWeapons);
  // The edits come after the first-run writes and before the frame that loads the weapons, so the
  // load sees them and not the catalogue's values.
  phone.world.Prefs().SetInt("Weapon1", 2);  // not 1: not owned
  phone.world.Prefs().SetInt("WeaponVideo2", 0);
  phone.world.Prefs().SetInt("SelectedWeapon", 2);
  phone.Frames(1);
  EXPECT_TRUE(screen.weaponProperties[0].Owned);
  EXPECT_FALSE(screen.weaponProperties[1].Owned);
  EXPECT_FALSE(screen.weaponProperties[2].Owned);
  EXPECT_EQ(screen.weaponProperties[1].NumberOfVideosToUnlock, 3);
  EXPECT_EQ(screen.weaponProperties[2].NumberOfVideosToUnlock, 0);
  EXPECT_EQ(screen.SelectedWeapon, 2);
  // The skin list is the selected weapon's: the Tazer has 1 skin, against 3 and 2 for the others.
  ASSERT_EQ(screen.SkinProperties().size(), 1u);
}

TEST(WeaponSelectionLoad, TheSkinLoadReadsTheWeaponSelectedInMemoryAndTheSkinIndexLastStored) {
  Phone phone;
  auto& screen = Screen(phone, ThreeWeapons);
  phone.Frames(1);
  phone.world.Prefs().SetInt("SelectedWeaponSkin", 1);  // chosen for the Revolver
  phone.world.Prefs().SetInt("WeaponSkin11", 1);
  // Changed in memory only, while the store still selects weapon 0. A list of 2 skins, the
  // Rifle's, and not 3, the Revolver's, shows which of the two the skin load follows.
  screen.SelectedWeapon = 1;
  screen.SetWeaponSkinData();
  ASSERT_EQ(screen.SkinProperties().size(), 2u);
  EXPECT_EQ(screen.SkinProperties()[0].name, "skin 0");
  EXPECT_TRUE(screen.SkinProperties()[0].Owned);
  EXPECT_TRUE(screen.SkinProperties()[1].Owned);
  // One stored skin index serves all weapons of a screen, so the 1 chosen for the Revolver carries
  // over to the Rifle. It is kept because the Rifle's skins run from 0 to 1.
  EXPECT_EQ(screen.SelectedWeaponSkinIndex, 1);
}

TEST(WeaponSelectionLoad, ASelectionOutsideItsListIsTakenAsZeroWithALineAndLeftInTheStore) {
  struct Case {
    const char* what;
    int stored_weapon, stored_skin;
    // Set for the skin row, which calls SetWeaponSkinData so that the stored skin is checked
    // against the selected weapon's list.
    bool load_skins;
    int weapon, skin;
    const char* line;
  };
  // Weapon indexes run from 0 to 2, so 7 and -1 both fall back to 0. Skin 2 exists for the
  // Revolver with its 3 skins but not for the Rifle, whose last skin is 1; there the weapon stays
  // selected and only the skin falls back.
  const Case cases[] = {
      {"weapon beyond the catalogue", 7, 0, false, 0, 0,
       "Selected weapon 7 is not among the 3 weapons of this screen; selecting weapon 0"},
      {"negative weapon", -1, 0, false, 0, 0,
       "Selected weapon -1 is not among the 3 weapons of this screen; selecting weapon 0"},
      {"skin stored for a weapon with more skins", 1, 2, true, 1, 0,
       "Selected skin 2 is not among the 2 skins of weapon 1; selecting skin 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phone phone;
    auto& screen = Screen(phone, ThreeWeapons);
    phone.world.Prefs().SetInt("SelectedWeapon", c.stored_weapon);
    phone.world.Prefs().SetInt("SelectedWeaponSkin", c.stored_skin);
    phone.Frames(1);
    if (c.load_skins) screen.SetWeaponSkinData();
    EXPECT_EQ(screen.SelectedWeapon, c.weapon);
    EXPECT_EQ(screen.SelectedWeaponSkinIndex, c.skin);
    EXPECT_THAT(phone.Logs(), Contains(c.line));
    // The fallback lives in memory alone. The store keeps the value it had, so a later load reads
    // it again.
    EXPECT_EQ(Stored(phone, "SelectedWeapon"), c.stored_weapon);
    EXPECT_EQ(Stored(phone, "SelectedWeaponSkin"), c.stored_skin);
  }
}

TEST(WeaponSelectionLoad, AnEmptyCatalogueOrAWeaponWithoutSkinsSelectsNothingWithALine) {
  Phone phone;
  // The unlocked count is 2 but the list is empty, so both the first-run initialisation and the
  // load have to cope with a count that no weapon matches.
  auto& empty = Screen(phone, [](WeaponSelectionScript& screen) { screen.totalUnlockedWeapons = 2; }, "Empty");
  phone.Frames(1);
  empty.SetWeaponSkinData();
  EXPECT_THAT(empty.SkinProperties(), IsEmpty());
  EXPECT_THAT(phone.Logs(), Contains("No weapons on this selection screen; nothing to select"));

  auto& bare = Screen(
      phone, [](WeaponSelectionScript& screen) { screen.weaponProperties = {Weapon("Bomb", 0, 0)}; }, "Bare");
  phone.Frames(1);
  bare.SetWeaponSkinData();
  EXPECT_THAT(bare.SkinProperties(), IsEmpty());
  EXPECT_THAT(phone.Logs(), Contains("Weapon 0 has no skins; nothing to select"));
}

// ---- the buttons

struct ButtonRig {
  // These are plain pointers into the world of the phone the button was made on, so a rig is good
  // only while that phone lives.
  engine::Image* background;
  engine::Image* cut;
  engine::GameObject* padlock;
  engine::GameObject* video;
  engine::Text* name;
  engine::Text* type;
  engine::Text* bullets;
  engine::Text* caption;
  WeaponButton* button;
};

// Makes the button's object with one child for each drawn part, wires the parts into a
// WeaponButton and hands back pointers to them, so a test can read what SetUI changed. The button
// is placed by its RectTransform, which the list test relies on.
ButtonRig AddWeaponButton(engine::GameObject& parent, WeaponSelectionScript& screen, const std::string& name,
                          engine::Rect place) {
  engine::World& world = parent.GetWorld();
  engine::GameObject& object = world.CreateObject(name, &parent);
  object.AddComponent<engine::RectTransform>(place);
  auto child = [&](const char* part) -> engine::GameObject& { return world.CreateObject(part, &object); };
  ButtonRig rig{};
  rig.background = &child("BG").AddComponent<engine::Image>();
  rig.cut = &child("Cut").AddComponent<engine::Image>();
  rig.padlock = &child("Lock");
  rig.padlock->AddComponent<engine::Image>();
  rig.video = &child("Video");
  rig.name = &child("Name").AddComponent<engine::Text>();
  rig.type = &child("Type").AddComponent<engine::Text>();
  rig.bullets = &child("Bullets").AddComponent<engine::Text>();
  rig.caption = &child("VideoText").AddComponent<engine::Text>();
  WeaponButton& button = object.AddComponent<WeaponButton>();
  button.weaponSelectionScript = &screen;
  button.BtnBG = rig.background;
  button.BtnBG_Cut = rig.cut;
  // The button is given the Image, while the tests look at the active flag of the object that
  // carries it; the rig therefore keeps the object.
  button.LockImage = rig.padlock->GetComponent<engine::Image>();
  button.VideoObj = rig.video;
  button.NameText = rig.name;
  button.TypeText = rig.type;
  button.BulletsText = rig.bullets;
  button.VideoText = rig.caption;
  rig.button = &button;
  return rig;
}

// Gives each state its own picture name, so a sprite read back from a button tells which state was
// drawn. Weapons have a background and a cut picture for each state, skins a background only.
void Looks(WeaponSelectionScript& screen) {
  screen.Lock = "lock", screen.Lock_Cut = "lock_cut";
  screen.UnSelected = "owned", screen.UnSelected_Cut = "owned_cut";
  screen.Selected = "selected", screen.Selected_Cut = "selected_cut";
  screen.SkinLock = "skin_lock", screen.SkinUnSelected = "skin_owned", screen.SkinSelected = "skin_selected";
}

TEST(WeaponButton, DrawsLockedOwnedAndSelectedWithTheScreensPictures) {
  struct Case {
    bool owned, selected;
    const char *background, *cut;
    bool padlock;
  };
  // Selection chooses the picture ahead of ownership: a weapon that is selected but locked gets
  // the selected background and still keeps its padlock.
  for (const Case& c : {Case{false, false, "lock", "lock_cut", true}, Case{true, false, "owned", "owned_cut", false},
                        Case{true, true, "selected", "selected_cut", false},
                        Case{false, true, "selected", "selected_cut", true}}) {
    SCOPED_TRACE(std::string(c.owned ? "owned" : "locked") + (c.selected ? ", selected" : ""));
    Phone phone;
    // The catalogue stays empty, as SetUI draws from the properties handed to it and needs only
    // the pictures from the screen.
    auto& screen = Screen(phone, Looks);
    ButtonRig rig = AddWeaponButton(screen.Object(), screen, "Button", {});
    WeaponProperties prop = Weapon("Desert eagle", 2);
    prop.type = WeaponTypes::Shortgun;
    prop.Bullets = 30;
    prop.Owned = c.owned;
    rig.button->SetUI(prop, c.selected);
    EXPECT_EQ(rig.background->Sprite(), c.background);
    EXPECT_EQ(rig.cut->Sprite(), c.cut);
    // The padlock and the video offer go together, and both follow ownership alone.
    EXPECT_EQ(rig.padlock->ActiveSelf(), c.padlock);
    EXPECT_EQ(rig.video->ActiveSelf(), c.padlock);
    EXPECT_EQ(rig.name->Value(), "DESERT EAGLE");
    EXPECT_EQ(rig.type->Value(), "SHORTGUN");
    EXPECT_EQ(rig.bullets->Value(), "30");
    EXPECT_EQ(rig.caption->Value(), "Unlock");
  }
  // Fractions are kept where there are any, while the 30 above shows no decimals. 0.1f is not
  // exactly 0.1, so the caption has to give the short form rather than the digits of the stored
  // float.
  EXPECT_EQ(BulletsCaption(7.5f), "7.5");
  EXPECT_EQ(BulletsCaption(0.1f), "0.1");
}

TEST(WeaponSkinButton, ShowsTheWeaponsNameTheSkinsLookAndOnlyItsOwnPreview) {
  Phone phone;
  auto& screen = Screen(phone, Looks);
  engine::World& world = phone.world;
  engine::GameObject& object = world.CreateObject("SkinButton", &screen.Object());
  auto& button = object.AddComponent<WeaponSkinButton>();
  button.weaponSelectionScript = &screen;
  button.BtnBG = &world.CreateObject("BG", &object).AddComponent<engine::Image>();
  button.NameText = &world.CreateObject("Name", &object).AddComponent<engine::Text>();
  button.BulletsText = &world.CreateObject("Bullets", &object).AddComponent<engine::Text>();
  engine::GameObject& video = world.CreateObject("Video", &object);
  button.VideoObj = &video;
  std::vector<engine::GameObject*> renders;
  // Three previews, with the skin below using the middle one, so that showing just the first, just
  // the last or all of them would fail.
  for (int j = 0; j < 3; ++j) {
    renders.push_back(&world.CreateObject("Render" + std::to_string(j), &object));
    button.GunRenders.push_back(renders.back());
  }
  WeaponProperties prop = Weapon("Desert eagle", 0, 3);
  prop.Bullets = 7;
  struct Case {
    bool owned, selected;
    const char* background;
  };
  for (const Case& c : {Case{false, false, "skin_lock"}, Case{true, false, "skin_owned"},
                        Case{true, true, "skin_selected"}}) {
    WeaponSkinProperties skin{.name = "Gold", .Owned = c.owned, .SkinRender = renders[1]};
    button.SetUI(prop, skin, c.selected);
    EXPECT_EQ(button.BtnBG->Sprite(), c.background);
    EXPECT_EQ(video.ActiveSelf(), !c.owned);
    // The weapon's name is shown as written, not in capitals as on the weapon button, and the
    // skin's own name Gold does not appear here.
    EXPECT_EQ(button.NameText->Value(), "Desert eagle");
    EXPECT_EQ(button.BulletsText->Value(), "7");
    EXPECT_THAT((std::vector<bool>{renders[0]->ActiveSelf(), renders[1]->ActiveSelf(), renders[2]->ActiveSelf()}),
                ElementsAre(false, true, false));
  }
}

TEST(WeaponSelectionLoad, RedrawsEveryButtonTheSelectedOneSelectedSkipsAbsentOnesAndSnapsTheList) {
  Phone phone;
  engine::World& world = phone.world;
  engine::GameObject& view = world.CreateObject("View");
  view.AddComponent<engine::RectTransform>(engine::Rect{0, 400, 1080, 1200});
  auto& scroll = view.AddComponent<engine::ScrollView>();
  engine::GameObject& content = world.CreateObject("Content", &view);
  auto& panel = content.AddComponent<engine::RectTransform>(engine::Rect{40, 0, 1080, 3000});
  std::vector<ButtonRig> rigs;
  auto& screen = Screen(phone, [&](WeaponSelectionScript& s) {
    ThreeWeapons(s);
    Looks(s);
    s.weaponProperties.push_back(Weapon("Grenade", 1));  // no button
    s.WeaponContentPanel = &panel;
    s.WeaponScrollRect = &scroll;
    s.WeaponAnchorPos_offset = 100;
    for (int i = 0; i < 3; ++i) {
      // The buttons are made inside the setter because each needs the screen it points back to,
      // and they must be wired before the load redraws them. They stand at 0, 300 and 600 down the
      // content.
      rigs.push_back(AddWeaponButton(content, s, "Gun" + std::to_string(i), {0, 300.0f * i, 1000, 280}));
      s.weaponProperties[i].weaponButton = rigs.back().button;
    }
  });
  phone.world.Prefs().SetInt("SelectedWeapon", 2);
  phone.Frames(1);
  EXPECT_EQ(rigs[0].background->Sprite(), "owned");
  EXPECT_EQ(rigs[1].background->Sprite(), "owned");
  EXPECT_EQ(rigs[2].background->Sprite(), "selected");
  EXPECT_TRUE(rigs[2].padlock->ActiveSelf());  // selected but locked
  // Weapon 2's button, 600 down the content, stands 100 below the view's top.
  EXPECT_FLOAT_EQ(panel.rect.y, -500);
  // The panel began at x 40, so the 0 shows that the snap sets x as well. The y above is the
  // offset less the button's place, 100 - 600 = -500.
  EXPECT_FLOAT_EQ(panel.rect.x, 0);
  EXPECT_FALSE(screen.weaponProperties[3].Owned);
}

}  // namespace
