/*
 * Runs the connectivity probe in a simulated world whose ping answers after a chosen number of
 * milliseconds, or not at all, and checks the verdict, its timing and what becomes of the probe. A
 * test builds its own world, makes a request, then steps frames until the callback has stored an
 * Answer. The callback copies the probe's fields while it runs, because the object is destroyed at
 * the end of that frame and can't be read later. The SDK manager's way of making a probe is
 * checked apart, through the object it creates.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mediation/services/internet_connectivity.h"
#include "mediation/services/sdk_manager.h"
#include "mediation_phone.h"
#include "support/recorder.h"

namespace {

using engine::test::RunFrames;
using engine::test::TraceKeeper;
using mediation_test::MediationPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kFps = 60;

struct Answer {
  bool good;
  // The limit as the probe passed it back, which need not be the one given with this request: a
  // later request can replace it while the ping runs.
  int64_t limit;
  int64_t frame;  // the frame it came in
  bool busy;       // the probe's state while it answered
  // The probe's tempTime as the callback saw it, so a zero means the count was reset before the
  // callback ran.
  float waited;
};

// A probe on its own root, as the SDK manager makes one, in a world whose
// pings answer as told.
struct Probe {
  explicit Probe(std::optional<int32_t> answer_ms) {
    world.SetTraceSink(&trace);
    world.SetPingAnswer(answer_ms);
    probe = &world.CreateObject("Probe").AddComponent<InternetConnectivity>();
  }

  // The lambda keeps this Probe and `into` by reference, so both must stay in place for as long as
  // frames are run.
  std::function<void(bool, int64_t)> Listener(std::vector<Answer>& into) {
    return [this, &into](bool good, int64_t limit) {
      into.push_back({good, limit, world.FrameCount(), probe->busy, probe->tempTime});
    };
  }

  // Frames until `answers` has one, at most `seconds` of real time; the
  // real time it took.
  double RunUntilAnswered(const std::vector<Answer>& answers, double seconds) {
    // A frame number in the world, not a count from this call: 10 seconds gives frame 600. The
    // loop also ends there without an answer, so callers check the size of `answers` before they
    // index it.
    const int64_t last = static_cast<int64_t>(seconds * kFps);
    while (answers.empty() && world.FrameCount() < last) RunFrames(world, 1, kFps);
    // The world's own clock, which equals the time waited only when the request came before the
    // first frame.
    return world.UnscaledTime();
  }

  engine::World world;
  TraceKeeper trace;
  InternetConnectivity* probe = nullptr;
};

TEST(InternetConnectivity, AnAnswerBelowTheLimitIsAGoodConnectionAndTheProbeLeaves) {
  struct Case {
    std::optional<int32_t> answer_ms;
    float time_out;
    int64_t limit;
    bool good;
  };
  const Case cases[] = {
      {40, 1.0f, 120, true},
      {119, 1.0f, 120, true},
      {120, 1.0f, 120, false},  // as fast as the limit is not faster
      {200, 1.0f, 120, false},
      // The wait counts a frame per look, so an answer in two seconds of
      // real time still beats a one-second limit.
      {2000, 1.0f, 3000, true},
      {std::nullopt, 1.0f, 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "answer " << (c.answer_ms ? std::to_string(*c.answer_ms) : "none")
                                      << " ms, limit " << c.limit << " ms");
    Probe p(c.answer_ms);
    std::vector<Answer> answers;
    p.probe->CheckInternetConnection(c.time_out, c.limit, p.Listener(answers));
    EXPECT_TRUE(p.probe->busy);
    const double took = p.RunUntilAnswered(answers, 10);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].good, c.good);
    EXPECT_EQ(answers[0].limit, c.limit);
    if (c.answer_ms) {
      // Seen at the first look after the answer; looks are 0.05 s apart.
      EXPECT_GE(took, *c.answer_ms / 1000.0 - 1e-6);
      // The slack is one look interval plus a frame and a half. For the 40 ms answer the window is
      // 0.04 to 0.04 + 0.05 + 0.025 = 0.115 s.
      EXPECT_LE(took, *c.answer_ms / 1000.0 + 0.05 + 1.5 / kFps);
    }
    EXPECT_EQ(p.world.Find("Probe"), nullptr) << "gone at the end of the frame it answered in";
    // Five more seconds, so that a look still running after the answer would show up as a second
    // one.
    RunFrames(p.world, 300, kFps);
    EXPECT_EQ(answers.size(), 1u);
  }
}

TEST(InternetConnectivity, WithNoAnswerAOneSecondLimitRunsOutAfterThreeToFourSecondsWhateverTheGameSpeed) {
  // A scale of 0 stops scaled time, so a wait or a count that used it would never run out.
  for (float time_scale : {1.0f, 0.0f, 2.0f}) {
    SCOPED_TRACE(::testing::Message() << "time scale " << time_scale);
    Probe p(std::nullopt);
    p.world.SetTimeScale(time_scale);
    std::vector<Answer> answers;
    p.probe->CheckInternetConnection(1.0f, 120, p.Listener(answers));
    p.RunUntilAnswered(answers, 10);
    ASSERT_EQ(answers.size(), 1u);
    const double real_seconds = answers[0].frame / kFps;
    // Looks are 0.05 s apart and each adds one frame, 1/60 s, so a one-second limit needs about 60
    // looks. That is 3 s when a look falls on every third frame and 4 s when it slips to every
    // fourth.
    EXPECT_GE(real_seconds, 3.0);
    EXPECT_LE(real_seconds, 4.0);
    EXPECT_FALSE(answers[0].good);
    EXPECT_EQ(answers[0].limit, 120);
    EXPECT_FALSE(answers[0].busy);
    EXPECT_EQ(answers[0].waited, 0.0f) << "the count starts afresh";
  }
}

TEST(InternetConnectivity, ABusyProbeIgnoresANewRequestButTheRunningPingTakesItsLimits) {
  struct Case {
    const char* what;
    std::optional<int32_t> answer_ms;
    float second_time_out;
    int64_t second_limit;
    bool good;
    double answered_by;  // real seconds
  };
  // 200 ms misses the first request's 120 but beats 300. A time-out of 0.01 s is shorter than one
  // frame (about 0.017 s), so the first counted frame already exceeds it, where the first
  // request's 1.0 s would take three seconds or more.
  const Case cases[] = {
      {"a looser limit makes a slow answer good", 200, 1.0f, 300, true, 0.3},
      {"a shorter time-out gives up on a ping early", std::nullopt, 0.01f, 500, false, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe p(c.answer_ms);
    std::vector<Answer> first, second;
    p.probe->CheckInternetConnection(1.0f, 120, p.Listener(first));
    // Made before any frame has run, so the first ping is certainly still open. Only the two
    // limits of this call are kept; its callback is dropped.
    p.probe->CheckInternetConnection(c.second_time_out, c.second_limit, p.Listener(second));
    EXPECT_EQ(p.probe->timeOut, c.second_time_out);
    EXPECT_EQ(p.probe->ping, c.second_limit);
    const double took = p.RunUntilAnswered(first, 10);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].good, c.good);
    EXPECT_EQ(first[0].limit, c.second_limit);
    EXPECT_LE(took, c.answered_by);
    // Ten seconds, enough for the dropped callback to show itself if it had been queued.
    RunFrames(p.world, 600, kFps);
    EXPECT_THAT(second, IsEmpty());
    EXPECT_EQ(p.trace.OfType("ping").size(), 1u) << "one ping for both requests";
  }
}

// An answer of 0 ms is there at the first look, which happens inside the call, so the callback
// runs before it returns. Callers must have what the callback uses ready beforehand. The object
// itself lasts until the frame ends, which is why the probe can still be read here.
TEST(InternetConnectivity, AnAnswerAlreadyInAnswersBeforeTheRequestReturns) {
  Probe p(0);
  std::vector<Answer> answers;
  p.probe->CheckInternetConnection(1.0f, 120, p.Listener(answers));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].good);
  EXPECT_FALSE(answers[0].busy);
  EXPECT_FALSE(p.probe->busy);
  RunFrames(p.world, 1, kFps);
  EXPECT_EQ(p.world.Find("Probe"), nullptr);
}

TEST(InternetConnectivity, PingsItsAddressWhichASceneMayChange) {
  for (const char* address : {"", "1.1.1.1"}) {
    Probe p(40);
    const std::string expected = *address ? address : "8.8.8.8";
    if (*address) p.probe->IP_Address = address;
    p.probe->CheckInternetConnection(1.0f, 120, [](bool, int64_t) {});
    // No frame has run yet: the ping goes out during the request.
    const auto pings = p.trace.OfType("ping");
    ASSERT_EQ(pings.size(), 1u) << expected;
    EXPECT_EQ(pings[0]["address"], expected);
  }
}

TEST(InternetConnectivity, AnEmptyCallbackIsSkippedAndTheProbeStillLeaves) {
  Probe p(40);
  p.probe->CheckInternetConnection(1.0f, 120, {});
  // Ten frames are about 0.167 s, past the 0.115 s by which a 40 ms answer is seen.
  RunFrames(p.world, 10, kFps);
  EXPECT_EQ(p.world.Find("Probe"), nullptr);
  EXPECT_THAT(p.trace.Errors(), IsEmpty());
}

// A request on an inactive object must not leave `busy` set, or the next one would be ignored as a
// request to a busy probe is, and its caller would wait for ever.
TEST(InternetConnectivity, AHiddenProbeStaysFreeForTheNextRequest) {
  Probe p(40);
  p.probe->Object().SetActive(false);
  std::vector<Answer> hidden, shown;
  p.probe->CheckInternetConnection(1.0f, 120, p.Listener(hidden));
  EXPECT_FALSE(p.probe->busy);

  p.probe->Object().SetActive(true);
  p.probe->CheckInternetConnection(1.0f, 120, p.Listener(shown));
  p.RunUntilAnswered(shown, 10);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].good);
  EXPECT_THAT(hidden, IsEmpty());
}

TEST(InternetConnectivity, TheSdkManagersProbeIsANamedRootWithASecondAnd120Ms) {
  struct Case {
    std::optional<int32_t> answer_ms;  // none: the phone's own network decides
    engine::NetworkReachability network;
    bool good;
  };
  const Case cases[] = {
      {std::nullopt, engine::NetworkReachability::ReachableViaLocalAreaNetwork, true},
      {std::nullopt, engine::NetworkReachability::NotReachable, false},
      {119, engine::NetworkReachability::ReachableViaLocalAreaNetwork, true},
      {121, engine::NetworkReachability::ReachableViaLocalAreaNetwork, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "answer " << (c.answer_ms ? std::to_string(*c.answer_ms) : "default")
                                      << ", network " << engine::ReachabilityName(c.network));
    MediationPhone phone;
    phone.world.SetReachability(c.network);
    if (c.answer_ms) phone.world.SetPingAnswer(*c.answer_ms);
    std::vector<std::pair<bool, int64_t>> answers;
    phone.manager->CheckInternetPing("InternetPing", [&](bool good, int64_t limit) { answers.push_back({good, limit}); });

    engine::GameObject* object = phone.world.Find("InternetPing");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Parent(), nullptr);
    const auto* probe = object->GetComponent<InternetConnectivity>();
    ASSERT_NE(probe, nullptr);
    // The component's own default limit is 130, so 120 here shows that the manager passes its own
    // value.
    EXPECT_EQ(probe->timeOut, 1.0f);
    EXPECT_EQ(probe->ping, 120);
    EXPECT_TRUE(probe->busy);

    // Five seconds cover the longest case, the one without a network, which takes up to four to
    // run out.
    RunFrames(phone.world, 300, kFps);
    EXPECT_THAT(answers, ElementsAre(std::pair<bool, int64_t>{c.good, 120}));
    EXPECT_EQ(phone.world.Find("InternetPing"), nullptr);
  }
}

TEST(InternetConnectivity, AFreshProbeHasItsDefaults) {
  engine::World world;
  const auto& probe = world.CreateObject("Probe").AddComponent<InternetConnectivity>();
  EXPECT_EQ(probe.timeOut, 1.0f);
  EXPECT_EQ(probe.ping, 130);
  EXPECT_EQ(probe.tempTime, 0.0f);
  EXPECT_FALSE(probe.busy);
  EXPECT_EQ(probe.IP_Address, "8.8.8.8");
}

}  // namespace
