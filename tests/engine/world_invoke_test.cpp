/*
 * Checks when calls delayed with Invoke run, what cancels them and what leaves them alone. The
 * tests arm calls on Recorder components, step a World with RunFrames and compare the frame noted
 * by the call with the frame its delay should reach: at 60 frames a second, 0.5 s armed before the
 * first frame is due in frame 30. Lifecycle notes go to separate journals, so calls_ holds nothing
 * but delayed calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::Journal;
using test::Recorder;
using test::RunFrames;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WorldDelayedCalls : public ::testing::Test {
 protected:
  WorldDelayedCalls() : host_(&world_.CreateObject("Host").AddComponent<Recorder>("H", moments_)) {}
  // Arms a delayed call that notes "name.<frame>" when it runs.
  void Arm(Recorder& owner, const std::string& name, float seconds) {
    // The name is copied because the call runs after Arm has returned. The frame count is read
    // when the call runs, not when it is armed.
    owner.Invoke(name, seconds, [this, name] { calls_.push_back(name + "." + std::to_string(world_.FrameCount())); });
  }

  World world_;
  Journal moments_;
  Journal calls_;
  // Declared last because its initialiser uses world_ and moments_, and members are initialised in
  // declaration order.
  Recorder* host_;
};

TEST_F(WorldDelayedCalls, ACallRunsOnceInTheFirstFrameAtOrPastItsTime) {
  struct Case {
    float seconds;
    int64_t frame;  // at 60 fps, armed in frame 4
  };
  // Half a second is 30 frames, so 4 + 30 = 34. Delays of 0.01 s and zero both wait for frame 5,
  // the frame after the arming one. As a float, 0.1 is slightly too large, yet the call must not
  // slip to frame 11.
  const Case cases[] = {{0.5f, 34}, {0.01f, 5}, {0.0f, 5}, {0.1f, 10}, {1.0f, 64}};
  std::vector<std::vector<int64_t>> runs(std::size(cases));
  RunFrames(world_, 3);
  host_->on_update = [&] {
    for (size_t i = 0; i < std::size(cases); ++i)
      host_->Invoke("call", cases[i].seconds, [&, i] { runs[i].push_back(world_.FrameCount()); });
    host_->on_update = nullptr;
  };
  RunFrames(world_, 100);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_THAT(runs[i], ElementsAre(cases[i].frame)) << cases[i].seconds << " s";
}

TEST_F(WorldDelayedCalls, CallsRunInGameTimeAndStandStillAtTimeScaleZero) {
  Arm(*host_, "reward", 0.5f);
  RunFrames(world_, 10);
  world_.SetTimeScale(0);
  RunFrames(world_, 100);
  EXPECT_THAT(calls_, IsEmpty());
  EXPECT_TRUE(host_->IsInvoking("reward"));
  world_.SetTimeScale(1);
  RunFrames(world_, 20);
  // Ten frames ran before the stop, 100 passed at scale zero and 20 completed the half second: 10
  // + 100 + 20 = 130. Frames are still counted while game time stands still.
  EXPECT_THAT(calls_, ElementsAre("reward.130"));
  EXPECT_FALSE(host_->IsInvoking("reward"));
}

TEST_F(WorldDelayedCalls, HidingTheObjectDoesNotCancelItsCalls) {
  struct Case {
    const char* what;
    int show_at;  // frame after which the object is shown again; past the due time when > 30
  };
  for (const Case& c : {Case{"shown again before", 20}, Case{"still hidden when due", 40}}) {
    SCOPED_TRACE(c.what);
    World world;
    Journal moments;
    Journal calls;
    auto& r = world.CreateObject("Bomb").AddComponent<Recorder>("B", moments);
    r.Invoke("rearm", 0.5f, [&] { calls.push_back("rearm." + std::to_string(world.FrameCount())); });
    RunFrames(world, 10);
    r.Object().SetActive(false);
    EXPECT_TRUE(r.IsInvoking("rearm"));
    RunFrames(world, c.show_at - 10);
    r.Object().SetActive(true);
    RunFrames(world, 50 - c.show_at);
    EXPECT_THAT(calls, ElementsAre("rearm.30"));
  }
}

TEST_F(WorldDelayedCalls, DestroyCancelsTheCallsOfTheDestroyedComponents) {
  Journal doomed_moments;
  auto& doomed = world_.CreateObject("Doomed").AddComponent<Recorder>("D", doomed_moments);
  Arm(doomed, "retry", 0.5f);
  Arm(*host_, "kept", 0.5f);
  RunFrames(world_, 10);
  world_.Destroy(doomed.Object());
  RunFrames(world_, 40);
  EXPECT_THAT(calls_, ElementsAre("kept.30"));
}

TEST_F(WorldDelayedCalls, CancelInvokeByNameCancelsOnlyThatName) {
  Arm(*host_, "retry", 0.2f);
  Arm(*host_, "retry", 0.3f);
  Arm(*host_, "clear", 0.2f);
  Journal other_moments;
  auto& other = world_.CreateObject("Other").AddComponent<Recorder>("O", other_moments);
  Arm(other, "retry", 0.2f);
  EXPECT_TRUE(host_->IsInvoking("retry"));
  EXPECT_FALSE(host_->IsInvoking("missing"));

  host_->CancelInvoke("retry");
  EXPECT_FALSE(host_->IsInvoking("retry"));
  EXPECT_TRUE(host_->IsInvoking("clear"));
  EXPECT_TRUE(other.IsInvoking("retry"));
  RunFrames(world_, 30);
  // Both are due after 12 frames and run in the order they were armed. Names are matched per
  // component, so the other component's "retry" survives.
  EXPECT_THAT(calls_, ElementsAre("clear.12", "retry.12"));
  EXPECT_FALSE(host_->IsInvoking("clear"));
}

TEST_F(WorldDelayedCalls, CancelInvokeWithoutANameCancelsEveryCallOfTheComponent) {
  Arm(*host_, "a", 0.1f);
  Arm(*host_, "b", 0.2f);
  host_->CancelInvoke();
  EXPECT_FALSE(host_->IsInvoking("a"));
  EXPECT_FALSE(host_->IsInvoking("b"));
  RunFrames(world_, 30);
  EXPECT_THAT(calls_, IsEmpty());
}

TEST_F(WorldDelayedCalls, ACallThatArmsItselfAgainRunsNextTimeNotInTheSameFrame) {
  int runs = 0;
  std::function<void()> rearm = [&] {
    ++runs;
    calls_.push_back("tick." + std::to_string(world_.FrameCount()));
    // A zero delay is due at once, so running it in the same pass would note "tick.1" three times.
    // Stopping at 3 leaves frames 4 and 5 to show that nothing more runs.
    if (runs < 3) host_->Invoke("tick", 0, rearm);
  };
  host_->Invoke("tick", 0, rearm);
  RunFrames(world_, 5);
  EXPECT_THAT(calls_, ElementsAre("tick.1", "tick.2", "tick.3"));
  EXPECT_FALSE(host_->IsInvoking("tick"));
}

}  // namespace
}  // namespace engine
