#pragma once

#include <string>

#include "game/content/weapon_catalogue.h"
#include "game/screens/home_scene.h"
#include "game/screens/startup_scene.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/engine/widgets.h"
#include "platform/sim/frame_driver.h"
#include "platform/sim/sim_platform.h"

namespace bench {

inline int FirstGun() {
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i].TypeIs == WeaponType::Weapon) return static_cast<int>(i);
  return 0;
}

// The app opened on the gameplay screen of the catalogue's first gun, with
// the loading screen gone.
class GunScreen {
 public:
  GunScreen() : platform_(world), driver_(world) {
    world.RegisterScene(std::string(scenes::kStartupScene), scenes::BuildShellAndHome);
    world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHomeOnGameplay(w); });
    world.Prefs().SetInt("SelectedWeapon", FirstGun());
    world.Launch(scenes::kStartupScene);
    driver_.RunUntil(
        [&] {
          const engine::GameObject* loading = world.Find("GameConfigurations/LoadingScreen");
          return world.ActiveSceneName() == scenes::kHomeScene && !world.StartsPending() && loading &&
                 !loading->ActiveInTree();
        },
        5);
  }
  // A shot, then a few frames: the muzzle flash, the smoke and the recoil
  // are all on screen.
  void Fire() {
    engine::GameObject* fire = world.Find("Gameplay/Controls/FireButton");
    world.Post([fire] { engine::Input::PointerDown(*fire); });
    driver_.Step();
    world.Post([fire] { engine::Input::PointerUp(*fire); });
    driver_.RunFor(0.03);
  }
  // The trigger held down on automatic fire, a magazine that reloads itself
  // when empty: the gun fires at its rate for as long as frames run.
  void HoldAutoFire() {
    auto* manager = world.FindObjectOfType<WeaponManagerScript>();
    manager->shootingMode = ShootingMode::Auto;
    if (Weapon2DScript* weapon = manager->SelectedWeapon.Get()) weapon->InfnitReload = true;
    engine::GameObject* fire = world.Find("Gameplay/Controls/FireButton");
    world.Post([fire] { engine::Input::PointerDown(*fire); });
    driver_.Step();
  }
  void Step() { driver_.Step(); }

  engine::World world;

 private:
  sim::SimPlatform platform_;
  sim::FrameDriver driver_;
};

}  // namespace bench
