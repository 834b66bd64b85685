#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/game_scene_manager.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "support/scene_fixture.h"

namespace {

using scene_test::ConfigRig;
using scene_test::PanelRig;
using scene_test::Phone;

constexpr double kFrame = 1.0 / 60;

// A weapon of two bullets that says "reload" when reloaded.
engine::Template TwoShotWeapon(WeaponType type) {
  return {"Weapon", [type](engine::GameObject& root) {
            auto& weapon = root.AddComponent<Weapon2DScript>();
            weapon.TypeIs = type;
            weapon.TotalBullets = 2;
            weapon.FireSound = {"shot", 0.1f};
            weapon.ReloadSound = {"reload", 0.1f};
            weapon.AudioSourceObj = {"Sound", [](engine::GameObject& s) { s.AddComponent<engine::AudioSource>(); }};
          }};
}

// The gameplay screen: the manager with its reload dialogue and bullet row,
// and the switch panel bound to it.
struct ReloadScene {
  explicit ReloadScene(WeaponType type) {
    phone.world.RegisterScene("Home", [this, type](engine::World& w) {
      engine::GameObject& screen = w.CreateObject("Gameplay");
      manager = &screen.AddComponent<WeaponManagerScript>();
      manager->AllWeapons.push_back({"Pistol", "Two shots.", TwoShotWeapon(type), {}});
      dialogue = &w.CreateObject("ReloadDialogue", &screen);
      dialogue->SetActive(false);
      manager->ReloadDialogue = dialogue;
      for (const char* name : {"Bullet0", "Bullet1"}) manager->Bullets.push_back(&w.CreateObject(name, &screen));
      panel = scene_test::MakePanel(w, &screen);
      panel.panel->weaponManagerScript = manager;
    });
    config = scene_test::MakeConfig(phone.world);
    phone.world.Launch("Home");
    engine::test::RunFrames(phone.world, 2);  // the manager makes the weapon, which then starts
  }
  Weapon2DScript& Weapon() const { return *manager->SelectedWeapon; }
  int Reloads() const {
    int n = 0;
    for (const auto& e : phone.trace.OfType("sound")) n += e["clip"] == "reload";
    return n;
  }

  Phone phone;
  ConfigRig config;
  PanelRig panel;
  WeaponManagerScript* manager = nullptr;
  engine::GameObject* dialogue = nullptr;
};

TEST(GameSceneReloadTest, SwitchingInfiniteReloadWhileTheDialogueIsOpenReloadsAndClosesIt) {
  ReloadScene scene(WeaponType::Weapon);
  ASSERT_TRUE(scene.manager->SelectedWeapon);
  scene.manager->OnPointerDown();
  scene.manager->OnPointerDown();
  ASSERT_EQ(scene.Weapon().BulletsLeft(), 0);
  ASSERT_TRUE(scene.dialogue->ActiveSelf());

  scene.panel.panel->ReloadButton();

  EXPECT_EQ(scene.phone.world.Prefs().GetInt("InfiniteReload"), 1);
  EXPECT_FALSE(scene.panel.reload_line->ActiveSelf());
  EXPECT_TRUE(scene.Weapon().InfnitReload);
  EXPECT_EQ(scene.Weapon().BulletsLeft(), 2);
  EXPECT_FALSE(scene.dialogue->ActiveSelf());
  EXPECT_EQ(scene.Reloads(), 1);

  // Now the weapon reloads itself at its last bullet.
  scene.manager->OnPointerDown();
  scene.manager->OnPointerDown();
  EXPECT_EQ(scene.Weapon().BulletsLeft(), 2);
  EXPECT_FALSE(scene.dialogue->ActiveSelf());
}

TEST(GameSceneReloadTest, SwitchingInfiniteReloadOffAlsoReloads) {
  ReloadScene scene(WeaponType::Weapon);
  scene.panel.panel->ReloadButton();
  scene.manager->OnPointerDown();

  scene.panel.panel->ReloadButton();

  EXPECT_EQ(scene.phone.world.Prefs().GetInt("InfiniteReload"), 0);
  EXPECT_TRUE(scene.panel.reload_line->ActiveSelf());
  EXPECT_FALSE(scene.Weapon().InfnitReload);
  EXPECT_EQ(scene.Weapon().BulletsLeft(), 2);
  EXPECT_EQ(scene.Reloads(), 2);
}

TEST(GameSceneReloadTest, WithATimeBombOnlyTheSwitchAndItsLineChange) {
  ReloadScene scene(WeaponType::TimeBomb);
  ASSERT_TRUE(scene.manager->SelectedWeapon);
  scene.dialogue->SetActive(true);

  scene.panel.panel->ReloadButton();
  scene.phone.world.Frame(kFrame);

  EXPECT_EQ(scene.phone.world.Prefs().GetInt("InfiniteReload"), 1);
  EXPECT_FALSE(scene.panel.reload_line->ActiveSelf());
  EXPECT_EQ(scene.Reloads(), 0);
  EXPECT_TRUE(scene.dialogue->ActiveSelf());
}

}  // namespace
