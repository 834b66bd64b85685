// The notification permission prompt: its answer comes at a frame start,
// written into the store on the main thread and into the request from a
// worker thread (ThreadSanitizer runs this file), or never.
#include <gtest/gtest.h>

#include <optional>

#include "platform/device/notification_trace.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using device::NotificationPermissionStatus;
using engine::test::RunFrames;
using engine::test::TraceKeeper;
using Answer = SimNotifications::Answer;
namespace nt = device::trace::notify;

// One scripted answer and what the request and the store must show for it.
struct PermissionCase {
  const char* name;
  std::optional<Answer> answer;  // nullopt: the person has not answered yet
  NotificationPermissionStatus status;
  // nullopt means that the key must be absent, which is not the same as a stored 0 for a refusal.
  std::optional<int> stored;  // the store's value after the answer
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class NotificationPermission : public ::testing::TestWithParam<PermissionCase> {
 protected:
  NotificationPermission() { world_.SetTraceSink(&trace_); }
  // trace_ goes before world_, so the world has to let go of it first.
  ~NotificationPermission() override { world_.SetTraceSink(nullptr); }
  engine::World world_;
  TraceKeeper trace_;
  SimPlatform phone_{world_};
};

TEST_P(NotificationPermission, AnswersAtTheNextFrameStart) {
  const PermissionCase& c = GetParam();
  SimNotifications& service = phone_.Notifications();
  // Scripted before the request is made, so the pending status checked below cannot come from a
  // missing answer in the grant and refuse rows.
  service.AnswerPermission(c.answer);
  const auto request = service.RequestPermission();
  // Even a known answer waits for the frame.
  EXPECT_EQ(request->Status(), NotificationPermissionStatus::kPending);
  EXPECT_FALSE(world_.Prefs().HasKey(device::kNotificationPermissionKey));
  // More than the one frame an answer needs, so the rows without an answer show that waiting
  // longer changes nothing.
  RunFrames(world_, 3);
  EXPECT_EQ(request->Status(), c.status);
  // The default of -1 in the read keeps a missing key from passing for a stored 0.
  if (c.stored)
    EXPECT_EQ(world_.Prefs().GetInt(device::kNotificationPermissionKey, -1), *c.stored);
  else
    EXPECT_FALSE(world_.Prefs().HasKey(device::kNotificationPermissionKey));
  EXPECT_EQ(trace_.OfType(nt::kPermissionRequest).size(), 1u);
  const auto answers = trace_.OfType(nt::kPermissionAnswer);
  // The request is traced in every row, the answer only where one is given.
  ASSERT_EQ(answers.size(), c.stored ? 1u : 0u);
  if (c.stored) {
    EXPECT_EQ(answers[0]["answer"], c.status == NotificationPermissionStatus::kAllowed ? "allowed" : "denied");
    // The trace names the thread that delivered the answer, so an answer given on the main thread
    // would fail here.
    EXPECT_EQ(answers[0]["thread"], "worker");
  }
  // A request that is never answered stays open, under kNever just as under no script.
  EXPECT_EQ(service.PendingRequests(), c.stored ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Sim, NotificationPermission,
    ::testing::Values(PermissionCase{"grant", Answer::kAllow, NotificationPermissionStatus::kAllowed, 1},
                      PermissionCase{"refuse", Answer::kDeny, NotificationPermissionStatus::kDenied, 0},
                      PermissionCase{"never", Answer::kNever, NotificationPermissionStatus::kPending, std::nullopt},
                      PermissionCase{"not yet", std::nullopt, NotificationPermissionStatus::kPending, std::nullopt}));

TEST(NotificationPermissionLate, AnOpenRequestIsAnsweredWhenThePersonAnswersLater) {
  engine::World world;
  SimPlatform phone(world);
  const auto request = phone.Notifications().RequestPermission();
  // With no script set, frames alone do not settle the request.
  RunFrames(world, 10);
  EXPECT_EQ(request->Status(), NotificationPermissionStatus::kPending);
  phone.Notifications().AnswerPermission(Answer::kDeny);
  RunFrames(world, 1);
  EXPECT_EQ(request->Status(), NotificationPermissionStatus::kDenied);
  // A later request, the answer standing: allowed this time.
  phone.Notifications().AnswerPermission(Answer::kAllow);
  // The store already holds 0 from the refusal, but the scripted answer wins over it; the stored
  // value decides only when there is no script, as in NotificationRemembered.
  const auto again = phone.Notifications().RequestPermission();
  RunFrames(world, 1);
  EXPECT_EQ(again->Status(), NotificationPermissionStatus::kAllowed);
  // Each request keeps its own result: the second answer changes the store and leaves the first
  // request denied.
  EXPECT_EQ(request->Status(), NotificationPermissionStatus::kDenied);
  EXPECT_EQ(world.Prefs().GetInt(device::kNotificationPermissionKey), 1);
}

// The prompt the person answers at the window: up while a request waits
// without a scripted answer, answered at the next frame start.
TEST(NotificationPrompt, IsUpWhileARequestWaitsForThePersonAndTheirAnswerIsHeardAtTheNextFrame) {
  // A new world for each answer, since the first one would be remembered in the store and no
  // prompt would come up for the second.
  for (bool allow : {true, false}) {
    engine::World world;
    SimPlatform phone(world);
    device::NotificationPrompt* prompt = world.GetServices().Get<device::NotificationPrompt>();
    // The prompt is the notification service seen through another interface; the cast makes both
    // pointers the same type and base before comparing.
    ASSERT_EQ(prompt, static_cast<device::NotificationPrompt*>(&phone.Notifications()));
    EXPECT_FALSE(prompt->PromptUp());
    EXPECT_FALSE(prompt->AnswerPrompt(true)) << "nothing asked";
    const auto request = phone.Notifications().RequestPermission();
    EXPECT_TRUE(prompt->PromptUp());
    RunFrames(world, 30);
    EXPECT_TRUE(prompt->PromptUp());
    EXPECT_TRUE(prompt->AnswerPrompt(allow));
    EXPECT_FALSE(prompt->PromptUp()) << "gone as soon as it is answered";
    // Tries the opposite answer, so the status after the next frame also proves that the first one
    // stood.
    EXPECT_FALSE(prompt->AnswerPrompt(!allow)) << "one answer";
    // Answering takes the prompt down at once, but the request and the store hear of it only when
    // the frame starts.
    EXPECT_EQ(request->Status(), NotificationPermissionStatus::kPending);
    RunFrames(world, 1);
    EXPECT_EQ(request->Status(), allow ? NotificationPermissionStatus::kAllowed : NotificationPermissionStatus::kDenied);
    EXPECT_EQ(world.Prefs().GetInt(device::kNotificationPermissionKey, -1), allow ? 1 : 0);
  }
}

TEST(NotificationPrompt, AScriptedAnswerLeavesNoPromptUpButNeverDoes) {
  engine::World world;
  SimPlatform phone(world);
  phone.Notifications().AnswerPermission(Answer::kAllow);
  // The returned request is dropped here, yet the service goes on waiting with it, as the prompt
  // below shows.
  phone.Notifications().RequestPermission();
  EXPECT_FALSE(phone.Notifications().PromptUp()) << "the script answers it at the next frame";
  // No frame has run, so the request is still open and the new script decides whether the prompt
  // is up.
  phone.Notifications().AnswerPermission(Answer::kNever);
  EXPECT_TRUE(phone.Notifications().PromptUp()) << "left up for good";
}

// A phone asks once: a later request (a later launch on the same store) is
// answered with what the person said, without the prompt.
struct RememberedCase {
  const char* name;
  // 1 for allowed and 0 for denied, as the permission tests above find it written.
  int stored;
  NotificationPermissionStatus status;
};
void PrintTo(const RememberedCase& c, std::ostream* os) { *os << c.name; }
class NotificationRemembered : public ::testing::TestWithParam<RememberedCase> {};

TEST_P(NotificationRemembered, ALaterRequestIsAnsweredWithThePersonsAnswerWithoutThePrompt) {
  const RememberedCase& c = GetParam();
  engine::World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  {
    // The inner scope ends the phone's life while the sink is still attached; only then is the
    // sink cleared, before the trace itself goes.
    SimPlatform phone(world);
    // Stands in for an earlier launch's answer, so it has to be written before the request is
    // made.
    world.Prefs().SetInt(device::kNotificationPermissionKey, c.stored);
    const auto request = phone.Notifications().RequestPermission();
    EXPECT_FALSE(phone.Notifications().PromptUp());
    EXPECT_EQ(phone.Notifications().PendingRequests(), 1u);
    EXPECT_EQ(request->Status(), NotificationPermissionStatus::kPending) << "no sooner than the next frame";
    RunFrames(world, 1);
    EXPECT_EQ(request->Status(), c.status);
    EXPECT_EQ(phone.Notifications().PendingRequests(), 0u);
    // A remembered answer is traced like a fresh one.
    EXPECT_EQ(trace.OfType(nt::kPermissionAnswer).size(), 1u);
  }
  world.SetTraceSink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sim, NotificationRemembered,
                         ::testing::Values(RememberedCase{"allowed", 1, NotificationPermissionStatus::kAllowed},
                                           RememberedCase{"denied", 0, NotificationPermissionStatus::kDenied}));

}  // namespace
}  // namespace sim
