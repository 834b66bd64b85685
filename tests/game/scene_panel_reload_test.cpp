/*
 * Checks what the infinite-reload switch does to the weapon on screen: its bullets, the reload
 * dialogue, the reload sound, the stored setting and the line on the switch. The tests fire
 * through the weapon manager and press the switch through the panel; the two meet in the manager's
 * selected weapon. An ordinary weapon is reloaded whichever way the switch goes, a time bomb is
 * not.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/game_scene_manager.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "support/app_screens.h"

namespace {

using screen_test::Gameplay;

constexpr double kFrame = 1.0 / 60;

// The gameplay screen with a weapon of two bullets, past the weapon's start:
// the manager with its reload dialogue and bullet row, and the switch panel
// bound to it.
struct ReloadScene {
  // Setup is static because it runs before any member exists, to build g. The three pointers refer
  // to objects inside g and are good only as long as it is.
  explicit ReloadScene(WeaponType type) : g(Setup(type)) {
    g.Launch();
    manager = &g.Manager();
    panel = &g.Panel();
    dialogue = &g.Dialogue();
  }
  static screen_test::ScreenSetup Setup(WeaponType type) {
    screen_test::WeaponSetup weapon;
    weapon.name = "Pistol";
    weapon.type = type;
    weapon.total_bullets = 2;
    screen_test::ScreenSetup setup;
    setup.weapons = {weapon};
    return setup;
  }
  Weapon2DScript& Weapon() const { return *manager->SelectedWeapon; }
  // The line marks the switch as off: it shows while InfiniteReload is 0.
  bool ReloadLineShown() const { return g.Shown(screen_test::kReloadLine); }
  int Reloads() const { return g.Heard(screen_test::kReloadClip); }

  Gameplay g;
  WeaponManagerScript* manager = nullptr;
  GameSceneManager* panel = nullptr;
  engine::GameObject* dialogue = nullptr;
};

TEST(GameSceneReloadTest, SwitchingInfiniteReloadWhileTheDialogueIsOpenReloadsAndClosesIt) {
  ReloadScene scene(WeaponType::Weapon);
  ASSERT_TRUE(scene.manager->SelectedWeapon);
  scene.manager->OnPointerDown();
  scene.manager->OnPointerDown();
  // Two shots use up both bullets, and running out is what opens the dialogue.
  ASSERT_EQ(scene.Weapon().BulletsLeft(), 0);
  ASSERT_TRUE(scene.dialogue->ActiveSelf());

  scene.panel->ReloadButton();

  EXPECT_EQ(scene.g.world.Prefs().GetInt("InfiniteReload"), 1);
  EXPECT_FALSE(scene.ReloadLineShown());
  EXPECT_TRUE(scene.Weapon().InfnitReload);
  EXPECT_EQ(scene.Weapon().BulletsLeft(), 2);
  EXPECT_FALSE(scene.dialogue->ActiveSelf());
  EXPECT_EQ(scene.Reloads(), 1);

  // Now the weapon reloads itself at its last bullet.
  scene.manager->OnPointerDown();
  scene.manager->OnPointerDown();
  // Without infinite reload these two shots would leave 0 and open the dialogue again. The count
  // goes 2, 1, 0 and straight back to 2.
  EXPECT_EQ(scene.Weapon().BulletsLeft(), 2);
  EXPECT_FALSE(scene.dialogue->ActiveSelf());
}

TEST(GameSceneReloadTest, SwitchingInfiniteReloadOffAlsoReloads) {
  ReloadScene scene(WeaponType::Weapon);
  scene.panel->ReloadButton();
  // One bullet is spent so that the refill can be seen, 1 back to 2. The two reload sounds at the
  // end belong to the two presses, since the magazine never runs empty.
  scene.manager->OnPointerDown();

  scene.panel->ReloadButton();

  EXPECT_EQ(scene.g.world.Prefs().GetInt("InfiniteReload"), 0);
  EXPECT_TRUE(scene.ReloadLineShown());
  EXPECT_FALSE(scene.Weapon().InfnitReload);
  EXPECT_EQ(scene.Weapon().BulletsLeft(), 2);
  EXPECT_EQ(scene.Reloads(), 2);
}

TEST(GameSceneReloadTest, WithATimeBombOnlyTheSwitchAndItsLineChange) {
  ReloadScene scene(WeaponType::TimeBomb);
  ASSERT_TRUE(scene.manager->SelectedWeapon);
  // Opened by hand, so that a press which wrongly closed it would be noticed.
  scene.dialogue->SetActive(true);

  scene.panel->ReloadButton();
  scene.g.world.Frame(kFrame);

  EXPECT_EQ(scene.g.world.Prefs().GetInt("InfiniteReload"), 1);
  EXPECT_FALSE(scene.ReloadLineShown());
  EXPECT_EQ(scene.Reloads(), 0);
  EXPECT_TRUE(scene.dialogue->ActiveSelf());
}

}  // namespace
