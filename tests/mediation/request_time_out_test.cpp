/*
 * Checks a countdown component that runs a caller's callback after a number of game seconds and
 * then ends its own object. The tests build a world, attach the timer to an object, call
 * StartTimer and step frames by hand, so expiry is measured in exact frames and not in real time.
 * StartTimer fills a list of two entries, the caller's callback first and the object's end second,
 * and several tests rely on that order. The last test reaches the timer through the SDK manager,
 * which creates the object itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mediation/services/request_time_out.h"
#include "mediation_phone.h"
#include "support/recorder.h"

namespace {

using engine::test::RunFrames;
using engine::test::TraceKeeper;
using mediation_test::MediationPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The frame, counted from the first, in which `seconds` of game time have
// passed at this rate and time scale, by the engine's rule for waits.
int64_t DueFrame(double seconds, double fps, float time_scale) {
  // The cap applies to the real frame length before the time scale. For 2 s at 2 fps, the
  // half-second frame is cut to a third, so the timer is due in frame 6, not 4. Subtracting 1e-6
  // keeps a quotient that rounding left just above a whole number from being pushed up to the next
  // frame.
  const double game_step = std::min(1.0 / fps, engine::World::kMaxDeltaTime) * time_scale;
  return static_cast<int64_t>(std::ceil(seconds / game_step - 1e-6));
}

TEST(RequestTimeOut, FiresInTheFirstFrameAtOrPastItsLengthAndItsObjectGoesWithThatFrame) {
  struct Case {
    int32_t seconds;
    double fps;
    float time_scale;
  };
  // Time scale stretches or shrinks the wait: 4 s at 60 fps is due in frame 480 at scale 0.5 and
  // in frame 120 at scale 2.
  const Case cases[] = {
      {8, 60, 1.0f}, {8, 30, 1.0f}, {10, 24, 1.0f}, {3, 144, 1.0f},
      {1, 50, 1.0f}, {4, 60, 0.5f}, {4, 60, 2.0f},
      {2, 2, 1.0f},  // a stalled phone: a frame counts a third of a second at most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s at " << c.fps << " fps, time scale " << c.time_scale);
    engine::World world;
    world.SetTimeScale(c.time_scale);
    auto& timer = world.CreateObject("AdTimer").AddComponent<RequestTimeOut>();
    std::vector<int64_t> fired_in;
    // Recording the frame number, not just a count, lets one list show both when the callback ran
    // and how often.
    timer.StartTimer(c.seconds, [&] { fired_in.push_back(world.FrameCount()); });

    const int64_t due = DueFrame(c.seconds, c.fps, c.time_scale);
    // Stops one frame short, so the single step that follows pins expiry to exactly one frame.
    RunFrames(world, static_cast<int>(due - 1), c.fps);
    EXPECT_THAT(fired_in, IsEmpty()) << "not a frame early";
    EXPECT_NE(world.Find("AdTimer"), nullptr);

    RunFrames(world, 1, c.fps);
    EXPECT_THAT(fired_in, ElementsAre(due));
    EXPECT_EQ(world.Find("AdTimer"), nullptr);

    RunFrames(world, static_cast<int>(c.fps) * 3, c.fps);
    EXPECT_EQ(fired_in.size(), 1u) << "once only";
  }
}

TEST(RequestTimeOut, TheCallersCallbackRunsBeforeTheTimerAsksForItsOwnEnd) {
  engine::World world;
  engine::GameObject& object = world.CreateObject("AdTimer");
  auto& timer = object.AddComponent<RequestTimeOut>();
  // The plain reference must not be used once the object has ended; this Ref can still be tested
  // then, and reads as false.
  engine::Ref<engine::GameObject> kept(object);
  std::vector<std::string> seen;
  timer.StartTimer(1, [&] {
    seen.push_back(std::string("destroyed=") + (object.Destroyed() ? "yes" : "no"));
    // StartTime is already cleared when the callback runs, so the callback sees a timer that has
    // stopped but whose object is still there.
    seen.push_back(std::string("running=") + (timer.StartTime ? "yes" : "no"));
  });
  ASSERT_EQ(timer.TimerFinished.size(), 2u);
  EXPECT_TRUE(timer.StartTime);
  EXPECT_EQ(timer.TimeOut, 1.0f);

  RunFrames(world, 60);
  EXPECT_THAT(seen, ElementsAre("destroyed=no", "running=no"));
  EXPECT_FALSE(kept) << "the second entry ended the object in the same frame";
}

TEST(RequestTimeOut, TheSecondEntryIsTheObjectsEndAndNothingElse) {
  engine::World world;
  engine::GameObject& object = world.CreateObject("AdTimer");
  auto& timer = object.AddComponent<RequestTimeOut>();
  int called = 0;
  timer.StartTimer(30, [&] { ++called; });
  // Calls the ending entry directly, with no frame run. Destroyed() turns true at once, while the
  // caller's entry stays uncalled.
  timer.TimerFinished.at(1)();
  EXPECT_TRUE(object.Destroyed());
  EXPECT_EQ(called, 0);
}

TEST(RequestTimeOut, CountsGameTimeSoAStoppedGameHoldsIt) {
  engine::World world;
  auto& timer = world.CreateObject("AdTimer").AddComponent<RequestTimeOut>();
  int called = 0;
  timer.StartTimer(2, [&] { ++called; });
  RunFrames(world, 60);
  // TimeOut is itself the remaining time: 60 frames take it from 2 to 1.
  EXPECT_NEAR(timer.TimeOut, 1.0f, 1e-4);

  world.SetTimeScale(0);
  RunFrames(world, 600);
  EXPECT_EQ(called, 0);
  EXPECT_NEAR(timer.TimeOut, 1.0f, 1e-4);

  world.SetTimeScale(1);
  RunFrames(world, 59);
  EXPECT_EQ(called, 0);
  RunFrames(world, 1);
  EXPECT_EQ(called, 1);
}

TEST(RequestTimeOut, ATimeSetByHandIsTheOneCounted) {
  engine::World world;
  auto& timer = world.CreateObject("AdTimer").AddComponent<RequestTimeOut>();
  int called = 0;
  timer.StartTimer(10, [&] { ++called; });
  RunFrames(world, 30);
  // Thirty frames have brought 10 s down to 9.5. Overwriting the field replaces that remainder, so
  // expiry comes 60 frames from here and the original length no longer matters.
  timer.TimeOut = 1.0f;
  RunFrames(world, 59);
  EXPECT_EQ(called, 0);
  RunFrames(world, 1);
  EXPECT_EQ(called, 1);
}

TEST(RequestTimeOut, TheTimerOutlivesASceneLoad) {
  engine::World world;
  world.RegisterScene("Splash", [](engine::World& w) { w.CreateObject("SplashCanvas"); });
  world.RegisterScene("Menu", [](engine::World& w) { w.CreateObject("MenuCanvas"); });
  ASSERT_TRUE(world.Launch("Splash"));
  auto& timer = world.CreateObject("AdTimer").AddComponent<RequestTimeOut>();
  int called = 0;
  timer.StartTimer(2, [&] { ++called; });
  EXPECT_TRUE(timer.Object().SurvivesLoads());

  RunFrames(world, 30);
  world.LoadScene("Menu");
  // The requested load is carried out in this frame, which also counts towards the timer: 30 + 1 +
  // 88 + 1 frames make the full 2 s.
  RunFrames(world, 1);
  ASSERT_EQ(world.ActiveSceneName(), "Menu");
  EXPECT_EQ(world.Find("SplashCanvas"), nullptr);
  ASSERT_NE(world.Find("AdTimer"), nullptr);

  RunFrames(world, 88);
  EXPECT_EQ(called, 0);
  RunFrames(world, 1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(world.Find("AdTimer"), nullptr);
}

TEST(RequestTimeOut, OnAChildItLeavesTheRootsFateAloneButStillFiresAndEnds) {
  engine::World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  engine::GameObject& canvas = world.CreateObject("Canvas");
  engine::GameObject& child = world.CreateObject("AdTimer", &canvas);
  auto& timer = child.AddComponent<RequestTimeOut>();
  EXPECT_FALSE(canvas.SurvivesLoads());
  int called = 0;
  timer.StartTimer(1, [&] { ++called; });
  RunFrames(world, 60);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(world.Find("Canvas/AdTimer"), nullptr);
  EXPECT_NE(world.Find("Canvas"), nullptr);
  // Starting a timer on a child object must not log an error either.
  EXPECT_THAT(trace.Errors(), IsEmpty());
}

TEST(RequestTimeOut, AnEmptyCallbackIsSkippedAndTheObjectStillGoes) {
  engine::World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  // The empty callback must be passed over without stopping the list, or the entry that ends the
  // object would not be reached.
  world.CreateObject("AdTimer").AddComponent<RequestTimeOut>().StartTimer(1, {});
  RunFrames(world, 60);
  EXPECT_EQ(world.Find("AdTimer"), nullptr);
  EXPECT_THAT(trace.Errors(), IsEmpty());
}

TEST(RequestTimeOut, AnIdleTimerNeverFires) {
  engine::World world;
  auto& timer = world.CreateObject("AdTimer").AddComponent<RequestTimeOut>();
  int called = 0;
  // Adding an entry by hand does not start the countdown; only StartTimer is expected to do that.
  // The list also lacks the ending entry here, so the object stays.
  timer.TimerFinished.push_back([&] { ++called; });
  RunFrames(world, 600);
  EXPECT_EQ(called, 0);
  EXPECT_NE(world.Find("AdTimer"), nullptr);
}

TEST(RequestTimeOut, TheSdkManagerMakesEachTimerItsOwnNamedSurvivingRoot) {
  MediationPhone phone;
  std::vector<std::string> fired;
  // The longer timer is created first, so the firing order below can only come from the lengths,
  // not from the order of creation.
  phone.manager->StartRequestTimeOut("InterstitialTimeOut", 3, [&] { fired.push_back("interstitial"); });
  phone.manager->StartRequestTimeOut("RewardedTimeOut", 1, [&] { fired.push_back("rewarded"); });

  for (const char* name : {"InterstitialTimeOut", "RewardedTimeOut"}) {
    engine::GameObject* object = phone.world.Find(name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->Parent(), nullptr) << name;
    EXPECT_TRUE(object->SurvivesLoads()) << name;
    const auto* timer = object->GetComponent<RequestTimeOut>();
    ASSERT_NE(timer, nullptr) << name;
    EXPECT_TRUE(timer->StartTime) << name;
  }
  // No frame has run yet, so both timers still hold their full lengths.
  EXPECT_EQ(phone.world.Find("InterstitialTimeOut")->GetComponent<RequestTimeOut>()->TimeOut, 3.0f);
  EXPECT_EQ(phone.world.Find("RewardedTimeOut")->GetComponent<RequestTimeOut>()->TimeOut, 1.0f);

  RunFrames(phone.world, 60);
  EXPECT_THAT(fired, ElementsAre("rewarded"));
  EXPECT_EQ(phone.world.Find("RewardedTimeOut"), nullptr);
  EXPECT_NE(phone.world.Find("InterstitialTimeOut"), nullptr);
  // Together with the 60 frames above this makes 180, the 3 s of the longer timer, which the
  // other's end has not disturbed.
  RunFrames(phone.world, 120);
  EXPECT_THAT(fired, ElementsAre("rewarded", "interstitial"));
  EXPECT_EQ(phone.world.Find("InterstitialTimeOut"), nullptr);
}

}  // namespace
