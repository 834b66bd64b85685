#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/screens/gameplay_scene.h"
#include "game/screens/startup_scene.h"
#include "game/screens/weapon_catalogue.h"
#include "platform/desktop/player/viewport.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/engine/widgets.h"
#include "platform/sim/frame_driver.h"
#include "platform/sim/sim_platform.h"

namespace {

using engine::Color;
using engine::GameObject;

constexpr int kWidth = desktop::kScreenshotWidth, kHeight = desktop::kScreenshotHeight;

// A gun fired one shot a tap: the first of the catalogue with a few bullets.
int SingleShotGun() {
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i].TypeIs == WeaponType::Weapon && weapons[i].TotalBullets >= 3 && !weapons[i].InfintBullets &&
        weapons[i].shootingMode == ShootingMode::SingleShot)
      return static_cast<int>(i);
  return -1;
}

// The app from its first scene to the gameplay screen of a gun, on the
// simulated phone, drawn as a screenshot is.
class GunScreen {
 public:
  explicit GunScreen(int gun) : platform_(world), driver_(world), record(scenes::BuiltInCatalogue().weapons[gun]) {
    world.RegisterScene(std::string(scenes::kStartupScene), [](engine::World& w) { scenes::BuildStartup(w); });
    world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
    world.Prefs().SetInt("SelectedWeapon", gun);
    world.Launch(scenes::kStartupScene);
    driver_.RunUntil(
        [&] {
          const GameObject* loading = world.Find("GameConfigurations/LoadingScreen");
          return world.ActiveSceneName() == scenes::kHomeScene && !world.StartsPending() && loading &&
                 !loading->ActiveInTree();
        },
        5);
  }

  void Frame() { driver_.Step(); }
  void Wait(double seconds) { driver_.RunFor(seconds); }
  // A tap on the fire button: pressed in one frame, released in the next.
  // Returns the game time of the shot.
  double Fire() {
    GameObject* fire = world.Find("Gameplay/Controls/FireButton");
    world.Post([fire] { engine::Input::PointerDown(*fire); });
    Frame();
    const double shot = world.Time();
    world.Post([fire] { engine::Input::PointerUp(*fire); });
    Frame();
    return shot;
  }

  desktop::Canvas Render() {
    desktop::Canvas canvas(kWidth, kHeight);
    desktop::SceneRenderer(desktop::ArtLibrary::BuiltIn(), nullptr).Render(world, canvas);
    return canvas;
  }

  // Where a point of the reference frame lands on the canvas.
  static std::pair<int, int> ToCanvas(float x, float y) {
    const desktop::Viewport view = desktop::FitReference(kWidth, kHeight);
    return {view.x + static_cast<int>(x * view.scale), view.y + static_cast<int>(y * view.scale)};
  }
  static Color At(const desktop::Canvas& canvas, float reference_x, float reference_y) {
    const auto [x, y] = ToCanvas(reference_x, reference_y);
    return canvas.At(x, y);
  }
  std::pair<float, float> CentreOf(const std::string& path) const {
    const engine::Rect r = world.Find(path)->GetComponent<engine::RectTransform>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  engine::World world;

 private:
  sim::SimPlatform platform_;
  sim::FrameDriver driver_;

 public:
  const scenes::WeaponRecord& record;
};

float Distance(Color a, Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
}

// The flash drawn opaque over the background: the picture is white, so the
// pixel is the flash colour itself, clamped.
Color Flashed(Color c) {
  auto clamp = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
  return {clamp(c.r), clamp(c.g), clamp(c.b), 1};
}

TEST(RenderGameplay, TheFlashCoversTheScreenFromATenthToThreeTwentiethsOfASecondAfterAShot) {
  const int gun = SingleShotGun();
  ASSERT_GE(gun, 0) << "the catalogue has a single-shot gun";
  GunScreen screen(gun);
  ASSERT_FALSE(screen.world.Find("GameConfigurations/LoadingScreen")->ActiveInTree());
  // Right of the weapon, below the panel's column, above the mode toggles:
  // nothing but the background and the flash.
  constexpr float kX = 1000, kY = 1100;
  const Color background = GunScreen::At(screen.Render(), kX, kY);
  const Color flash = Flashed(screen.record.ColorFlash);
  ASSERT_GT(Distance(background, flash), 0.1f) << "the background must not look like the flash";

  const double shot = screen.Fire();
  int flashed_frames = 0;
  for (int frame = 0; frame < 30; ++frame, screen.Frame()) {
    const double after = screen.world.Time() - shot;
    const Color seen = GunScreen::At(screen.Render(), kX, kY);
    const bool is_flash = Distance(seen, flash) < 0.02f;
    flashed_frames += is_flash;
    // A frame of slack at each end: a wait ends in the first frame at or
    // past its time.
    if (after >= 0.1 + 1.0 / 60 && after < 0.15) {
      EXPECT_TRUE(is_flash) << after << " s after the shot";
    } else if (after < 0.1 - 1e-6 || after >= 0.15 + 1.0 / 60) {
      EXPECT_LT(Distance(seen, background), 0.02f) << after << " s after the shot: the background again";
    }
  }
  EXPECT_GE(flashed_frames, 2);
  EXPECT_LE(flashed_frames, 4);
}

TEST(RenderGameplay, TheBulletIconsGoOutOneByOne) {
  const int gun = SingleShotGun();
  ASSERT_GE(gun, 0);
  GunScreen screen(gun);
  const int load = screen.record.TotalBullets;
  std::vector<std::pair<float, float>> centres;
  for (int i = 0; i < load; ++i)
    centres.push_back(screen.CentreOf("Gameplay/Controls/BulletsBase/Bullets/Bullet" + std::to_string(i)));
  auto icons = [&] {
    const desktop::Canvas canvas = screen.Render();
    std::vector<Color> out;
    for (const auto& [x, y] : centres) out.push_back(GunScreen::At(canvas, x, y));
    return out;
  };
  const std::vector<Color> full = icons();
  for (int i = 1; i < load; ++i) EXPECT_LT(Distance(full[i], full[0]), 0.02f) << "icon " << i << " looks like icon 0";

  for (int shot = 1; shot <= load; ++shot) {
    screen.Fire();
    screen.Wait(0.3);  // past the flash
    const std::vector<Color> now = icons();
    // The manager takes the last icon still shown.
    for (int i = 0; i < load; ++i) {
      const bool gone = i >= load - shot;
      if (gone) {
        EXPECT_GT(Distance(now[i], full[i]), 0.1f) << "icon " << i << " after shot " << shot;
      } else {
        EXPECT_LT(Distance(now[i], full[i]), 0.02f) << "icon " << i << " after shot " << shot;
      }
    }
  }
}

// The player keeps one renderer, and with it the pictures it drew last
// frame; what it shows must be what a renderer new to the screen draws, as
// the weapon kicks, the muzzle flashes, the smoke rises and the screen
// flashes.
TEST(RenderGameplay, AKeptRendererDrawsWhatAFreshOneDraws) {
  const int gun = SingleShotGun();
  ASSERT_GE(gun, 0);
  GunScreen screen(gun);
  const desktop::SceneRenderer kept(desktop::ArtLibrary::BuiltIn(), nullptr);
  desktop::Canvas canvas(kWidth, kHeight);
  kept.Render(screen.world, canvas);
  screen.Fire();
  for (int frame = 0; frame < 20; ++frame, screen.Frame()) {
    kept.Render(screen.world, canvas);
    ASSERT_TRUE(canvas.Pixels() == screen.Render().Pixels()) << "frame " << frame << " after the shot";
  }
}

TEST(RenderGameplay, TheWeatherSwitchesShowOnlyWhileTheirDrawerIsOpen) {
  GunScreen screen(SingleShotGun());
  screen.Wait(0.5);  // the drawer's closing clip played at the start is over
  const auto [x, y] = screen.CentreOf("Gameplay/Controls/ScenePanel/Weather/Drawer/Rain");
  // Where the icon is: only the background while the drawer is shut.
  const Color shut = GunScreen::At(screen.Render(), x, y);
  GameObject* effects = screen.world.Find("Gameplay/Controls/ScenePanel/Weather/EffectsButton");
  screen.world.Post([effects] { engine::Input::Click(*effects); });
  screen.Wait(0.5);
  const desktop::Canvas open = screen.Render();
  EXPECT_GT(Distance(GunScreen::At(open, x, y), shut), 0.1f) << "the rain switch is drawn once open";
  screen.world.Post([effects] { engine::Input::Click(*effects); });
  screen.Wait(0.5);
  EXPECT_LT(Distance(GunScreen::At(screen.Render(), x, y), shut), 0.02f) << "and gone again once shut";
}

}  // namespace
