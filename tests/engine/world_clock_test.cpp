/*
 * Pins how World keeps time and what happens at the start of a frame. Frame advances a game clock,
 * which is scaled and capped, and a real clock, which is neither; the UTC clock and the trace
 * stamps are checked against them. The last two tests fix the order of posted input, frame-start
 * listeners and component updates, and what a throwing listener does. Each test counts frames of a
 * known step and derives the expected times from them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>
#include <utility>

#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::RunFrames;
using test::TraceKeeper;

constexpr double kStep = 1.0 / 60;

TEST(WorldClocks, EveryClockStartsAtZeroBeforeTheFirstFrame) {
  World world;
  EXPECT_EQ(world.FrameCount(), 0);
  EXPECT_EQ(world.Time(), 0.0);
  EXPECT_EQ(world.DeltaTime(), 0.0);
  EXPECT_EQ(world.UnscaledTime(), 0.0);
  EXPECT_EQ(world.TimeScale(), 1.0f);
  EXPECT_EQ(world.EffectiveFrameRate(), 60);
  EXPECT_EQ(world.TargetFrameRate(), -1);
}

TEST(WorldClocks, EachFrameAdvancesGameAndRealTimeByItsStep) {
  World world;
  // Checked after each of the 600 frames, so a drift is caught where it starts. The small
  // tolerance allows for the rounding of a repeated sum against one product.
  for (int k = 1; k <= 600; ++k) {
    world.Frame(kStep);
    ASSERT_EQ(world.FrameCount(), k);
    ASSERT_NEAR(world.Time(), k * kStep, 1e-9);
    ASSERT_NEAR(world.UnscaledTime(), k * kStep, 1e-9);
    ASSERT_DOUBLE_EQ(world.DeltaTime(), kStep);
    ASSERT_DOUBLE_EQ(world.UnscaledDeltaTime(), kStep);
  }
}

TEST(WorldClocks, TheTimeScaleScalesGameTimeOnly) {
  struct Case {
    float scale;
    float effective;  // a negative scale means a stopped clock
  };
  for (const Case& c : {Case{1, 1}, Case{0.5f, 0.5f}, Case{0, 0}, Case{2, 2}, Case{-1, 0}}) {
    SCOPED_TRACE(c.scale);
    World world;
    RunFrames(world, 30);
    world.SetTimeScale(c.scale);
    EXPECT_EQ(world.TimeScale(), c.effective);
    RunFrames(world, 30);
    // Half a second passes at scale 1 before the change and half a second after it: scale 2 gives
    // 0.5 + 1.0 = 1.5, and -1 is stored as 0 and leaves game time at 0.5.
    EXPECT_NEAR(world.Time(), 0.5 + 0.5 * c.effective, 1e-9);
    EXPECT_NEAR(world.DeltaTime(), kStep * c.effective, 1e-12);
    EXPECT_NEAR(world.UnscaledTime(), 1.0, 1e-9);
    EXPECT_NEAR(world.UnscaledDeltaTime(), kStep, 1e-12);
    EXPECT_EQ(world.FrameCount(), 60);
  }
}

TEST(WorldClocks, TimeFIsTheGameClockAsAFloat) {
  static_assert(std::is_same_v<decltype(std::declval<World&>().TimeF()), float>);
  World world;
  RunFrames(world, 6000);
  EXPECT_EQ(world.TimeF(), static_cast<float>(world.Time()));
  // 6000 frames are 100 s. Neighbouring floats near 100 are about 0.000008 apart, so the tolerance
  // leaves room for the narrowing.
  EXPECT_NEAR(world.TimeF(), 100.0f, 1e-4f);
}

TEST(WorldClocks, AFrameNeverAdvancesGameTimeByMoreThanTheCap) {
  struct Case {
    double real_delta;
    double game_delta;
  };
  const double cap = World::kMaxDeltaTime;
  // Covers a long frame below the cap, one exactly at it and two above it. Only the game clock is
  // cut: a 30 s frame moves it by the cap and the real clock by the full 30 s.
  for (const Case& c : {Case{0.2, 0.2}, Case{cap, cap}, Case{0.5, cap}, Case{30.0, cap}}) {
    SCOPED_TRACE(c.real_delta);
    World world;
    world.Frame(kStep);
    world.Frame(c.real_delta);
    EXPECT_DOUBLE_EQ(world.DeltaTime(), c.game_delta);
    EXPECT_DOUBLE_EQ(world.Time(), kStep + c.game_delta);
    EXPECT_DOUBLE_EQ(world.UnscaledDeltaTime(), c.real_delta);
    EXPECT_DOUBLE_EQ(world.UnscaledTime(), kStep + c.real_delta);
  }
}

TEST(WorldClocks, RealTimeWithoutFramesMovesOnlyTheRealClock) {
  World world;
  RunFrames(world, 60);
  world.AdvanceRealTimeWithoutFrames(10);
  EXPECT_EQ(world.FrameCount(), 60);
  EXPECT_NEAR(world.Time(), 1.0, 1e-9);
  EXPECT_NEAR(world.UnscaledTime(), 11.0, 1e-9);
  world.Frame(kStep);
  EXPECT_NEAR(world.Time(), 1.0 + kStep, 1e-9);
  // The 10 s gap is not handed to the next frame, whose delta is its own step.
  EXPECT_DOUBLE_EQ(world.DeltaTime(), kStep);
}

TEST(WorldClocks, TraceEventsCarryTheClocksOfTheirFrame) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  RunFrames(world, 30);
  world.SetTimeScale(0.5f);
  RunFrames(world, 30);
  world.OpenURL("https://example.com");
  ASSERT_EQ(trace.Events().size(), 1u);
  const auto& e = trace.Events()[0];
  EXPECT_EQ(e["frame"], 60);
  EXPECT_EQ(e["t"], 1.0);
  // 30 frames at full speed give 0.5 s and 30 at half speed 0.25 s, while real time reaches 1.0.
  EXPECT_EQ(e["game_t"], 0.75);
  EXPECT_EQ(e["type"], "link");
  EXPECT_EQ(e["url"], "https://example.com");
}

TEST(WorldClocks, AnEventFieldNamedLikeAHeaderFieldCannotOverwriteIt) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  RunFrames(world, 3);
  world.Trace("ad", {{"type", "banner"}, {"frame", 99}, {"unit", "x"}});
  const auto& e = trace.Events().at(0);
  EXPECT_EQ(e["type"], "ad");
  EXPECT_EQ(e["frame"], 3);
  // The header keeps its names, and a field that clashes with one is kept under its name with an
  // underscore added.
  EXPECT_EQ(e["type_"], "banner");
  EXPECT_EQ(e["frame_"], 99);
  EXPECT_EQ(e["unit"], "x");
}


TEST(WorldClocks, TheUtcClockMovesWithRealTimeFramesOrNot) {
  World world;
  EXPECT_EQ(world.UtcNow(), World::kDefaultUtcStart);
  // With game time stopped, the UTC clock can only be moved by real time.
  world.SetTimeScale(0);
  RunFrames(world, 60);  // one real second, no game time
  EXPECT_NEAR(world.UtcNow(), World::kDefaultUtcStart + 1.0, 1e-9);
  world.AdvanceRealTimeWithoutFrames(4 * 3600);
  EXPECT_NEAR(world.UtcNow(), World::kDefaultUtcStart + 1.0 + 4 * 3600, 1e-6);
  world.SetUtcStart(1000);
  // Only the starting point is replaced: the 14401 s that have passed still count on top of the
  // new 1000.
  EXPECT_NEAR(world.UtcNow(), 1000 + 1.0 + 4 * 3600, 1e-6);
}

// What a simulated service delivers at frame start must see the frame's
// advanced clock and come before every update, and after the posted input.
class StepRecorder : public Component {
 public:
  // Borrowed from the test, and it must be set before the first frame, as Update writes through it
  // without a check.
  std::vector<std::string>* steps = nullptr;
  void Update() override { steps->push_back("update"); }
};

TEST(WorldFrameStart, ListenersRunAfterPostedInputWithTheFramesClockAndBeforeUpdates) {
  World world;
  std::vector<std::string> steps;
  world.CreateObject("Recorder").AddComponent<StepRecorder>().steps = &steps;
  world.Frame(kStep);  // the recorder starts
  steps.clear();
  double seen_time = -1;
  // The returned number is the handle that removes this listener later.
  const int first = world.AddFrameStartListener([&] {
    steps.push_back("first");
    seen_time = world.Time();
  });
  world.AddFrameStartListener([&] { steps.push_back("second"); });
  world.Post([&] { steps.push_back("input"); });
  world.Frame(kStep);
  // The input was posted after both listeners were added and still comes first: the order is by
  // kind, and among listeners by when they were added.
  EXPECT_EQ(steps, (std::vector<std::string>{"input", "first", "second", "update"}));
  // The listener already sees this frame's time, two steps, not the one step of the frame before.
  EXPECT_NEAR(seen_time, 2 * kStep, 1e-12);

  world.RemoveFrameStartListener(first);
  steps.clear();
  world.Frame(kStep);
  // A posted call runs once, so "input" is gone along with the removed listener.
  EXPECT_EQ(steps, (std::vector<std::string>{"second", "update"}));
}

TEST(WorldFrameStart, AThrowingListenerIsLoggedAndTheFrameGoesOn) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  int later = 0;
  world.AddFrameStartListener([] { throw std::runtime_error("network gone"); });
  world.AddFrameStartListener([&] { ++later; });
  world.Frame(kStep);
  EXPECT_EQ(later, 1);
  // The exception ends only the listener that threw it; its text is appended to the logged error,
  // and the next listener still runs.
  EXPECT_EQ(trace.Errors(), (std::vector<std::string>{"Frame-start listener failed: network gone"}));
}

}  // namespace
}  // namespace engine
