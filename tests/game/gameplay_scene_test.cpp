/*
 * These tests run the whole app in a simulated world: they store a weapon choice, launch a scene,
 * step frames by hand, and read the resulting objects by path. The Gameplay helper carries most of
 * them from startup to a ready gameplay screen and turns taps into posted input. One group repeats
 * its checks for every weapon of the catalogue, another pairs an action on a control with its
 * expected effect, and the last compares the paths listed in docs/scenes.md with the objects the
 * scenes build. A weapon's index in the catalogue is the link between stored choice, record and
 * screen.
 */
#include "game/screens/gameplay_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/content/weapon_catalogue.h"
#include "game/scene/game_scene_manager.h"
#include "game/screens/ads_test_scene.h"
#include "game/screens/home_scene.h"
#include "game/screens/main_scene.h"
#include "game/screens/splash_scene.h"
#include "game/screens/startup_scene.h"
#include "game/screens/weapon_templates.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/device/image_effects.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_platform.h"

namespace {

using engine::GameObject;
using scenes::WeaponRecord;

const scenes::WeaponCatalogue& Catalogue() { return scenes::BuiltInCatalogue(); }

// Gives the first match in catalogue order, or -1 when nothing matches. The index is also the
// value stored as the selected weapon, so a test whose catalogue may lack a match asserts that it
// is not negative before launching.
int FirstIndex(const std::function<bool(const WeaponRecord&)>& pred) {
  const auto& weapons = Catalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (pred(weapons[i])) return static_cast<int>(i);
  return -1;
}
int FirstOfKind(WeaponType kind) {
  return FirstIndex([kind](const WeaponRecord& w) { return w.TypeIs == kind; });
}

// The app from its first scene to a gameplay screen that has set itself up,
// on the simulated phone.
class Gameplay {
 public:
  // Both arguments are indexes, the weapon's into the catalogue and the skin's into that weapon's
  // Skins.
  explicit Gameplay(int weapon, int skin = 0) {
    world.RegisterScene(std::string(scenes::kStartupScene), scenes::BuildShellAndHome);
    world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHomeOnGameplay(w); });
    // The choice has to be stored before the launch, because the frames run below already build
    // the weapon from it.
    world.Prefs().SetInt("SelectedWeapon", weapon);
    world.Prefs().SetInt("SelectedWeaponSkin", skin);
    world.Launch(scenes::kStartupScene);
    // Startup hands over at the end of the first frame; the screen makes the
    // weapon in the second, and the weapon loads itself in the third.
    Frames(3);
  }

  // A frame is a sixtieth of a second of game time, so 60 frames let one second pass without any
  // real waiting.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
  }

  // Throws with the path in the message instead of returning null, so a mistyped or absent path
  // ends the test with a readable reason. A test that expects an object to be gone must ask
  // world.Find itself.
  GameObject& At(const std::string& path) {
    GameObject* object = world.Find(path);
    if (!object) throw std::runtime_error("no object at " + path);
    return *object;
  }
  bool Shown(const std::string& path) { return At(path).ActiveInTree(); }

  // Input reaches the screen at the start of a frame, as a touch does.
  void Do(const std::string& path, const std::function<void(GameObject&)>& input) {
    // The target is found before the input is posted and is held by reference, so it has to live
    // until the frame below has run the input. The effect is in place when Do returns.
    GameObject& target = At(path);
    world.Post([&target, input] { input(target); });
    Frames(1);
  }
  // Takes two frames: the press lands in the first, the release and click in the second. Controls
  // that act on the press and controls that act on the click therefore both respond. The path is
  // looked up again for the second step.
  void Tap(const std::string& path) {
    Do(path, [](GameObject& o) { engine::Input::PointerDown(o); });
    Do(path, [](GameObject& o) {
      engine::Input::PointerUp(o);
      engine::Input::Click(o);
    });
  }

  WeaponManagerScript& Manager() { return *At("Gameplay").GetComponent<WeaponManagerScript>(); }
  // The weapon is a root object of its own, not a child of the screen, and it exists only after
  // the frames run by the constructor.
  Weapon2DScript& Weapon() { return *At("Weapon(Clone)").GetComponent<Weapon2DScript>(); }

  // With in_tree false this counts the icons switched on, even under a hidden row; with true, only
  // those whose parents are active as well. A one-shot explosive with one round gives 1 and 0.
  int BulletIcons(bool in_tree) {
    int shown = 0;
    for (const auto& icon : At("Gameplay/Controls/BulletsBase/Bullets").Children())
      shown += in_tree ? icon->ActiveInTree() : icon->ActiveSelf();
    return shown;
  }

  // Declared before the platform, which is constructed on it and so must also be destroyed first.
  // Swapping the two members would break both orders.
  engine::World world;
  sim::SimPlatform platform{world};
};

// ---- the screen built for every weapon of the catalogue

// A bad shipped file is the catalogue tests' to report; here it only leaves
// the table empty instead of stopping the whole program at start-up.
int ShippedWeaponCount() {
  try {
    return static_cast<int>(Catalogue().weapons.size());
  } catch (const scenes::CatalogueError&) {
    // Zero makes the parameter range below empty, so no per-weapon test is generated.
    return 0;
  }
}

// The parameter is the catalogue index, and the same number goes to Gameplay, so Record is what
// the weapon on the screen has to match.
class EveryWeapon : public testing::TestWithParam<int> {
 protected:
  const WeaponRecord& Record() const { return Catalogue().weapons[static_cast<size_t>(GetParam())]; }
};

TEST_P(EveryWeapon, MakesTheWeaponOfItsRecord) {
  Gameplay g(GetParam());
  const WeaponRecord& r = Record();
  // The sizes are compared first because the next line indexes AllWeapons with a catalogue index.
  ASSERT_EQ(g.Manager().AllWeapons.size(), Catalogue().weapons.size());
  EXPECT_EQ(g.Manager().AllWeapons[static_cast<size_t>(GetParam())].Name, r.Name);
  Weapon2DScript& w = g.Weapon();
  EXPECT_EQ(g.Manager().SelectedWeapon.Get(), &w);
  EXPECT_EQ(w.TypeIs, r.TypeIs);
  EXPECT_EQ(w.TotalBullets, r.TotalBullets);
  EXPECT_FLOAT_EQ(w.FireRate, r.FireRate);
  EXPECT_EQ(w.InfintBullets, r.InfintBullets);
  EXPECT_EQ(w.IsBomb, r.IsBomb);
  EXPECT_EQ(w.ColorFlash, r.ColorFlash);
  EXPECT_EQ(w.FireSound.name, r.FireSound);
  ASSERT_TRUE(w.meshRenderer);
  EXPECT_EQ(w.meshRenderer->mesh, r.Picture);
  // Gameplay was given no skin, so the first one is expected. A gun that is a bomb opens in single
  // shot whatever mode its record names.
  if (r.TypeIs == WeaponType::Weapon) {
    ASSERT_EQ(w.meshRenderer->Materials().size(), 1u);
    EXPECT_EQ(w.meshRenderer->Materials()[0], scenes::SkinMaterial(r.Skins[0]));
    EXPECT_EQ(g.Manager().shootingMode, r.IsBomb ? ShootingMode::SingleShot : r.shootingMode);
  }
  // The TimeBomb part of the record is read only for this kind. The needle object must exist
  // exactly when the record says there is a needle.
  if (r.TypeIs == WeaponType::TimeBomb) {
    EXPECT_EQ(w.TimerValue, r.TimeBomb->TimerValue);
    EXPECT_EQ(w.HasNeedle, r.TimeBomb->HasNeedle);
    EXPECT_FLOAT_EQ(w.NeedleRotOffset, r.TimeBomb->NeedleRotOffset);
    EXPECT_EQ(bool(w.NeedleObject), r.TimeBomb->HasNeedle);
  }
}

TEST_P(EveryWeapon, ShowsTheControlsOfItsKind) {
  Gameplay g(GetParam());
  const WeaponType kind = Record().TypeIs;
  const bool gun = kind == WeaponType::Weapon;
  const bool tazer = kind == WeaponType::Tazer;
  // Hidden controls must still exist, since Shown throws for a path that is not there. For a time
  // bomb both flags are false, which leaves only the last three entries expected to be visible.
  const std::map<std::string, bool> expected = {
      {"Gameplay/Controls/Modes/Single", gun},
      {"Gameplay/Controls/Modes/Burst", gun},
      {"Gameplay/Controls/Modes/Auto", gun},
      {"Gameplay/Controls/Modes/Shake", gun},
      {"Gameplay/Controls/Modes/Shake/ShakeSwitch", gun},
      {"Gameplay/Controls/ScenePanel/Reload", gun},
      {"Gameplay/Controls/ScenePanel/Weather", gun},
      {"Gameplay/Controls/BulletsBase", gun},
      {"Gameplay/Controls/ColorSlider", tazer},
      {"Gameplay/Controls/TazerFillBase", tazer},
      {"Gameplay/Controls/FireButton", gun || tazer},
      // the panel's other switches stay whatever the weapon
      {"Gameplay/Controls/ScenePanel/Vibration", true},
      {"Gameplay/Controls/ScenePanel/Info", true},
      {"Gameplay/Controls/HomeButton", true},
  };
  for (const auto& [path, shown] : expected) EXPECT_EQ(g.Shown(path), shown) << path;
}

TEST_P(EveryWeapon, ShowsOneBulletIconPerBulletOfTheLoad) {
  Gameplay g(GetParam());
  const WeaponRecord& r = Record();
  // The screen holds enough icons for the largest load in the catalogue, whichever weapon is
  // chosen; a smaller load leaves the surplus ones switched off.
  ASSERT_EQ(g.Manager().Bullets.size(), static_cast<size_t>(Catalogue().LargestGunLoad()));
  // Weapons with endless bullets, tazers and time bombs have nothing to count, so all their icons
  // must be off.
  const bool counted = r.TypeIs == WeaponType::Weapon && !r.InfintBullets;
  EXPECT_EQ(g.BulletIcons(false), counted ? r.TotalBullets : 0);
  // A one-shot explosive keeps its row out of sight.
  EXPECT_EQ(g.BulletIcons(true), counted && !r.IsBomb ? r.TotalBullets : 0);
  // The tazer has a fill bar in place of icons, and it starts full.
  if (r.TypeIs == WeaponType::Tazer) {
    EXPECT_FLOAT_EQ(g.At("Gameplay/Controls/TazerFillBase/Fill").GetComponent<engine::Image>()->FillAmount(), 1.0f);
  }
}

// The row holds the load and no more: its icons evenly spaced from one end
// of it to the other, with as much room after the last as before the
// first, and its backing around it with the same margin at both ends.
TEST_P(EveryWeapon, SizesTheBulletRowToItsLoad) {
  Gameplay g(GetParam());
  const WeaponRecord& r = Record();
  // Without a visible, counted row there are no icon positions to compare, so these weapons are
  // skipped rather than passed.
  if (r.TypeIs != WeaponType::Weapon || r.InfintBullets || r.IsBomb) GTEST_SKIP() << "no bullet row to fill";
  const engine::Rect base = g.At("Gameplay/Controls/BulletsBase").GetComponent<engine::RectTransform>()->rect;
  const engine::Rect row = g.At("Gameplay/Controls/BulletsBase/Bullets").GetComponent<engine::RectTransform>()->rect;
  auto icon = [&](int i) {
    return g.At("Gameplay/Controls/BulletsBase/Bullets/Bullet" + std::to_string(i))
        .GetComponent<engine::RectTransform>()
        ->rect;
  };
  // Icons are numbered from 0, so a load of 6 ends at Bullet5.
  const engine::Rect first = icon(0), last = icon(r.TotalBullets - 1);
  // For example, in a row 120 wide with 6 icons 16 wide, the first at 2 and the last at 102, the
  // room left after the last is 120 - 118 = 2, the same as before the first.
  EXPECT_NEAR(row.width - (last.x + last.width), first.x, 0.01f) << "no empty slot after the last icon";
  EXPECT_NEAR(base.width - row.x - row.width, row.x, 0.01f) << "the backing ends where the row does";
  for (int i = 0; i < r.TotalBullets; ++i) {
    const engine::Rect at = icon(i);
    EXPECT_FLOAT_EQ(at.width, first.width) << "icon " << i;
    EXPECT_GT(at.width, 0) << "icon " << i;
    // Each icon owns an equal share of the row, so neighbours stand row width divided by load
    // apart: 20 in a row of 120 with 6 rounds.
    if (i > 0) EXPECT_NEAR(at.x - icon(i - 1).x, row.width / static_cast<float>(r.TotalBullets), 0.01f) << "icon " << i;
  }
}

// The upper bound is exclusive, so the indexes run from 0 to one less than the count.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryWeapon, testing::Range(0, ShippedWeaponCount()),
                         [](const testing::TestParamInfo<int>& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores. The index in front keeps two weapons of the same name
                           // apart; "Big Gun" at index 3 becomes 3_Big_Gun.
                           std::string name = std::to_string(info.param) + "_" +
                                              Catalogue().weapons[static_cast<size_t>(info.param)].Name;
                           // The cast matters because isalnum is undefined for negative values,
                           // which a plain char may hold for bytes outside ASCII.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The largest load fills the row's room as the screen was built; a smaller
// one makes a shorter row of icons no wider than a bullet looks, and a
// reload lays it out again the same.
TEST(GameplayScreen, TheBulletRowGrowsWithTheLoadUpToItsRoom) {
  // Bombs are left out because their row is hidden, and endless weapons because their load is not
  // counted.
  const int six = FirstIndex([](const WeaponRecord& w) {
    return w.TypeIs == WeaponType::Weapon && !w.InfintBullets && !w.IsBomb && w.TotalBullets == 6;
  });
  const int largest = FirstIndex([](const WeaponRecord& w) {
    return w.TypeIs == WeaponType::Weapon && !w.InfintBullets && w.TotalBullets == Catalogue().LargestGunLoad();
  });
  ASSERT_GE(six, 0) << "the catalogue has a six-round gun";
  ASSERT_GE(largest, 0);
  const std::string row_path = "Gameplay/Controls/BulletsBase/Bullets";
  auto row_of = [&](Gameplay& g) { return g.At(row_path).GetComponent<engine::RectTransform>()->rect; };
  auto icon_of = [&](Gameplay& g, int i) {
    return g.At(row_path + "/Bullet" + std::to_string(i)).GetComponent<engine::RectTransform>()->rect;
  };

  // Two apps run side by side, each in its own world, so the layouts can be compared directly.
  Gameplay full(largest);
  Gameplay revolver(six);
  const engine::Rect room = row_of(full);
  const engine::Rect small = row_of(revolver);
  // Laying out the largest load in the width it already has must give that same width back, which
  // shows the row takes up all of its room.
  EXPECT_FLOAT_EQ(room.width, BulletRowFor(Catalogue().LargestGunLoad(), room.width).row_width);
  EXPECT_LT(small.width, room.width / 2) << "six rounds take a short row";
  EXPECT_GT(icon_of(revolver, 0).width, icon_of(full, 0).width) << "with room to spare each icon is larger";
  EXPECT_LE(icon_of(revolver, 0).width, icon_of(revolver, 0).height) << "but no wider than a bullet is tall";

  // A copy taken before any shot, so that the layout after the reload can be compared with it
  // exactly.
  const engine::Rect sixth = icon_of(revolver, 5);
  // Each tap spends one round, and the reload dialogue comes up only once the sixth is gone. The
  // assertion after the loop makes sure its button is there to be tapped.
  for (int shot = 0; shot < 6; ++shot) revolver.Tap("Gameplay/Controls/FireButton");
  ASSERT_TRUE(revolver.Shown("Gameplay/ReloadDialogue"));
  revolver.Tap("Gameplay/ReloadDialogue/ReloadButton");
  EXPECT_EQ(revolver.BulletIcons(true), 6);
  EXPECT_FLOAT_EQ(row_of(revolver).width, small.width);
  EXPECT_EQ(icon_of(revolver, 5), sixth);
}

// ---- the controls reach what they are bound to

struct Binding {
  // Becomes the test's name, so it may hold only letters, digits and underscores and must be
  // unique in the table.
  const char* what;
  // A function rather than an index, so the catalogue is searched when the test runs and not while
  // the table is being built.
  std::function<int()> weapon;
  std::function<void(Gameplay&)> act;
  std::function<void(Gameplay&)> check;
};

// GoogleTest finds this by argument lookup and prints the binding's name in messages instead of
// its raw bytes.
void PrintTo(const Binding& b, std::ostream* os) { *os << b.what; }

class Bindings : public testing::TestWithParam<Binding> {};

TEST_P(Bindings, ReachTheirOperation) {
  const Binding& b = GetParam();
  const int weapon = b.weapon();
  // A weapon missing from the catalogue shows up here as -1 and stops the test before that value
  // is stored as a selection.
  ASSERT_GE(weapon, 0);
  Gameplay g(weapon);
  // A failed ASSERT inside act returns only from act, so check still runs afterwards and may add
  // failures that follow from the first.
  b.act(g);
  b.check(g);
}

// Single shot is required as well as six rounds, because the table relies on one press spending
// one round and on the mode being SingleShot until a toggle changes it.
int SixShooter() {
  return FirstIndex([](const WeaponRecord& w) {
    return w.TypeIs == WeaponType::Weapon && w.TotalBullets == 6 && w.shootingMode == ShootingMode::SingleShot;
  });
}
int Tazer() { return FirstOfKind(WeaponType::Tazer); }
int TimeBomb() { return FirstOfKind(WeaponType::TimeBomb); }

INSTANTIATE_TEST_SUITE_P(
    Controls, Bindings,
    testing::Values(
        Binding{"FireButtonPressFires", SixShooter,
                [](Gameplay& g) {
                  // Only the press is sent, with no release, which shows that the shot is fired on
                  // the way down.
                  g.Do("Gameplay/Controls/FireButton", [](GameObject& o) { engine::Input::PointerDown(o); });
                },
                [](Gameplay& g) {
                  // One of six rounds is spent, and the icon that goes out is the last, Bullet5,
                  // not the first.
                  EXPECT_EQ(g.Weapon().BulletsLeft(), 5);
                  EXPECT_FALSE(g.Shown("Gameplay/Controls/BulletsBase/Bullets/Bullet5"));
                }},
        Binding{"ModeTogglePicksItsMode", SixShooter, [](Gameplay& g) { g.Tap("Gameplay/Controls/Modes/Auto"); },
                [](Gameplay& g) {
                  // The modes exclude one another: choosing Auto has to clear Single, which was on
                  // at the start.
                  EXPECT_EQ(g.Manager().shootingMode, ShootingMode::Auto);
                  EXPECT_FALSE(g.At("Gameplay/Controls/Modes/Single").GetComponent<engine::Toggle>()->IsOn());
                }},
        Binding{"ShakeSwitchTurnsShakingOff", SixShooter,
                [](Gameplay& g) { g.Tap("Gameplay/Controls/Modes/Shake/ShakeSwitch"); },
                [](Gameplay& g) {
                  EXPECT_FALSE(g.Manager().IsShakeOn);
                  EXPECT_EQ(g.Manager().shootingMode, ShootingMode::SingleShot);  // the mode is another matter
                }},
        Binding{"ReloadButtonReloads", SixShooter,
                [](Gameplay& g) {
                  for (int i = 0; i < 6; ++i) g.Tap("Gameplay/Controls/FireButton");
                  ASSERT_TRUE(g.Shown("Gameplay/ReloadDialogue"));
                  g.Tap("Gameplay/ReloadDialogue/ReloadButton");
                },
                [](Gameplay& g) {
                  EXPECT_FALSE(g.Shown("Gameplay/ReloadDialogue"));
                  EXPECT_EQ(g.Weapon().BulletsLeft(), 6);
                  EXPECT_EQ(g.BulletIcons(true), 6);
                }},
        Binding{"HomeButtonReloadsHome", SixShooter, [](Gameplay& g) { g.Tap("Gameplay/Controls/HomeButton"); },
                [](Gameplay& g) {
                  EXPECT_EQ(g.world.Prefs().GetInt("HomeCount"), 1);
                  // Startup, Home, and Home once more after the button make three loads.
                  EXPECT_EQ(g.world.SceneLoads(), 3);
                  EXPECT_EQ(g.world.ActiveSceneName(), "Home");
                }},
        Binding{"RainSwitchTurnsTheFilterOn", SixShooter,
                [](Gameplay& g) { g.Tap("Gameplay/Controls/ScenePanel/Weather/Drawer/Rain"); },
                [](Gameplay& g) {
                  // The rain filter alone comes on, and the switch's Line object is hidden while
                  // it is.
                  EXPECT_TRUE(g.At("GunCamera").GetComponent<device::RainFilter>()->Enabled());
                  EXPECT_FALSE(g.At("GunCamera").GetComponent<device::SnowFilter>()->Enabled());
                  EXPECT_FALSE(g.Shown("Gameplay/Controls/ScenePanel/Weather/Drawer/Rain/Line"));
                }},
        Binding{"InfoButtonNamesTheWeapon", SixShooter, [](Gameplay& g) { g.Tap("Gameplay/Controls/ScenePanel/Info"); },
                [](Gameplay& g) {
                  EXPECT_TRUE(g.Shown("Gameplay/InfoDialogue"));
                  EXPECT_EQ(g.At("Gameplay/InfoDialogue/Title").GetComponent<engine::Text>()->Value(),
                            Catalogue().weapons[static_cast<size_t>(SixShooter())].Name);
                }},
        Binding{"TorchSwitchAsksForThePermission", SixShooter,
                [](Gameplay& g) { g.Tap("Gameplay/Controls/ScenePanel/Torch"); },
                [](Gameplay& g) { EXPECT_TRUE(g.Shown("GameConfigurations/Permission/PermissionPanelFlash")); }},
        Binding{"PermissionRefusalIsStored", SixShooter,
                [](Gameplay& g) {
                  // The panel has to be opened by the torch switch first; only then is its refuse
                  // button there to be tapped.
                  g.Tap("Gameplay/Controls/ScenePanel/Torch");
                  g.Tap("GameConfigurations/Permission/PermissionPanelFlash/RefuseButton");
                },
                [](Gameplay& g) {
                  EXPECT_EQ(g.world.Prefs().GetInt("FlashPermission"), 9);
                  EXPECT_FALSE(g.Shown("GameConfigurations/Permission/PermissionPanelFlash"));
                }},
        Binding{"SliderColoursTheTazer", Tazer,
                [](Gameplay& g) {
                  // The slider is set directly to a value instead of being dragged, in a single
                  // frame.
                  g.Do("Gameplay/Controls/ColorSlider", [](GameObject& o) { engine::Input::SetSlider(o, 300); });
                },
                [](Gameplay& g) {
                  EXPECT_EQ(g.Manager().FlashValue_, 300);
                  // The first component is expected to be below zero, so limiting the colour to
                  // the usual range would make this fail.
                  EXPECT_EQ(g.Weapon().ColorFlash, (engine::Color{-205, 0, 255, 1}));
                }},
        Binding{"BombPlusCountsUp", TimeBomb, [](Gameplay& g) { g.Tap("Weapon(Clone)/Plus"); },
                [](Gameplay& g) {
                  EXPECT_EQ(g.Weapon().TimerValue,
                            Catalogue().weapons[static_cast<size_t>(TimeBomb())].TimeBomb->TimerValue + 1);
                }},
        Binding{"ShotSoundsGoAwayOnceOver", SixShooter,
                [](Gameplay& g) {
                  g.Tap("Gameplay/Controls/FireButton");
                  // Confirms that the sound object existed; otherwise the later check for its
                  // absence would pass even if no sound had been made.
                  ASSERT_NE(g.world.Find("OneShotSound(Clone)"), nullptr);
                  g.Frames(60);
                },
                [](Gameplay& g) { EXPECT_EQ(g.world.Find("OneShotSound(Clone)"), nullptr); }},
        Binding{"MuzzleFlashGoesOutWithItsAnimation", SixShooter,
                [](Gameplay& g) {
                  // A press alone costs one frame, about 0.017 seconds, so the flash is still lit
                  // when it is looked at. The ten frames after it, about 0.17 seconds, outlast the
                  // clip.
                  g.Do("Gameplay/Controls/FireButton", [](GameObject& o) { engine::Input::PointerDown(o); });
                  ASSERT_TRUE(g.Shown("Weapon(Clone)/Muzzle"));
                  g.Frames(10);
                },
                [](Gameplay& g) {
                  EXPECT_FALSE(g.Shown("Weapon(Clone)/Muzzle"));
                  EXPECT_TRUE(g.Shown("Weapon(Clone)/Smoke"));  // the weapon's own ten seconds
                }}),
    [](const testing::TestParamInfo<Binding>& info) { return std::string(info.param.what); });

// ---- the screen opens as the catalogue and the store say

TEST(GameplayScreen, OpensInTheSelectedWeaponsModeAndSkin) {
  // The weapon must differ from the defaults to prove anything: a mode other than single shot, and
  // a second skin for index 1 to select.
  const int weapon = FirstIndex([](const WeaponRecord& w) {
    return w.TypeIs == WeaponType::Weapon && !w.IsBomb && w.shootingMode != ShootingMode::SingleShot &&
           w.Skins.size() > 1;
  });
  ASSERT_GE(weapon, 0);
  const WeaponRecord& r = Catalogue().weapons[static_cast<size_t>(weapon)];
  Gameplay g(weapon, 1);
  EXPECT_EQ(g.Manager().shootingMode, r.shootingMode);
  const std::map<ShootingMode, std::string> toggles = {{ShootingMode::SingleShot, "Single"},
                                                       {ShootingMode::BrustShot, "Burst"},
                                                       {ShootingMode::Auto, "Auto"},
                                                       {ShootingMode::ShakeToFire, "Shake"}};
  // Every toggle is compared, so the right one being on is not enough: the others must be off.
  for (const auto& [mode, name] : toggles)
    EXPECT_EQ(g.At("Gameplay/Controls/Modes/" + name).GetComponent<engine::Toggle>()->IsOn(), mode == r.shootingMode)
        << name;
  EXPECT_EQ(g.Weapon().meshRenderer->Materials().at(0), scenes::SkinMaterial(r.Skins[1]));
}

TEST(GameplayScreen, HomeOpenedOnItsOwnMakesTheConfigurationObject) {
  engine::World world;
  sim::SimPlatform platform(world);
  // Home is registered with its plain builder here, unlike in Gameplay, so it opens on the main
  // menu. No startup scene has run before it.
  world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
  world.Launch(scenes::kHomeScene);
  world.Frame(1.0 / 60);
  ASSERT_NE(world.Find("GameConfigurations/ButtonSound"), nullptr);
  // It opens on the main menu, which closes the loading screen.
  EXPECT_TRUE(world.Find("HomeScreen")->ActiveInTree());
  // The gameplay screen is built along with Home but stays inactive until it is chosen.
  EXPECT_FALSE(world.Find("Gameplay")->ActiveInTree());
  // The loading screen is checked only after this second frame.
  world.Frame(1.0 / 60);
  EXPECT_FALSE(world.Find("GameConfigurations/LoadingScreen")->ActiveSelf());
}

TEST(GameplayScreen, StartupHandsOverToHomeAfterOneFrame) {
  engine::World world;
  sim::SimPlatform platform(world);
  world.RegisterScene(std::string(scenes::kStartupScene), scenes::BuildShellAndHome);
  world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
  world.Launch(scenes::kStartupScene);
  // Launching alone does not move on; the handover needs a frame to run.
  EXPECT_EQ(world.ActiveSceneName(), "Startup");
  // The configuration object is the first thing the app makes.
  ASSERT_FALSE(world.Roots().empty());
  // The assertion above guards this call, since front on an empty list is undefined.
  EXPECT_EQ(world.Roots().front()->Name(), "GameConfigurations");
  EXPECT_TRUE(world.Find("GameConfigurations/LoadingScreen")->ActiveInTree());
  world.Frame(1.0 / 60);
  EXPECT_EQ(world.ActiveSceneName(), "Home");
  // The configuration object, with its permission panel, has to be present after the change of
  // scene too.
  EXPECT_NE(world.Find("GameConfigurations/Permission/PermissionPanelFlash/OkButton"), nullptr);
}

// ---- docs/scenes.md: every path it lists is there

// The paths of the tables' first column, by the weapon kind whose section
// lists them (none: every visit).
std::map<std::string, std::vector<std::string>> DocumentedPaths() {
  // The source directory comes from the build as a macro. If the file cannot be opened the loop
  // never runs and the result is empty, which the callers' assertions on the sections then report.
  std::ifstream in(std::filesystem::path(ARMORY_SOURCE_DIR) / "docs/scenes.md");
  std::map<std::string, std::vector<std::string>> paths;
  std::string section = "none", line;
  bool in_paths = false;
  while (std::getline(in, line)) {
    // Reading is on from the Paths heading until the next second-level heading. A third-level
    // heading does not match this test, as its third character is a hash and not a space.
    if (line.starts_with("## ")) in_paths = line == "## Paths";
    if (!in_paths) continue;
    if (line.starts_with("### ")) {
      // A heading that is not recognised returns to "none", so the rows under it are expected on
      // every visit.
      section = line == "### With a gun"         ? "gun"
                : line == "### With a grenade"   ? "grenade"
                : line == "### With a tazer"     ? "tazer"
                : line == "### With a time bomb" ? "bomb"
                : line.starts_with("### The splash") || line.starts_with("### The ads test panel") ? "splash"
                                                 : "none";
      continue;
    }
    if (!line.starts_with("| `")) continue;
    // A path starts at index 3, after the bar, the space and the opening quote. For
    // Gameplay/Controls, 17 characters long, the closing quote is at 20 and substr takes 20 - 3 =
    // 17. Rows without a closing quote are passed over.
    const size_t end = line.find('`', 3);
    if (end != std::string::npos) paths[section].push_back(line.substr(3, end - 3));
  }
  return paths;
}

TEST(ScenesDoc, ListsOnlyPathsThatExist) {
  const auto paths = DocumentedPaths();
  // The count is tested first because at would throw on a missing section. The minimum keeps a
  // change of the document's format from leaving nothing to check and passing.
  ASSERT_GT(paths.count("none") ? paths.at("none").size() : 0, 40u);
  for (const auto& [section, kind] : std::map<std::string, WeaponType>{
           {"gun", WeaponType::Weapon}, {"tazer", WeaponType::Tazer}, {"bomb", WeaponType::TimeBomb}}) {
    ASSERT_TRUE(paths.count(section)) << section;
    // One visit per kind; the common paths are looked for in each of them, the section's own only
    // in its kind.
    Gameplay g(FirstOfKind(kind));
    for (const std::string& path : paths.at("none")) EXPECT_NE(g.world.Find(path), nullptr) << path;
    for (const std::string& path : paths.at(section)) EXPECT_NE(g.world.Find(path), nullptr) << section << ": " << path;
  }
  ASSERT_TRUE(paths.count("grenade"));
  // The grenade is picked by its type field, while the other three sections are picked by TypeIs.
  Gameplay grenade(FirstIndex([](const WeaponRecord& w) { return w.type == WeaponTypes::Grenade; }));
  for (const std::string& path : paths.at("grenade")) EXPECT_NE(grenade.world.Find(path), nullptr) << path;
}

// The first scenes' paths, the ads test panel's among them, are each in one
// of them: the splash (over the shell), the ads test's start, its scene,
// MainScene.
TEST(ScenesDoc, ListsOnlyFirstScenePathsThatExist) {
  const auto paths = DocumentedPaths();
  ASSERT_TRUE(paths.count("splash"));
  ASSERT_GE(paths.at("splash").size(), 9u);
  // Held by pointer so that a world stays where it is while the vector grows.
  std::vector<std::unique_ptr<engine::World>> worlds;
  // The explicit function pointer type lets the lambda, which captures nothing, stand in one list
  // with the named builders. The splash shares a world with the shell, which is built first.
  for (auto build : std::vector<void (*)(engine::World&)>{
           [](engine::World& w) {
             scenes::BuildShell(w);
             scenes::BuildSplashScreen(w);
           },
           scenes::BuildAdsTestStart, scenes::BuildAdsTestingScene, scenes::BuildMainScene}) {
    worlds.push_back(std::make_unique<engine::World>());
    // The scenes are only built, never launched or stepped, so a path counts only if the builder
    // itself makes it.
    build(*worlds.back());
  }
  for (const std::string& path : paths.at("splash")) {
    bool found = false;
    // One world that has the path is enough; the document does not say which.
    for (const auto& world : worlds) found |= world->Find(path) != nullptr;
    EXPECT_TRUE(found) << path;
  }
}

// A control added to the panel without its row would be a control no
// scenario knows how to reach.
TEST(ScenesDoc, ListsEveryControlAndTextOfTheAdsTestPanel) {
  // The check runs the opposite way from the one before: from the objects that exist to the rows
  // that should name them.
  const auto paths = DocumentedPaths();
  const std::vector<std::string>& documented = paths.at("splash");
  engine::World world;
  scenes::BuildAdsTestingScene(world);
  std::vector<std::string> missing;
  // A std::function taken by reference, because the lambda has to call itself for the children.
  const std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& object) {
    // A button's caption and a group's caption are told once for all.
    const bool caption = object.Name() == "Text" || object.Name() == "Caption";
    // The caption exception covers texts only; a button must be listed whatever its name. The
    // comparison is on the full path, so a row has to spell it exactly as Path gives it.
    if ((object.GetComponent<engine::Button>() || (object.GetComponent<engine::Text>() && !caption)) &&
        std::find(documented.begin(), documented.end(), object.Path()) == documented.end())
      missing.push_back(object.Path());
    for (const auto& child : object.Children()) visit(*child);
  };
  // The walk starts at the panel's root and includes it; objects outside that tree are not looked
  // at.
  visit(*world.Find("AdsTesting"));
  // The paths are gathered first and compared once, so a failure lists all the missing rows
  // together.
  EXPECT_THAT(missing, testing::IsEmpty());
}

}  // namespace
