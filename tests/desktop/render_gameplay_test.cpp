#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/layout_checks.h"
#include "game/content/weapon_catalogue.h"
#include "game/screens/home_scene.h"
#include "game/screens/startup_scene.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/sdk_manager.h"
#include "platform/device/ad_screen.h"
#include "platform/desktop/player/viewport.h"
#include "platform/desktop/render/ad_layer.h"
#include "platform/desktop/render/draw_order.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/render/text_renderer.h"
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
    world.RegisterScene(std::string(scenes::kStartupScene), scenes::BuildShellAndHome);
    world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHomeOnGameplay(w); });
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

namespace {

int FirstOfType(WeaponType type) {
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i].TypeIs == type) return static_cast<int>(i);
  return -1;
}

// Each weapon's art says where its muzzle is, or that it has none: a gun's
// point lies just past the end of its barrel (the flash's box, 200 wide in a
// body 840 wide, starts at the barrel's tip); a grenade and a time bomb have
// none.
TEST(RenderGameplay, EachWeaponsArtPlacesItsOwnMuzzle) {
  const desktop::ArtLibrary& art = desktop::ArtLibrary::BuiltIn();
  for (const scenes::WeaponRecord& record : scenes::BuiltInCatalogue().weapons) {
    const std::optional<desktop::PointF> muzzle = art.MuzzleOf(record.Picture);
    const bool has_none = record.TypeIs == WeaponType::TimeBomb || record.Name == "Frag Grenade";
    EXPECT_EQ(!muzzle, has_none) << record.Name;
    if (!muzzle || record.TypeIs != WeaponType::Weapon) continue;
    constexpr int kW = 840, kH = 780;
    desktop::Canvas body(kW, kH);
    body.Clear({0, 0, 0, 0});
    desktop::PictureDraw how;
    how.width = kW;
    how.height = kH;
    art.Draw(body, record.Picture, how);
    const int row = static_cast<int>(muzzle->y * kH);
    int tip = -1;  // the barrel's last inked pixel along the muzzle's row
    for (int dy = -3; dy <= 3; ++dy)
      for (int x = 0; x < kW; ++x)
        if (body.At(x, row + dy).a > 0.5f) tip = std::max(tip, x);
    const float flash_left = muzzle->x * kW - 100;
    EXPECT_NEAR(flash_left, tip, 12) << record.Name << ": the flash starts where the barrel ends";
  }
}

// The flash and the smoke of a weapon without a muzzle are not drawn at all,
// wherever the weapon's parts are shown. The grenade's own blast and smoke go
// by other names and lie where it bursts, so it is given a gun's two parts
// here, laid out as a gun's are.
TEST(RenderGameplay, AWeaponWithoutAMuzzleShowsNoFlashBesideIt) {
  int grenade = -1;
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i].Picture == "weapon_grenade") grenade = static_cast<int>(i);
  ASSERT_GE(grenade, 0);
  // One screen at a time: the app's single instances belong to one world.
  for (const int weapon : {grenade, SingleShotGun()}) {
    GunScreen screen(weapon);
    if (weapon == grenade) {
      GameObject* root = screen.world.Find("Weapon(Clone)");
      ASSERT_TRUE(root);
      ASSERT_FALSE(screen.world.Find("Weapon(Clone)/Muzzle")) << "a grenade has no muzzle flash of its own";
      struct Part {
        const char* name;
        std::string picture;
        engine::Rect rect;
      };
      for (const Part& p : {Part{"Muzzle", screen.record.MuzzlePicture, {640, 150, 200, 200}},
                            Part{"Smoke", "gun_smoke", {600, 60, 240, 240}}}) {
        GameObject& part = screen.world.CreateObject(p.name, root);
        part.AddComponent<engine::RectTransform>(p.rect);
        part.AddComponent<engine::Image>(p.picture, Color{});
        part.AddComponent<engine::ParticleSystem>();
        part.SetActive(false);
      }
    }
    GameObject* muzzle = screen.world.Find("Weapon(Clone)/Muzzle");
    GameObject* smoke = screen.world.Find("Weapon(Clone)/Smoke");
    ASSERT_TRUE(muzzle && smoke);
    const desktop::Canvas before = screen.Render();
    muzzle->SetActive(true);
    smoke->SetActive(true);
    if (weapon == grenade)
      EXPECT_TRUE(before.Pixels() == screen.Render().Pixels()) << "nothing beside the grenade";
    else
      EXPECT_FALSE(before.Pixels() == screen.Render().Pixels()) << "a gun's flash and smoke are drawn";
  }
}

// A throw as the player sees it: the grenade leaves the hand, its blast lights
// the middle of the screen, the hand stays empty until the weapon is ready
// and then holds the next one, drawn as the first was.
TEST(RenderGameplay, AThrownGrenadeBurstsInTheMiddleAndTheNextIsInTheHandWhenReady) {
  int grenade = -1;
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i].type == WeaponTypes::Grenade) grenade = static_cast<int>(i);
  ASSERT_GE(grenade, 0);
  GunScreen screen(grenade);
  GameObject* in_hand = screen.world.Find("Weapon(Clone)/Grenade");
  ASSERT_TRUE(in_hand);
  const desktop::Canvas before = screen.Render();
  in_hand->SetActive(false);
  const desktop::Canvas empty_hand = screen.Render();
  in_hand->SetActive(true);
  // The grenade's own pixels: where the empty hand looks different.
  std::vector<std::pair<int, int>> body;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Distance(before.At(x, y), empty_hand.At(x, y)) > 0.3f) body.push_back({x, y});
  ASSERT_GT(body.size(), 5000u) << "the grenade is drawn in the hand";
  // How much of the grenade is drawn where it was before the throw.
  auto in_hand_share = [&](const desktop::Canvas& now) {
    size_t same = 0;
    for (const auto& [x, y] : body) same += Distance(now.At(x, y), before.At(x, y)) < 0.05f;
    return static_cast<float>(same) / static_cast<float>(body.size());
  };
  const double shot = screen.Fire();
  auto at = [&](double seconds) {
    while (screen.world.Time() < shot + seconds) screen.Frame();
    return screen.Render();
  };

  const desktop::Canvas bursting = at(0.25);
  for (const auto& [x, y] : {std::pair{540.0f, 960.0f}, std::pair{340.0f, 800.0f}, std::pair{740.0f, 1000.0f}}) {
    const Color c = GunScreen::At(bursting, x, y);
    EXPECT_GT(c.r, 0.9f) << "the blast's fire at (" << x << ", " << y << ")";
    EXPECT_GT(c.r, c.b + 0.3f) << "at (" << x << ", " << y << ")";
  }
  const float ready = screen.record.FireRate;
  EXPECT_LT(in_hand_share(at(ready / 2)), 0.1f) << "the hand is empty while the grenade is not ready";
  EXPECT_GT(in_hand_share(at(ready)), 0.98f) << "the next grenade in the hand, as the first was";
}

// The drawer starts shut: the closing clip played as the screen opens never
// shows it, not even for a frame.
TEST(RenderGameplay, TheWeatherDrawerThatStartsShutIsNotDrawnOpen) {
  GunScreen screen(SingleShotGun());
  const auto* slide =
      screen.world.Find("Gameplay/Controls/ScenePanel/Weather/Drawer")->GetComponent<engine::Animation>();
  ASSERT_TRUE(slide->IsPlaying()) << "the closing clip is still playing as the screen shows";
  std::vector<desktop::Canvas> frames;
  while (slide->IsPlaying()) {
    frames.push_back(screen.Render());
    screen.Frame();
  }
  screen.Wait(0.2);
  const desktop::Canvas shut = screen.Render();
  for (const char* part : {"Rain", "Haze", "Snow"}) {
    const auto [x, y] = screen.CentreOf(std::string("Gameplay/Controls/ScenePanel/Weather/Drawer/") + part);
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_LT(Distance(GunScreen::At(frames[i], x, y), GunScreen::At(shut, x, y)), 0.02f)
          << part << " seen in frame " << i << " of the closing clip";
  }
}

// The focus switch zooms the camera on the weapon, and back.
TEST(RenderGameplay, TheFocusSwitchZoomsTheCameraOnTheWeapon) {
  GunScreen screen(FirstOfType(WeaponType::TimeBomb));
  // The bomb's dial is a pale face: how wide it is drawn along the row
  // through its middle (which the zoom about the bomb's middle hardly moves).
  const auto [dial_x, dial_y] = screen.CentreOf("Weapon(Clone)/Dial");
  auto dial_width = [&, dial_y = dial_y] {
    const desktop::Canvas canvas = screen.Render();
    const int y = GunScreen::ToCanvas(0, dial_y).second;
    int left = -1, right = -1;
    for (int x = 0; x < kWidth; ++x) {
      const Color c = canvas.At(x, y);
      if (c.r > 0.85f && c.g > 0.85f && c.b > 0.75f) {
        if (left < 0) left = x;
        right = x;
      }
    }
    return right - left;
  };
  const int normal = dial_width();
  EXPECT_GT(normal, 90) << "the dial's face, drawn at half size and the camera's zoom";
  GameObject* focus = screen.world.Find("Gameplay/Controls/ScenePanel/Focus");
  screen.world.Post([focus] { engine::Input::Click(*focus); });
  screen.Wait(0.5);
  const int zoomed = dial_width();
  EXPECT_GT(zoomed, normal * 1.2) << "drawn larger once focused";
  screen.world.Post([focus] { engine::Input::Click(*focus); });
  screen.Wait(0.5);
  EXPECT_NEAR(dial_width(), normal, 2) << "and as before once the focus is off";
  (void)dial_x;
}

}  // namespace

namespace {

using layout_checks::CheckClearOfTheSquareBanner;
using layout_checks::CheckScreen;
using layout_checks::Font;
using layout_checks::SquareBanner;

void Click(GunScreen& screen, const std::string& path) {
  GameObject* object = screen.world.Find(path);
  ASSERT_TRUE(object) << path;
  screen.world.Post([object] { engine::Input::Click(*object); });
  screen.Wait(0.5);
}

// Every weapon's screen, as it opens, with its weather drawer open and with
// its information shown.
TEST(RenderGameplayLayout, EveryWeaponsScreenHasRoomForAllItShows) {
  const auto font = Font();
  ASSERT_TRUE(font);
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i) {
    GunScreen screen(static_cast<int>(i));
    screen.Wait(0.5);
    CheckScreen(screen.world, *font, weapons[i].Name);
    if (screen.world.Find("Gameplay/Controls/ScenePanel/Weather")->ActiveInTree()) {
      Click(screen, "Gameplay/Controls/ScenePanel/Weather/EffectsButton");
      CheckScreen(screen.world, *font, weapons[i].Name + ", the weather drawer open");
      Click(screen, "Gameplay/Controls/ScenePanel/Weather/EffectsButton");
    }
    Click(screen, "Gameplay/Controls/ScenePanel/Info");
    ASSERT_TRUE(screen.world.Find("Gameplay/InfoDialogue")->ActiveInTree());
    CheckScreen(screen.world, *font, weapons[i].Name + ", its information shown");
  }
}

// The states that change what the captions say: a gun out of ammo asks to
// reload, a tazer to recharge, a time bomb set counts down and explodes.
TEST(RenderGameplayLayout, EveryCaptionOfEveryStateFitsItsControl) {
  const auto font = Font();
  ASSERT_TRUE(font);
  {
    GunScreen screen(SingleShotGun());
    for (int shot = 0; shot < screen.record.TotalBullets; ++shot) {
      screen.Fire();
      screen.Wait(0.3);
    }
    ASSERT_TRUE(screen.world.Find("Gameplay/ReloadDialogue")->ActiveInTree());
    CheckScreen(screen.world, *font, "a gun out of ammo");
  }
  {
    GunScreen screen(FirstOfType(WeaponType::Tazer));
    GameObject* dialogue = screen.world.Find("Gameplay/ReloadDialogue");
    dialogue->SetActive(true);  // as an empty charge opens it
    CheckScreen(screen.world, *font, "a tazer to recharge");
  }
  {
    GunScreen screen(FirstOfType(WeaponType::TimeBomb));
    Click(screen, "Weapon(Clone)/Set");
    ASSERT_EQ(screen.world.Find("Weapon(Clone)/Set/Text")->GetComponent<engine::Text>()->Value(), "ACTIVE");
    CheckScreen(screen.world, *font, "a time bomb counting down");
    GameObject* explosion = screen.world.Find("Weapon(Clone)/Explosion");
    for (int frame = 0; frame < 60 * 10 && !explosion->ActiveInTree(); ++frame) screen.Frame();
    ASSERT_TRUE(explosion->ActiveInTree());
    ASSERT_EQ(screen.world.Find("Weapon(Clone)/Display/Timer")->GetComponent<engine::Text>()->Value(), "XX:XX");
    CheckScreen(screen.world, *font, "a time bomb gone off");
  }
}

// The app with its ad networks started and loaded, as the splash leaves it.
void StartAdverts(GunScreen& screen) {
  SDKManager* manager = SDKManager::Instance.Get();
  ASSERT_TRUE(manager && StartAdNetworks(*manager)) << "the shell has the mediation root";
  screen.Wait(12);
}

// Each dialogue the game shows with the square banner: every weapon's
// information, a gun out of ammo, an empty tazer.
TEST(RenderGameplayLayout, NoDialoguePartLiesUnderTheSquareBanner) {
  const auto font = Font();
  ASSERT_TRUE(font);
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i) {
    GunScreen screen(static_cast<int>(i));
    StartAdverts(screen);
    ASSERT_FALSE(SquareBanner(screen.world)) << "the square banner waits for a dialogue";
    Click(screen, "Gameplay/Controls/ScenePanel/Info");
    ASSERT_TRUE(screen.world.Find("Gameplay/InfoDialogue")->ActiveInTree());
    CheckClearOfTheSquareBanner(screen.world, *font, weapons[i].Name + ", its information shown");
  }
  {
    GunScreen screen(SingleShotGun());
    StartAdverts(screen);
    for (int shot = 0; shot < screen.record.TotalBullets; ++shot) {
      screen.Fire();
      screen.Wait(0.3);
    }
    ASSERT_TRUE(screen.world.Find("Gameplay/ReloadDialogue")->ActiveInTree());
    CheckClearOfTheSquareBanner(screen.world, *font, "a gun out of ammo");
  }
  {
    GunScreen screen(FirstOfType(WeaponType::Tazer));
    StartAdverts(screen);
    GameObject* fire = screen.world.Find("Gameplay/Controls/FireButton");
    GameObject* dialogue = screen.world.Find("Gameplay/ReloadDialogue");
    screen.world.Post([fire] { engine::Input::PointerDown(*fire); });
    for (int frame = 0; frame < 60 * 10 && !dialogue->ActiveInTree(); ++frame) screen.Frame();
    screen.world.Post([fire] { engine::Input::PointerUp(*fire); });
    screen.Wait(0.5);
    ASSERT_TRUE(dialogue->ActiveInTree()) << "held down, the tazer runs out of charge";
    CheckClearOfTheSquareBanner(screen.world, *font, "a tazer to recharge");
  }
}

}  // namespace

namespace {

// A shot's flash covers the whole screen opaque while the shot shakes it
// (up to the explosion's heavy 30 px): every pixel along the four edges is
// still the flash. (Drawn before with everything shaken, the flash left a
// bare strip along two edges.)
TEST(RenderGameplay, NoEdgeIsLeftUntintedWhileTheScreenShakes) {
  const int gun = SingleShotGun();
  ASSERT_GE(gun, 0);
  GunScreen screen(gun);
  const Color flash = Flashed(screen.record.ColorFlash);
  const double shot = screen.Fire();
  while (screen.world.Time() - shot < 0.1 + 1.0 / 60) screen.Frame();
  ASSERT_LT(Distance(GunScreen::At(screen.Render(), 540, 900), flash), 0.02f) << "the flash is up";
  for (const float reference_px : {14.0f, 30.0f}) {
    const float most = reference_px * kWidth / engine::kReferenceWidth;
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{most, most}, {-most, -most}, {most, -most}}) {
      desktop::Overlays shaken;
      shaken.shake_x = x;
      shaken.shake_y = y;
      desktop::Canvas canvas(kWidth, kHeight);
      desktop::SceneRenderer(desktop::ArtLibrary::BuiltIn(), nullptr).Render(screen.world, canvas, shaken);
      int untinted = 0;
      auto check = [&](int px, int py) { untinted += Distance(canvas.At(px, py), flash) > 0.02f; };
      for (int i = 0; i < kWidth; ++i) check(i, 0), check(i, kHeight - 1);
      for (int j = 0; j < kHeight; ++j) check(0, j), check(kWidth - 1, j);
      EXPECT_EQ(untinted, 0) << "edge pixels left unflashed, shaken by " << x << ", " << y;
    }
  }
}

}  // namespace
