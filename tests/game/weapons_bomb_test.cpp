/*
 * Plays a time bomb on a simulated gameplay screen and checks its count, arming, countdown,
 * explosion and dial needle. A test builds the screen from Bomb and With, launches it, clicks the
 * bomb's buttons by scene path and lets game time run. Results are read from the live weapon and
 * manager fields and from the trace, whose entries carry game times. A count of n explodes 1 + n/2
 * seconds after arming, and the run lengths are chosen around that moment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "support/app_screens.h"

namespace screen_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr const char* kDisplay = "Weapon(Clone)/Display/Timer";
constexpr const char* kPlus = "Weapon(Clone)/Plus";
constexpr const char* kMinus = "Weapon(Clone)/Minus";
// The arming button's object is called Set, like the caption it shows until the bomb is armed.
constexpr const char* kArm = "Weapon(Clone)/Set";
constexpr const char* kNeedle = "Weapon(Clone)/Dial/Needle";
constexpr const char* kGlass = "Gameplay/FlashLayer/BrokenGlass0";

// The flash colour has three different channels, so a test that reads the flash back can tell a
// swapped or defaulted channel. The count can be changed on the screen with plus and minus before
// arming.
WeaponSetup Bomb(int count = 5) {
  WeaponSetup s;
  s.name = "Bomb";
  s.type = WeaponType::TimeBomb;
  s.total_bullets = 1;
  s.timer_value = count;
  s.flash = {1, 0.5f, 0, 1};
  return s;
}

ScreenSetup With(WeaponSetup weapon) {
  ScreenSetup s;
  s.weapons = {std::move(weapon)};
  return s;
}

std::string Display(const Gameplay& g) { return g.Weapon().TimerText->Value(); }
std::string Caption(const Gameplay& g) { return g.Weapon().SetTimerText->Value(); }

// Times relative to `from`.
std::vector<double> Since(double from, std::vector<double> times) {
  for (double& t : times) t -= from;
  return times;
}

// The size check comes first because the loop indexes both lists. ASSERT_EQ leaves this helper
// alone, so the calling test carries on after a mismatch.
void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kTimeTolerance) << "at " << i;
}

// ---------------------------------------------------------------- the count

TEST(TimeBombCount, TheDisplayShowsTheCountAsIs) {
  // The count is printed as plain two-digit seconds and never carried into minutes: 99 reads
  // 00:99, not 01:39.
  struct Case {
    int count;
    std::string shown;
  } cases[] = {{5, "00:05"}, {9, "00:09"}, {10, "00:10"}, {42, "00:42"}, {99, "00:99"}, {0, "00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Gameplay g(With(Bomb(c.count)));
    g.Launch();
    EXPECT_EQ(Display(g), c.shown);
    EXPECT_EQ(Caption(g), "SET");
    EXPECT_TRUE(g.Weapon().SetTimerAnim->Enabled());
  }
}

TEST(TimeBombCount, PlusStopsAtTheMaximumAndMinusAtTheMinimumSilently) {
  Gameplay g(With(Bomb(5)));
  g.Launch();
  // 94 presses take the count from 5 to 99, the maximum, and each of them clicks.
  for (int press = 0; press < 94; ++press) engine::Input::Click(g.Find(kPlus));
  EXPECT_EQ(Display(g), "00:99");
  EXPECT_EQ(g.Heard("click"), 94);
  // One press past the maximum changes neither the display nor the stored value, and the click
  // total stays at 94.
  engine::Input::Click(g.Find(kPlus));
  EXPECT_EQ(Display(g), "00:99");
  EXPECT_EQ(g.Weapon().TimerValue, 99);
  EXPECT_EQ(g.Heard("click"), 94);

  Gameplay down(With(Bomb(5)));
  down.Launch();
  // From 5 three presses reach 2, the minimum. The fourth is refused without a sound, which is why
  // four presses give three clicks.
  for (int press = 0; press < 4; ++press) engine::Input::Click(down.Find(kMinus));
  EXPECT_EQ(Display(down), "00:02");
  EXPECT_EQ(down.Heard("click"), 3);
}

// ---------------------------------------------------------------- arming and the countdown

TEST(TimeBombCountdown, ArmingLocksTheButtonsAndHidesTheControlLayer) {
  Gameplay g(With(Bomb(5)));
  g.Launch();
  g.Find(kArm).transform.scale = {1.2f, 1.2f, 1.2f};  // as the button's pulse may leave it
  // Drops what the launch recorded, so that the sounds below come from the arming press alone.
  g.trace.Clear();
  ASSERT_EQ(engine::Input::Click(g.Find(kArm)), engine::Input::Result::kHandled);
  const Weapon2DScript& w = g.Weapon();
  // The button's own click, and the bomb's.
  EXPECT_THAT(g.Sounds(), UnorderedElementsAre(std::string(scenes::kButtonClickClip), "arm"));
  EXPECT_EQ(Caption(g), "ACTIVE");
  EXPECT_FALSE(w.AddTimeValue->interactable);
  EXPECT_FALSE(w.SubTimeValue->interactable);
  EXPECT_FALSE(w.SetTimer->interactable);
  EXPECT_FALSE(w.SetTimerAnim->Enabled());
  EXPECT_EQ(g.Find(kArm).transform.scale, (engine::Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(g.Manager().MainUICanvesGroup->Alpha(), 0.0f);
  // No time has passed since arming, so the count is still 5 here; a plus press that got through
  // would show as 00:06.
  EXPECT_EQ(engine::Input::Click(g.Find(kPlus)), engine::Input::Result::kNotInteractable);
  EXPECT_EQ(engine::Input::Click(g.Find(kArm)), engine::Input::Result::kNotInteractable);
  EXPECT_EQ(Display(g), "00:05");
}

TEST(TimeBombCountdown, CountsBeepsAndExplodesOnTime) {
  // The first drop comes 1.0 s after arming and the next ones every 0.5 s, so 5 shows 00:00 at 3.0
  // and explodes at 3.5, plus one frame. A shown count above 3 beeps once. From 3 down it beeps
  // three times, 0.25 s apart, and the third beep falls together with the next count's first,
  // hence the doubled times. For 5 that makes 1 + 4 * 3 = 13 beeps.
  struct Case {
    int count;
    std::vector<std::string> shown;
    std::vector<double> shown_at, beeps;
    double explosion;
  } cases[] = {
      {5,
       {"00:04", "00:03", "00:02", "00:01", "00:00", "XX:XX"},
       {1.0, 1.5, 2.0, 2.5, 3.0, 3.5 + kFrame},
       {1.0, 1.5, 1.75, 2.0, 2.0, 2.25, 2.5, 2.5, 2.75, 3.0, 3.0, 3.25, 3.5},
       3.5 + kFrame},
      {2,
       {"00:01", "00:00", "XX:XX"},
       {1.0, 1.5, 2.0 + kFrame},
       {1.0, 1.25, 1.5, 1.5, 1.75, 2.0},
       2.0 + kFrame},
      {12,
       {"00:11", "00:10", "00:09", "00:08", "00:07", "00:06", "00:05", "00:04", "00:03", "00:02", "00:01", "00:00",
        "XX:XX"},
       {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0 + kFrame},
       {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.25, 5.5, 5.5, 5.75, 6.0, 6.0, 6.25, 6.5, 6.5, 6.75, 7.0},
       7.0 + kFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Gameplay g(With(Bomb(c.count)));
    g.Launch();
    // The text set at launch must not count as a change of the display.
    g.trace.Clear();
    const double armed = g.world.Time();
    engine::Input::Click(g.Find(kArm));
    // Ends one second after the explosion, which is due at count * 0.5 + 1.0. Rearming comes three
    // seconds after the explosion and would add another 00:05 to the list, so the run must stop
    // before it.
    g.RunFor(c.count * 0.5 + 2.0);

    std::vector<std::string> shown;
    std::vector<double> shown_at;
    for (const auto& e : g.About("text", kDisplay)) {
      shown.push_back(e.value("value", std::string()));
      shown_at.push_back(e.value("game_t", 0.0) - armed);
    }
    EXPECT_EQ(shown, c.shown);
    ExpectTimes(shown_at, c.shown_at);
    ExpectTimes(Since(armed, g.SoundTimes("beep")), c.beeps);
    ExpectTimes(Since(armed, g.SoundTimes("boom")), {c.explosion});
    // One recoil a count.
    EXPECT_EQ(g.Weapon().FireAnimation->PlayCount(), c.count);
  }
}

TEST(TimeBombCountdown, EveryBeepFlashesTheScreenInTheBombsColour) {
  Gameplay g(With(Bomb(2)));
  g.Launch();
  engine::Input::Click(g.Find(kArm));
  // At count 2 the beeps fall at 1.0 and 1.25 s. The first lights the image at 1.1 and clears it
  // at 1.15, so stopping at 1.2 leaves exactly one flash, two colour changes.
  g.RunFor(1.2);
  const auto flashes = g.About("flash", kFlashImage);
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_EQ(flashes[0]["r"], 1.0);
  EXPECT_EQ(flashes[0]["g"], 0.5);
  EXPECT_EQ(flashes[0]["a"], 50.0);
  EXPECT_EQ(flashes[1]["a"], 0.0);
  // A beep's flash does not raise the flag that a shot's flash uses.
  EXPECT_FALSE(g.Flash().IsFlashing);
}

TEST(TimeBombCountdown, BeepsPulseTheTorchAndThePhoneAndTheExplosionShakesIt) {
  // Only the stored value 1 means on; 0 and 2 both silence the device. Count 2 beeps six times,
  // which gives the six torch and six medium pulses, and the explosion adds the single heavy one.
  struct Case {
    int flash_light, vibration;
    int torch_pulses, medium, heavy;
  } cases[] = {{1, 1, 6, 6, 1}, {0, 1, 0, 6, 1}, {1, 0, 6, 0, 0}, {2, 2, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flash_light) + "/" + std::to_string(c.vibration));
    Gameplay g(With(Bomb(2)));
    g.AddConfiguration();
    g.Launch();
    // After the panel's opening, which starts every visit with vibration on.
    g.world.Prefs().SetInt("FlashLight", c.flash_light);
    g.world.Prefs().SetInt("Vibration", c.vibration);
    const double armed = g.world.Time();
    engine::Input::Click(g.Find(kArm));
    // Long enough for the explosion at 2.0 s and short of the rearming at 5.0 s.
    g.RunFor(3.0);
    int ons = 0;
    // The switching-on calls are what is counted, so that a pulse is one and not two.
    for (const Felt& call : g.Torch()) ons += call.what == "on";
    EXPECT_EQ(ons, c.torch_pulses);
    EXPECT_EQ(g.PulseCount(device::HapticImpact::Medium), c.medium);
    EXPECT_EQ(g.PulseCount(device::HapticImpact::Heavy), c.heavy);
    EXPECT_EQ(g.PulseCount(device::HapticImpact::Soft), 0);
    // The heavy pulse has to be the last of all and fall on the explosion's frame, after the final
    // beep's medium one.
    if (c.heavy) {
      const std::vector<Felt> pulses = g.Pulses();
      ASSERT_FALSE(pulses.empty());
      EXPECT_EQ(pulses.back().what, device::HapticName(device::HapticImpact::Heavy));
      EXPECT_NEAR(pulses.back().at - armed, 2.0 + kFrame, kTimeTolerance);
    }
  }
}

TEST(TimeBombCountdown, TheExplosionShowsGlassAndTheEffectAndRearmsToFiveThreeSecondsLater) {
  // Starts from 12 so that the reset to 5 below cannot be mistaken for a return to the count the
  // bomb was set to.
  Gameplay g(With(Bomb(12)));
  g.Launch();
  const double armed = g.world.Time();
  engine::Input::Click(g.Find(kArm));
  // The explosion comes at 7.0 s plus a frame, so this stops within a tenth of a second of it,
  // while the glass and the effect are still up.
  g.RunFor(7.1);
  ASSERT_EQ(g.Heard("boom"), 1);
  const double exploded = g.SoundTimes("boom")[0];
  EXPECT_NEAR(exploded - armed, 7.0 + kFrame, kTimeTolerance);
  EXPECT_EQ(Display(g), "XX:XX");
  EXPECT_EQ(Caption(g), "ACTIVE");
  EXPECT_TRUE(g.Weapon().ExplotionEffect->ActiveSelf());
  EXPECT_TRUE(g.Shown(kGlass));
  EXPECT_FLOAT_EQ(g.Manager().MainUICanvesGroup->Alpha(), 0.0f);

  // Now 10.1 s after arming, just past the rearming at 10.0 s plus a frame.
  g.RunFor(3.0);
  // The arm sound is heard twice: when the button was pressed, a negative time as seen from the
  // explosion, and again at the rearming.
  ExpectTimes(Since(exploded, g.SoundTimes("arm")), {armed - exploded, 3.0});
  EXPECT_EQ(Display(g), "00:05");
  EXPECT_EQ(g.Weapon().TimerValue, 5);
  EXPECT_EQ(Caption(g), "SET");
  EXPECT_FLOAT_EQ(g.Manager().MainUICanvesGroup->Alpha(), 1.0f);
  EXPECT_TRUE(g.Weapon().AddTimeValue->interactable);
  EXPECT_TRUE(g.Weapon().SubTimeValue->interactable);
  EXPECT_TRUE(g.Weapon().SetTimer->interactable);
  EXPECT_TRUE(g.Weapon().SetTimerAnim->Enabled());
  // The effect ends by itself, with its own animation, not with the rearming.
  const auto effect = g.About("active", "Weapon(Clone)/Explosion");
  // One entry for the effect going on and one for it going off.
  ASSERT_EQ(effect.size(), 2u);
  EXPECT_FALSE(effect[1].value("value", true));
  EXPECT_LT(effect[1].value("game_t", 0.0) - exploded, 2.0);
  EXPECT_FALSE(g.Shown(kGlass));

  // And it goes again from there.
  engine::Input::Click(g.Find(kPlus));
  EXPECT_EQ(Display(g), "00:06");
  EXPECT_EQ(engine::Input::Click(g.Find(kArm)), engine::Input::Result::kHandled);
  EXPECT_EQ(Caption(g), "ACTIVE");
}

TEST(TimeBombCountdown, ABombWithoutAnArmAnimationArmsAndRearmsAllTheSame) {
  Gameplay g(With(Bomb(2)));
  // The callback runs before the bomb sets itself up, so the animation is already missing when the
  // start-up, the arming and the rearming would use it.
  g.Launch([](Gameplay& g) { g.Weapon().SetTimerAnim = {}; });
  engine::Input::Click(g.Find(kArm));
  // Count 2 explodes at 2.0 s and rearms at 5.0 s, so the whole cycle fits.
  g.RunFor(5.5);
  EXPECT_EQ(g.Heard("boom"), 1);
  EXPECT_EQ(Display(g), "00:05");
  EXPECT_EQ(Caption(g), "SET");
  EXPECT_THAT(g.trace.Errors(), IsEmpty());
}

// ---------------------------------------------------------------- the needle

TEST(TimeBombNeedle, TheNeedleStandsAtItsTurnPerCountFromTheQuaternionsXAndY) {
  // The turn about z is count * needle_offset in radians, whatever z was before: 5 * 0.1 = 0.5
  // rad, about 28.6 degrees. The x and y turns are the quaternion's components read as radians, so
  // a 90 degree tilt about y gives sin 45 = 0.707 rad, about 40.5 degrees.
  constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
  struct Case {
    const char* name;
    bool has_needle;
    engine::Vec3 before;  // Euler degrees
    engine::Vec3 at_five;
  } cases[] = {
      {"flat", true, {0, 0, 77}, {0, 0, 0.5f * kDegrees}},
      // The quaternion's x of a 60° tilt is sin 30° = 0.5, taken as radians.
      {"tilted about x", true, {60, 0, 0}, {0.5f * kDegrees, 0, 0.5f * kDegrees}},
      {"tilted about y", true, {0, 90, 0}, {0, std::numbers::sqrt2_v<float> / 2 * kDegrees, 0.5f * kDegrees}},
      {"no needle", false, {0, 0, 77}, {0, 0, 77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeaponSetup bomb = Bomb(5);
    // Stays on for the "no needle" case too, because the test looks the needle up in every case;
    // c.has_needle reaches the weapon's own switch in the launch callback.
    bomb.has_needle = true;
    bomb.needle_offset = 0.1f;
    Gameplay g(With(bomb));
    // The needle as it stands before the bomb sets up; without the switch
    // the bomb leaves the dial's needle alone.
    g.Launch([&c](Gameplay& g) {
      g.Find(kNeedle).transform.rotation = c.before;
      g.Weapon().HasNeedle = c.has_needle;
    });
    const engine::Vec3 r = g.Find(kNeedle).transform.rotation;
    EXPECT_NEAR(r.x, c.at_five.x, 1e-3);
    EXPECT_NEAR(r.y, c.at_five.y, 1e-3);
    EXPECT_NEAR(r.z, c.at_five.z, 1e-3);
  }
}

// Checks that both ways of changing the count move the needle: one plus press makes 6, so 0.6 rad,
// and the countdown brings it back to zero.
TEST(TimeBombNeedle, TheNeedleFollowsTheCount) {
  WeaponSetup bomb = Bomb(5);
  bomb.has_needle = true;
  bomb.needle_offset = 0.1f;
  Gameplay g(With(bomb));
  g.Launch();
  engine::Input::Click(g.Find(kPlus));
  const float degrees_per_radian = 180.0f / std::numbers::pi_v<float>;
  EXPECT_NEAR(g.Find(kNeedle).transform.rotation.z, 0.6f * degrees_per_radian, 1e-3);
  engine::Input::Click(g.Find(kArm));
  // From 6 the display reaches 0 at 3.5 s, and the needle stays there once the bomb goes off.
  g.RunFor(4.0);  // counted down to 0
  EXPECT_NEAR(g.Find(kNeedle).transform.rotation.z, 0.0f, 1e-4);
}

}  // namespace
}  // namespace screen_test
