/*
 * Checks the screen's flash layer: the shot flash, the dimmer beep flash, the glass and fade of an
 * explosion, and what is left after the layer is hidden midway. A test starts a flash, runs game
 * time and compares the colour changes in the trace with an expected list of colours and times.
 * The three effects run as timed sequences and share one image, one SelectedColor and one canvas
 * group, so many cases overlap them. IsFlashing belongs to the shot flash alone and is what makes
 * it refuse a second call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_screens.h"

namespace screen_test {
namespace {

using ::testing::IsEmpty;

constexpr const char* kImage = kFlashImage;
constexpr const char* kLayer = kFlashLayer;
constexpr const char* kGlass[] = {"Gameplay/FlashLayer/BrokenGlass0", "Gameplay/FlashLayer/BrokenGlass1",
                                  "Gameplay/FlashLayer/BrokenGlass2"};

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kBlue{0, 0, 1, 1};
const engine::Color kGreen{0, 1, 0, 1};

// One colour change of the flash image, `at` seconds after `from`.
struct Seen {
  engine::Color color;
  double at;
};

// Reads the channels back as float so that they can be compared exactly with the float colours
// expected. The list keeps the order of the trace, which matters when two changes share a time.
std::vector<Seen> FlashesSince(const Gameplay& g, double from) {
  std::vector<Seen> out;
  for (const auto& e : g.About("flash", kImage))
    out.push_back({{e["r"].get<float>(), e["g"].get<float>(), e["b"].get<float>(), e["a"].get<float>()},
                   e.value("game_t", 0.0) - from});
  return out;
}

// The alpha is a raw number as the flash writes it, such as 255 for a shot or 50 for a beep,
// although the colour channels here are 0 or 1.
engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }

// Colours must match exactly and times within the tolerance. The size check guards the indexing
// and returns from this helper only.
void ExpectSeen(const std::vector<Seen>& seen, const std::vector<Seen>& expected) {
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].color, expected[i].color);
    EXPECT_NEAR(seen[i].at, expected[i].at, kTimeTolerance);
  }
}

// Gives each test a freshly launched screen with the default setup. Tests that need several
// screens or a setup of their own use plain TEST with other suite names, since googletest does not
// let TEST and TEST_F share one.
class ScreenFlash : public ::testing::Test {
 protected:
  void SetUp() override { g_.Launch(); }
  FlashScript& Flash() { return g_.Flash(); }
  Gameplay g_;
};

// ---------------------------------------------------------------- shot flash

TEST_F(ScreenFlash, AShotFlashShowsFromATenthToThreeTwentiethsOfASecondAfterTheShot) {
  const double shot = g_.world.Time();
  Flash().TurnFlashOn(kRed);
  EXPECT_TRUE(Flash().IsFlashing);
  // 0.12 s falls between the lighting at 0.1 and the clearing at 0.15; the next 0.1 s goes past
  // the end.
  g_.RunFor(0.12);
  EXPECT_TRUE(Flash().IsFlashing);
  g_.RunFor(0.1);
  EXPECT_FALSE(Flash().IsFlashing);
  ExpectSeen(FlashesSince(g_, shot), {{WithAlpha(kRed, 255), 0.1}, {WithAlpha(kRed, 0), 0.15}});
}

TEST(ScreenFlashCalls, ACallDuringAShotFlashIsDroppedColourAndAll) {
  // Three frames are 0.05 s, still inside the first flash, so the blue call leaves no trace.
  // Twelve frames are 0.2 s, past its end at 0.15, so blue runs in full and shows at 0.2 + 0.1 =
  // 0.3 and clears at 0.35.
  struct Case {
    int frames_between;
    std::vector<Seen> expected;  // from the first call
  } cases[] = {
      {3, {{WithAlpha(kRed, 255), 0.1}, {WithAlpha(kRed, 0), 0.15}}},
      {12,
       {{WithAlpha(kRed, 255), 0.1},
        {WithAlpha(kRed, 0), 0.15},
        {WithAlpha(kBlue, 255), 0.3},
        {WithAlpha(kBlue, 0), 0.35}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames_between);
    Gameplay g;
    g.Launch();
    const double first = g.world.Time();
    g.Flash().TurnFlashOn(kRed);
    g.Frames(c.frames_between);
    g.Flash().TurnFlashOn(kBlue);
    // The refused call must not touch the stored colour either, or the red flash still to come
    // would light up blue.
    if (c.frames_between == 3) {
      EXPECT_EQ(g.Flash().SelectedColor, kRed);
    }
    g.RunFor(0.5);
    ExpectSeen(FlashesSince(g, first), c.expected);
  }
}

// ---------------------------------------------------------------- beep flash

TEST_F(ScreenFlash, ABeepFlashDuringAShotFlashShowsAndLeavesTheShotsFlag) {
  const double shot = g_.world.Time();
  Flash().TurnFlashOn(kRed);
  g_.Frames(3);
  // Unlike a second shot, a beep is not held back by the flag. Called at 0.05 s, it lights at 0.15
  // and clears at 0.2; at 0.15 the shot's clearing comes first, so the beep still shows.
  Flash().TurnFlashOn_ForTimer(kBlue);
  EXPECT_TRUE(Flash().IsFlashing);
  g_.RunFor(0.13);  // 0.05 + 0.13: past the shot flash's end
  EXPECT_FALSE(Flash().IsFlashing);
  g_.RunFor(0.2);
  // The beep took the colour, and the shot flash shows what is selected.
  ExpectSeen(FlashesSince(g_, shot), {{WithAlpha(kBlue, 255), 0.1},
                                      {WithAlpha(kBlue, 0), 0.15},
                                      {WithAlpha(kBlue, 50), 0.15},
                                      {WithAlpha(kBlue, 0), 0.2}});
}

// Two beeps 0.05 s apart run as separate sequences: the first clears at 0.15 and the second lights
// at that same time, then clears at 0.2. Neither cancels the other.
TEST_F(ScreenFlash, BeepFlashesOverlapEachEndingItsOwn) {
  const double first = g_.world.Time();
  Flash().TurnFlashOn_ForTimer(kGreen);
  g_.Frames(3);
  Flash().TurnFlashOn_ForTimer(kGreen);
  g_.RunFor(0.5);
  EXPECT_FALSE(Flash().IsFlashing);
  ExpectSeen(FlashesSince(g_, first), {{WithAlpha(kGreen, 50), 0.1},
                                       {WithAlpha(kGreen, 0), 0.15},
                                       {WithAlpha(kGreen, 50), 0.15},
                                       {WithAlpha(kGreen, 0), 0.2}});
}

// ---------------------------------------------------------------- explosion

TEST_F(ScreenFlash, TheExplosionFadesTheGlassIn41StepsAndHidesItAt2Point1) {
  Flash().FlashCanvesGroup->SetAlpha(0.0f);  // so that the first step reads as a change
  // The explosion is started directly here, without a call that would choose a colour, so the
  // colour is set by hand.
  Flash().SelectedColor = kRed;
  g_.trace.Clear();
  const double start = g_.world.Time();
  Flash().StartSequence(Flash().ExplodeForTimer_Process());
  // Checked before any time passes: the sequence runs up to its first wait as soon as it is
  // started, so the glass is already up.
  for (const char* glass : kGlass) EXPECT_TRUE(g_.Shown(glass)) << glass;
  EXPECT_EQ(Flash().Flash->GetColor(), WithAlpha(kRed, 0));
  g_.RunFor(2.5);

  const auto steps = g_.About("opacity", kLayer);
  // The opacity goes down from 1 by 0.025 every 0.05 s. Forty subtractions should reach 0, but
  // float rounding leaves a few ten-millionths, so there is a 41st step at 2.05 s, and the glass
  // goes one wait later, at 2.1.
  ASSERT_EQ(steps.size(), 41u);
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_NEAR(steps[i].value("game_t", 0.0) - start, 0.05 * (i + 1), kTimeTolerance) << "step " << i;
  EXPECT_EQ(steps[0]["value"].get<float>(), 1.0f);
  EXPECT_EQ(steps[1]["value"].get<float>(), 0.975f);
  EXPECT_NEAR(steps[39]["value"].get<float>(), 0.025f, 1e-6);
  const float last = steps[40]["value"].get<float>();
  EXPECT_GT(last, 3e-7f);
  EXPECT_LT(last, 5e-7f);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i]["value"].get<float>(), steps[i - 1]["value"].get<float>());

  for (const char* glass : kGlass) {
    const auto changes = g_.About("active", glass);
    // One entry for showing the piece and one for hiding it.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[1].value("value", true));
    EXPECT_NEAR(changes[1].value("game_t", 0.0) - start, 2.1, kTimeTolerance);
  }
  EXPECT_EQ(Flash().RunningSequences(), 0);
  EXPECT_FLOAT_EQ(Flash().FlashCanvesGroup->Alpha(), last);

  // A shot flash leaves the group as dim as it is; a beep brings it back.
  Flash().TurnFlashOn(kBlue);
  g_.RunFor(0.2);
  EXPECT_FLOAT_EQ(Flash().FlashCanvesGroup->Alpha(), last);
  // The group is back at full opacity as soon as the beep is called, before its image lights up.
  Flash().TurnFlashOn_ForTimer(kBlue);
  EXPECT_FLOAT_EQ(Flash().FlashCanvesGroup->Alpha(), 1.0f);
}

TEST(ScreenFlashExplosion, WithoutGlassTheGroupStillFadesFor2Point1Seconds) {
  // A flash layer whose glass pieces are all gone.
  ScreenSetup setup;
  setup.after_build = [](engine::World& w) {
    auto& flash = *w.Find(kFlashLayer)->GetComponent<FlashScript>();
    // The pieces are destroyed and then also dropped from the list, so the script has no glass
    // left to walk over.
    for (auto& glass : flash.BrokenGlass) w.Destroy(*glass);
    flash.BrokenGlass.clear();
  };
  Gameplay g(setup);
  g.Launch();
  FlashScript& flash = g.Flash();
  flash.FlashCanvesGroup->SetAlpha(0.0f);
  g.trace.Clear();
  flash.StartSequence(flash.ExplodeForTimer_Process());
  // The 41st step has just been made, but the sequence is still in its last wait and counts as
  // running until 2.1 s.
  g.RunFor(2.05);
  EXPECT_EQ(g.About("opacity", kLayer).size(), 41u);
  EXPECT_EQ(flash.RunningSequences(), 1);
  g.RunFor(0.05);
  EXPECT_EQ(flash.RunningSequences(), 0);
  EXPECT_THAT(g.trace.Errors(), IsEmpty());
}

// ---------------------------------------------------------------- a screen hidden mid-flash

TEST_F(ScreenFlash, HidingTheScreenMidFlashDoesNotSwallowLaterFlashes) {
  FlashScript& flash = Flash();
  flash.TurnFlashOn(kRed);
  // Stops while the image is lit, between 0.1 and 0.15 s, so that hiding interrupts a flash in
  // progress.
  g_.RunFor(0.12);
  ASSERT_EQ(flash.Flash->GetColor(), WithAlpha(kRed, 255));
  // Hiding the layer ends the sequence before it can clear up after itself. The flag and the alpha
  // must be reset at this point: a flag left up would make TurnFlashOn refuse calls from then on.
  g_.Find(kLayer).SetActive(false);
  EXPECT_FALSE(flash.IsFlashing);
  EXPECT_EQ(flash.Flash->GetColor().a, 0.0f);
  g_.Find(kLayer).SetActive(true);
  g_.trace.Clear();
  const double again = g_.world.Time();
  flash.TurnFlashOn(kBlue);
  g_.RunFor(0.2);
  ExpectSeen(FlashesSince(g_, again), {{WithAlpha(kBlue, 255), 0.1}, {WithAlpha(kBlue, 0), 0.15}});
}

}  // namespace
}  // namespace screen_test
