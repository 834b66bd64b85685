/*
 * Drives a World frame by frame to check its pings, which answer after a simulated round trip, and
 * its log, which can be switched off. A TraceKeeper is set as the world's sink before anything is
 * done, and its records are then picked out by type. A ping's answer follows from the network's
 * reachability unless the test set one before starting it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/ping.h"
#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::RunFrames;
using test::TraceKeeper;

// A ping started at the world's first moment, polled frame by frame at 60
// fps: the frame in which it is first done, or -1 within `frames`.
int FrameDone(World& world, const Ping& ping, int frames) {
  // The check comes before the frame is run, so a ping that is done at once gives 0.
  for (int f = 0; f <= frames; ++f) {
    if (ping.isDone()) return f;
    RunFrames(world, 1);
  }
  return -1;
}

TEST(EnginePing, AnswersAfterItsRoundTripOrNeverAndSaysSoInTheTrace) {
  struct Case {
    const char* what;
    NetworkReachability network;
    bool set;
    std::optional<int32_t> answer;
    int done_frame;  // at 60 fps; -1 never
    int32_t time;
    const char* traced;
  };
  // Three frames at 60 fps make 50 ms, so answers after 40 and after 50 ms are both first seen at
  // frame 3; 200 ms takes 12 frames.
  const Case cases[] = {
      {"a network, the default", NetworkReachability::ReachableViaLocalAreaNetwork, false, {}, 3, 40, "40"},
      {"mobile data, the default", NetworkReachability::ReachableViaCarrierDataNetwork, false, {}, 3, 40, "40"},
      {"no network, the default", NetworkReachability::NotReachable, false, {}, -1, -1, "none"},
      {"a slow answer", NetworkReachability::ReachableViaLocalAreaNetwork, true, 200, 12, 200, "200"},
      {"no answer at all", NetworkReachability::ReachableViaLocalAreaNetwork, true, std::nullopt, -1, -1, "none"},
      {"an answer even offline, when set", NetworkReachability::NotReachable, true, 50, 3, 50, "50"},
      {"at once", NetworkReachability::ReachableViaLocalAreaNetwork, true, 0, 0, 0, "0"},
  };
  for (const Case& c : cases) {
    World world;
    TraceKeeper trace;
    world.SetTraceSink(&trace);
    world.SetReachability(c.network);
    // Skipped for the default cases, because setting an empty answer is a choice of its own: it
    // means that no answer ever comes.
    if (c.set) world.SetPingAnswer(c.answer);
    auto ping = world.StartPing("8.8.8.8");
    EXPECT_EQ(ping->ip(), "8.8.8.8");
    EXPECT_EQ(ping->time(), c.done_frame == 0 ? c.time : -1) << c.what << ": not yet answered";
    EXPECT_EQ(FrameDone(world, *ping, 120), c.done_frame) << c.what;
    EXPECT_EQ(ping->time(), c.time) << c.what;
    const auto pings = trace.OfType("ping");
    ASSERT_EQ(pings.size(), 1u) << c.what;
    EXPECT_EQ(pings[0]["address"], "8.8.8.8");
    // An answer is traced as a JSON number and a missing one as text, whose dump carries quotes;
    // the leading n tells the two apart.
    EXPECT_EQ(pings[0]["answer_ms"].dump(), c.traced[0] == 'n' ? "\"none\"" : c.traced) << c.what;
  }
}

TEST(EnginePing, CountsRealTimeSoAStoppedGameClockDoesNotHoldItBack) {
  World world;
  world.SetTimeScale(0);
  auto ping = world.StartPing("8.8.8.8");
  RunFrames(world, 3);
  EXPECT_TRUE(ping->isDone());
  // Back to the default once reset.
  world.SetPingAnswer(std::nullopt);
  // An empty answer stays in force until this reset, after which the default 40 ms is back and the
  // ping is done at frame 3.
  world.ResetPingAnswer();
  EXPECT_EQ(FrameDone(world, *world.StartPing("1.1.1.1"), 10), 3);
}

TEST(EngineLog, SwitchedOffItWritesNoLineOfAnyLevelButTheRestOfTheTraceGoesOn) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  world.SetLogEnabled(false);
  world.Log("info");
  world.LogWarning("warning");
  world.LogError("error");
  world.OpenURL("https://armory.example");
  EXPECT_TRUE(trace.OfType("log").empty());
  EXPECT_EQ(trace.OfType("link").size(), 1u);
  world.SetLogEnabled(true);
  world.Log("back");
  ASSERT_EQ(trace.OfType("log").size(), 1u);
  EXPECT_EQ(trace.OfType("log")[0]["text"], "back");
}

}  // namespace
}  // namespace engine
