/*
 * Checks that the player's trace both writes events out and acts on them. Events enter through the
 * world's trace sink, or straight through `Record`, and each one may become a JSON line, a call to
 * `on_haptic` or `on_torch`, or a change in the list of open permission questions. The fixture
 * joins the callbacks into one list, so the order across pulses and torch can be checked too.
 */
#include "platform/desktop/player/player_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/sim/sim_haptics.h"
#include "platform/sim/sim_permissions.h"

namespace desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The phone's own services record what the player must show; played here
// through the simulated ones, as the player has them.
class PlayerTraceEvents : public ::testing::Test {
 protected:
  // `trace_` keeps to the stream it is given here, so `json_` is declared before it and outlives
  // it.
  PlayerTraceEvents() : trace_(&json_) {
    world_.SetTraceSink(&trace_);
    trace_.on_haptic = [this](device::HapticImpact k) { felt_.push_back(std::string(device::HapticName(k))); };
    trace_.on_torch = [this](bool on) { felt_.push_back(on ? "torch on" : "torch off"); };
  }
  // `felt_` is declared last and so is destroyed first. With the sink off, nothing traced while
  // `world_` is torn down can reach a callback that writes to it.
  ~PlayerTraceEvents() override { world_.SetTraceSink(nullptr); }

  std::ostringstream json_;
  PlayerTrace trace_;
  engine::World world_;
  std::vector<std::string> felt_;
};

TEST_F(PlayerTraceEvents, PulsesAndTheTorchReachThePlayer) {
  sim::SimHaptics haptics(world_);
  haptics.Impact(device::HapticImpact::Soft);
  haptics.Impact(device::HapticImpact::Heavy);
  world_.Trace("torch", {{"value", "on"}});
  world_.Trace("torch", {{"value", "off"}});
  world_.Trace("haptic", {{"kind", "wobbly"}});  // not a kind: nothing to feel
  EXPECT_THAT(felt_, ElementsAre("soft", "heavy", "torch on", "torch off"));
}

TEST_F(PlayerTraceEvents, KeepsThePermissionQuestionsOpenUntilAnswered) {
  sim::SimPermissions permissions(world_);
  permissions.RequestUserPermission("android.permission.CAMERA", {});
  permissions.RequestUserPermission("android.permission.RECORD_AUDIO", {});
  EXPECT_THAT(trace_.OpenQuestions(), ElementsAre("android.permission.CAMERA", "android.permission.RECORD_AUDIO"));
  // Answers go to the oldest question first, so the camera's leaves the list and the microphone's
  // stays.
  permissions.AnswerOldest(sim::SimPermissions::Answer::kRefuse);
  EXPECT_THAT(trace_.OpenQuestions(), ElementsAre("android.permission.RECORD_AUDIO"));
  permissions.AnswerOldest(sim::SimPermissions::Answer::kGrant);
  EXPECT_THAT(trace_.OpenQuestions(), IsEmpty());

  // From here a request is answered as it is made, so question and answer are both traced before
  // the list is looked at.
  permissions.SetAutoAnswer(sim::SimPermissions::Answer::kGrant);
  permissions.RequestUserPermission("android.permission.CAMERA", {});
  EXPECT_THAT(trace_.OpenQuestions(), IsEmpty()) << "answered at once: never open";
}

TEST_F(PlayerTraceEvents, WritesEveryEventToTheFile) {
  world_.Trace("torch", {{"value", "on"}});
  world_.Log("hello");
  std::istringstream lines(json_.str());
  std::vector<std::string> types;
  // One JSON object stands on each line, so every line must parse by itself; a broken one throws
  // and fails the test.
  for (std::string line; std::getline(lines, line);) types.push_back(nlohmann::json::parse(line)["type"]);
  EXPECT_THAT(types, ElementsAre("torch", "log"));

  // A null stream is a valid way to run: nothing is written, but the callbacks still fire.
  PlayerTrace without_file(nullptr);
  bool lit = false;
  without_file.on_torch = [&lit](bool on) { lit = on; };
  // The fields sit in a named array so that they stay alive throughout the `Record` call.
  const engine::TraceField on[] = {{"value", "on"}};
  without_file.Record(engine::TraceEvent{0, 0, 0, "torch", on});
  EXPECT_TRUE(lit) << "without a file the player still hears it";
}

}  // namespace
}  // namespace desktop
