/*
 * Builds a full gameplay screen from a weapon description and checks what a press of the fire
 * button does to bullets, icons, sounds, the reload dialogue, the banner, the torch, vibration and
 * the tazer's look. A test makes a ScreenSetup, builds Gameplay from it and calls Launch, then
 * presses through the manager or engine input and moves time with RunFor or Frames. Results are
 * read from the live objects and from the trace, the running record of events. Where the opening's
 * own events would spoil a count, the trace is cleared after Launch, and preferences the opening
 * would overwrite are written after it too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "support/app_screens.h"

namespace screen_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Assigning the braced list replaces any weapons the setup started with, so the weapon under test
// is the sole one on the screen.
ScreenSetup With(WeaponSetup weapon, ShootingMode mode = ShootingMode::SingleShot) {
  ScreenSetup s;
  s.weapons = {std::move(weapon)};
  s.mode = mode;
  return s;
}

// Type, is_bomb and infinite_bullets keep the defaults of WeaponSetup; a test that needs a bomb or
// endless bullets sets them on the returned value before passing it to With.
WeaponSetup Gun(int bullets = 6, float fire_rate = 0.1f) {
  WeaponSetup s;
  s.total_bullets = bullets;
  s.fire_rate = fire_rate;
  return s;
}

// The bullet icons hidden so far, in the order they went.
std::vector<int> IconsTakenAway(const Gameplay& g) {
  std::vector<int> out;
  for (const auto& e : g.trace.OfType("active")) {
    const std::string path = e.value("path", std::string());
    const std::string prefix = std::string(kBulletRow) + "/Bullet";
    // The rest of the path after the prefix is the icon's number: a path ending in "/Bullet5" with
    // value false gives 5. An event without a value counts as switched on and is skipped.
    // std::stoi throws if no digit follows the prefix, which would fail the test.
    if (path.starts_with(prefix) && !e.value("value", true)) out.push_back(std::stoi(path.substr(prefix.size())));
  }
  return out;
}

// ---------------------------------------------------------------- bullets

TEST(WeaponBullets, SixShotsTakeTheIconsFromTheTopAndTheLastOpensTheDialogue) {
  Gameplay g(With(Gun(6)));
  g.Launch();
  g.trace.Clear();  // the row as launching filled it
  // The presses come with no time between them and all count as shots despite the 0.1 s fire rate,
  // so nothing here depends on timing. Stopping at five proves that neither the dialogue nor the
  // banner comes before the last bullet.
  for (int shot = 0; shot < 5; ++shot) g.Manager().OnPointerDown();
  EXPECT_FALSE(g.Dialogue().ActiveSelf());
  EXPECT_THAT(g.banner_switches, IsEmpty());
  g.Manager().OnPointerDown();
  EXPECT_THAT(IconsTakenAway(g), ElementsAre(5, 4, 3, 2, 1, 0));
  EXPECT_TRUE(g.Dialogue().ActiveSelf());
  EXPECT_THAT(g.banner_switches, ElementsAre(true));
  EXPECT_EQ(g.Heard("shot"), 6);

  // A seventh press: no sound, no flash, no change.
  g.RunFor(0.5);
  // The half second before this count lets the last shot's delayed effects reach the trace. Equal
  // counts afterwards then mean that the extra press caused no event, neither at once nor within
  // the next half second.
  const size_t events = g.trace.Events().size();
  g.Manager().OnPointerDown();
  g.RunFor(0.5);
  EXPECT_EQ(g.trace.Events().size(), events);
  EXPECT_EQ(g.Weapon().BulletsLeft(), 0);
}

TEST(WeaponBullets, InfiniteReloadReloadsRightAfterTheLastShot) {
  Gameplay g(With(Gun(6)));
  g.Launch();
  g.Weapon().InfnitReload = true;  // as the panel's reload switch leaves it
  for (int shot = 0; shot < 6; ++shot) g.Manager().OnPointerDown();
  const auto sounds = g.trace.OfType("sound");
  // Six shots and one reload. The assertion stops the test here if the count differs, because the
  // next lines index entries 5 and 6.
  ASSERT_EQ(sounds.size(), 7u);
  EXPECT_EQ(sounds[5]["clip"], "shot");
  EXPECT_EQ(sounds[6]["clip"], "reload");
  // The same frame number proves that the reload waits for no timer after the sixth shot.
  EXPECT_EQ(sounds[5]["frame"], sounds[6]["frame"]);
  // The row has eight icons, and a six-bullet weapon lights the first six after the reload.
  EXPECT_THAT(g.Icons(), ElementsAre(true, true, true, true, true, true, false, false));
  EXPECT_EQ(g.Weapon().BulletsLeft(), 6);
  EXPECT_FALSE(g.Dialogue().ActiveSelf());
  // The reload records one switch, to false, where running empty without infinite reload records
  // true.
  EXPECT_THAT(g.banner_switches, ElementsAre(false));
}

TEST(WeaponBullets, ASingleBulletWeaponOpensTheDialogueOneSecondLaterWithoutTheBanner) {
  Gameplay g(With(Gun(1)));
  g.Launch();
  g.trace.Clear();  // the row as launching filled it
  // Taken in game time, since it is compared with the event's game_t below.
  const double shot_at = g.world.Time();
  g.Manager().OnPointerDown();
  g.RunFor(2.0);
  const auto shown = g.About("active", "Gameplay/ReloadDialogue");
  // One event in two seconds means the dialogue was switched on once and not closed or reopened;
  // its time is then checked to be one second after the shot.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].value("value", false));
  EXPECT_NEAR(shown[0].value("game_t", 0.0) - shot_at, 1.0, kTimeTolerance);
  EXPECT_THAT(g.banner_switches, IsEmpty());
  EXPECT_THAT(IconsTakenAway(g), ElementsAre(0));
}

TEST(WeaponBullets, AOneShotExplosiveSilentlyRearmsAfterItsFireRate) {
  WeaponSetup grenade = Gun(1, 0.5f);
  // This flag is what separates the weapon from the single-bullet gun of the previous test, which
  // opens the dialogue instead of rearming.
  grenade.is_bomb = true;
  Gameplay g(With(grenade));
  g.Launch();
  g.Manager().OnPointerDown();
  EXPECT_EQ(g.Weapon().BulletsLeft(), 0);
  // 0.45 s falls short of the 0.5 s fire rate, and the further 0.1 s below brings the total to
  // 0.55 s. The two waits close in on the moment of rearming from both sides.
  g.RunFor(0.45);
  g.Manager().OnPointerDown();  // not ready yet
  EXPECT_EQ(g.Heard("shot"), 1);
  g.RunFor(0.1);
  EXPECT_EQ(g.Weapon().BulletsLeft(), 1);
  g.Manager().OnPointerDown();
  EXPECT_EQ(g.Heard("shot"), 2);
  // Long enough for the dialogue that a single-bullet gun opens after one second, so its absence
  // below is a real result and not a check made too early.
  g.RunFor(2.0);
  EXPECT_EQ(g.Heard("reload"), 0);
  EXPECT_THAT(g.About("active", "Gameplay/ReloadDialogue"), IsEmpty());
  EXPECT_THAT(g.banner_switches, IsEmpty());
}

TEST(WeaponBullets, InfiniteBulletsNeverRunOutNorTouchTheRow) {
  WeaponSetup gun = Gun(2);
  gun.infinite_bullets = true;
  Gameplay g(With(gun));
  g.Launch();
  g.trace.Clear();  // the row as launching left it
  // Ten presses against a count of two: a weapon that used up bullets would stop after the second.
  // BulletsLeft stays at its starting value.
  for (int shot = 0; shot < 10; ++shot) g.Manager().OnPointerDown();
  EXPECT_EQ(g.Heard("shot"), 10);
  EXPECT_EQ(g.Weapon().BulletsLeft(), 2);
  EXPECT_THAT(IconsTakenAway(g), IsEmpty());
  EXPECT_FALSE(g.Dialogue().ActiveSelf());
}

// ---------------------------------------------------------------- what a shot shows

TEST(WeaponShot, AGunShotShowsTheMuzzlePlaysItsAnimationsAndFlashes) {
  Gameplay g(With(Gun()));
  g.Launch();
  g.Manager().OnPointerDown();
  const Weapon2DScript& w = g.Weapon();
  EXPECT_TRUE(w.Muzzle->ActiveSelf());
  EXPECT_EQ(w.MuzzleAnimation->PlayCount(), 1);
  EXPECT_EQ(w.FireAnimation->PlayCount(), 1);
  EXPECT_TRUE(g.Flash().IsFlashing);
  EXPECT_EQ(g.Flash().SelectedColor, (engine::Color{1, 0, 0, 1}));
  // Each sound is its own object at the origin, so shots overlap.
  g.Manager().OnPointerDown();
  // No frame runs between the two presses, so both sound objects are expected to stand among the
  // world's roots at once.
  int copies = 0;
  for (const auto& root : g.world.Roots())
    if (root->Name() == "OneShotSound(Clone)") {
      ++copies;
      EXPECT_EQ(root->transform.position, (engine::Vec3{0, 0, 0}));
      // The fallback clip avoids reading an empty optional when a source has no clip.
      EXPECT_EQ(root->GetComponent<engine::AudioSource>()->clip.value_or(engine::AudioClip{}).name, kShotClip);
    }
  EXPECT_EQ(copies, 2);
}

TEST(WeaponShot, TheSmokeShowsOnceForTenSecondsFromTheFirstOfManyShots) {
  WeaponSetup gun = Gun();
  gun.infinite_bullets = true;
  Gameplay g(With(gun));
  g.Launch();
  // Unscaled time, because the smoke events are compared through their "t" field and not through
  // game_t.
  const double first_real = g.world.UnscaledTime();
  for (int shot = 0; shot < 20; ++shot) {
    g.Manager().OnPointerDown();
    g.RunFor(0.4);
  }
  // Twenty presses 0.4 s apart take 8 s, and this brings the total to 12 s. Smoke timed from the
  // first shot ends at 10 s; if each shot restarted the timer, it would end at 17.6 s and the
  // second event would not be there yet.
  g.RunFor(4.0);
  const auto smoke = g.About("active", "Weapon(Clone)/Smoke");
  ASSERT_EQ(smoke.size(), 2u);
  EXPECT_TRUE(smoke[0].value("value", false));
  EXPECT_NEAR(smoke[0].value("t", 0.0), first_real, kTimeTolerance);
  EXPECT_FALSE(smoke[1].value("value", true));
  EXPECT_NEAR(smoke[1].value("t", 0.0) - first_real, 10.0, kTimeTolerance);
  EXPECT_FALSE(g.Weapon().IsSmokeParticlesEnabled);

  g.Manager().OnPointerDown();  // a new series smokes again
  // The third event is the smoke being switched on again, so the end of one series must leave it
  // ready for the next.
  EXPECT_EQ(g.About("active", "Weapon(Clone)/Smoke").size(), 3u);
}

TEST(WeaponShot, TorchAndVibrationComeOnlyWhenTheirSwitchIsExactlyOne) {
  // An empty optional means that the key is deleted before the shot. The values 2, -1 and 11 show
  // that a switch is compared with 1 and not merely tested for being non-zero.
  struct Case {
    std::optional<int> flash_light, vibration;
    bool torch, pulse;
  } cases[] = {
      {1, 1, true, true},
      {1, 0, true, false},
      {0, 1, false, true},
      {2, 2, false, false},
      {std::nullopt, std::nullopt, false, false},
      {-1, 11, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flash_light.value_or(-99)) + "/" + std::to_string(c.vibration.value_or(-99)));
    Gameplay g(With(Gun()));
    g.AddConfiguration();
    g.Launch();
    // After the panel's opening, which starts every visit with vibration on.
    for (const auto& [key, value] : {std::pair{"FlashLight", c.flash_light}, std::pair{"Vibration", c.vibration}}) {
      if (value)
        g.world.Prefs().SetInt(key, *value);
      else
        g.world.Prefs().DeleteKey(key);
    }
    const double shot_at = g.world.Time();
    g.Manager().OnPointerDown();
    g.RunFor(0.5);

    int torch_lines = 0;
    // The comparison gives 0 or 1, so the sum is the number of matching lines.
    for (const std::string& line : g.Logs()) torch_lines += line == "trying to on Flash light";
    EXPECT_EQ(torch_lines, c.torch ? 1 : 0);
    const std::vector<Felt> torch = g.Torch();
    if (c.torch) {
      ASSERT_EQ(torch.size(), 2u);
      EXPECT_EQ(torch[0].what, "on");
      EXPECT_NEAR(torch[0].at, shot_at, kTimeTolerance);
      EXPECT_EQ(torch[1].what, "off");
      EXPECT_NEAR(torch[1].at - shot_at, 0.1, kTimeTolerance);
    } else {
      EXPECT_TRUE(torch.empty());
    }
    EXPECT_EQ(g.PulseCount(device::HapticImpact::Soft), c.pulse ? 1 : 0);
    // Together with the Soft count above, this rules out a pulse of another strength alongside the
    // expected one.
    EXPECT_EQ(g.Pulses().size(), c.pulse ? 1u : 0u);
  }
}

TEST(WeaponShot, QuickTorchPulsesEachEndTheirOwnTenthOfASecond) {
  WeaponSetup gun = Gun();
  gun.infinite_bullets = true;
  Gameplay g(With(gun));
  g.AddConfiguration();
  g.world.Prefs().SetInt("FlashLight", 1);
  g.Launch();
  const double first = g.world.Time();
  g.Manager().OnPointerDown();
  // The second shot comes before the first torch pulse has ended. Each "off" follows its own "on"
  // by 0.1 s, so they fall at 0.1 s and at 0.1 s plus three frames; one shared timer would give a
  // single "off".
  g.Frames(3);
  g.Manager().OnPointerDown();
  g.RunFor(0.5);
  std::vector<std::string> methods;
  std::vector<double> times;
  for (const Felt& call : g.Torch()) {
    methods.push_back(call.what);
    times.push_back(call.at - first);
  }
  EXPECT_THAT(methods, ElementsAre("on", "on", "off", "off"));
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[2], 0.1, kTimeTolerance);
  EXPECT_NEAR(times[3], 0.1 + 3 * kFrame, kTimeTolerance);
}

TEST(WeaponShot, WithoutAConfigurationOrHapticsTheShotStillGoesOff) {
  ScreenSetup setup = With(Gun());
  setup.configuration = false;
  Gameplay g(setup);
  g.world.GetServices().Set<device::Haptics>(nullptr);
  // Both switches are on, so the silence below comes from the absent configuration and haptics and
  // not from the settings.
  g.world.Prefs().SetInt("FlashLight", 1);
  g.world.Prefs().SetInt("Vibration", 1);
  g.Launch();
  g.Manager().OnPointerDown();
  g.RunFor(0.5);
  EXPECT_EQ(g.Heard("shot"), 1);
  EXPECT_TRUE(g.Torch().empty());
  EXPECT_TRUE(g.Pulses().empty());
  EXPECT_THAT(g.trace.Errors(), IsEmpty());
}

// ---------------------------------------------------------------- tazer looks

TEST(WeaponTazer, HoldingShowsThePowerOnLookFromTheFirstShotUntilRelease) {
  WeaponSetup tazer;
  tazer.name = "Tazer";
  tazer.type = WeaponType::Tazer;
  tazer.total_bullets = 50;
  Gameplay g(With(tazer));
  g.Launch();
  const Weapon2DScript& w = g.Weapon();
  engine::GameObject& fire = g.Find("Gameplay/Controls/FireButton");
  // Real pointer input holds the button down: the press itself fires nothing, and the first shot
  // comes within the next 0.15 s.
  engine::Input::PointerDown(fire);
  EXPECT_FALSE(w.PowerOnObject->ActiveSelf());  // no shot yet
  g.RunFor(0.15);
  ASSERT_EQ(g.Heard("shot"), 1);
  EXPECT_TRUE(w.PowerOnObject->ActiveSelf());
  EXPECT_FALSE(w.PowerOffObject->ActiveSelf());
  EXPECT_TRUE(w.Muzzle->ActiveSelf());
  g.RunFor(0.5);
  EXPECT_GT(g.Heard("shot"), 1);
  EXPECT_TRUE(w.PowerOnObject->ActiveSelf());
  // Several shots but one switch-on: the look is set at the first shot and left alone while the
  // button is held.
  EXPECT_EQ(g.About("active", "Weapon(Clone)/PowerOn").size(), 1u);
  // A gun's muzzle flash and smoke, not a tazer's.
  EXPECT_THAT(g.About("animation", "Weapon(Clone)/Muzzle"), IsEmpty());
  EXPECT_THAT(g.About("active", "Weapon(Clone)/Smoke"), IsEmpty());

  engine::Input::PointerUp(fire);
  EXPECT_FALSE(w.PowerOnObject->ActiveSelf());
  EXPECT_TRUE(w.PowerOffObject->ActiveSelf());
  EXPECT_FALSE(w.Muzzle->ActiveSelf());
}

TEST(WeaponTazer, AReleaseWithoutAShotOnlyHidesTheSpark) {
  WeaponSetup tazer;
  tazer.name = "Tazer";
  tazer.type = WeaponType::Tazer;
  Gameplay g(With(tazer));
  g.Launch();
  Weapon2DScript& w = g.Weapon();
  // The looks are put by hand into a state the release could change. The spark must go out, while
  // the power-off look must stay hidden, since it is brought back only by a release that follows a
  // shot.
  w.Muzzle->SetActive(true);
  w.PowerOffObject->SetActive(false);
  g.Manager().OnPointerDown();
  g.Manager().OnPointerUp();
  EXPECT_FALSE(w.Muzzle->ActiveSelf());
  EXPECT_FALSE(w.PowerOffObject->ActiveSelf());
  EXPECT_FALSE(w.PowerOnObject->ActiveSelf());
}

TEST(WeaponTazer, AGunIgnoresTheRelease) {
  Gameplay g(With(Gun(), ShootingMode::Auto));
  g.Launch();
  engine::Input::PointerDown(g.Find("Gameplay/Controls/FireButton"));
  // The flash goes out with its own short animation: release in the frame
  // of a shot, while it shows.
  for (int frame = 0; frame < 30 && !g.Weapon().Muzzle->ActiveSelf(); ++frame) g.Frames(1);
  // Makes sure that the loop ended on a visible muzzle and not by running through its 30 frames;
  // otherwise the check after the release would prove nothing about it.
  ASSERT_TRUE(g.Weapon().Muzzle->ActiveSelf());
  engine::Input::PointerUp(g.Find("Gameplay/Controls/FireButton"));
  EXPECT_TRUE(g.Weapon().Muzzle->ActiveSelf());
}

}  // namespace
}  // namespace screen_test
