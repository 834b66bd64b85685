// The simulated local notification service: channels and the person's switch,
// the schedule under explicit identifiers with update in place and the two
// cancels, delivery at the fire time, and the dump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/device/notification_trace.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using device::LocalNotification;
using device::NotificationChannel;
using device::NotificationImportance;
using device::NotificationStatus;
using engine::test::RunFrames;
using engine::test::TraceKeeper;
using Json = nlohmann::ordered_json;
namespace nt = device::trace::notify;

// The one channel the fixture registers; a send to an id that was not registered is dropped.
constexpr std::string_view kChannelId = "com.example.armorychannel_1";

// Gives each test a world, a trace that records its events and a phone with one channel
// registered. Members are destroyed in reverse order, so the world outlives the trace it writes
// to.
class SimNotificationsTest : public ::testing::Test {
 protected:
  SimNotificationsTest() {
    // The sink goes in before the registration, or the channel event would be missing from the
    // trace that RecordsTheChannelAsRegistered reads.
    world_.SetTraceSink(&trace_);
    phone_.Notifications().RegisterChannel({std::string(kChannelId), "GameNotifcations", "channel for all game notifications",
                                            "com.example.armorygroup_1", NotificationImportance::kHigh});
  }
  // Detached here because trace_ is destroyed before world_, which would otherwise keep a dangling
  // pointer.
  ~SimNotificationsTest() override { world_.SetTraceSink(nullptr); }

  SimNotifications& Service() { return phone_.Notifications(); }
  // The fire time is in seconds on the service's local clock, not a delay, so callers add
  // LocalTimeNow() when they mean "from now".
  static LocalNotification At(double fire_time, std::string title = "Reload", std::string text = "Come back") {
    return {std::move(title), std::move(text), fire_time, false};
  }

  engine::World world_;
  TraceKeeper trace_;
  // Built from world_, so it has to be declared after it.
  SimPlatform phone_{world_};
};

TEST_F(SimNotificationsTest, IsTheWorldsLocalNotificationService) {
  // No test code registers the service: building the phone is enough for the world to find it, and
  // it is the same object, not a copy.
  EXPECT_EQ(world_.GetServices().Get<device::LocalNotifications>(), &Service());
}

TEST_F(SimNotificationsTest, RecordsTheChannelAsRegistered) {
  const std::vector<Json> channels = trace_.OfType(nt::kChannel);
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0]["id"], kChannelId);
  EXPECT_EQ(channels[0]["group"], "com.example.armorygroup_1");
  // The trace holds the importance as a number, 4 for kHigh.
  EXPECT_EQ(channels[0]["importance"], 4);
  EXPECT_EQ(Service().ChannelEnabled(kChannelId), true);
  // A channel nobody registered has no answer at all, which is different from false for one that
  // is switched off.
  EXPECT_EQ(Service().ChannelEnabled("other"), std::nullopt);
}

// One row: what is done to the service, then what it holds under id 7.
struct ScheduleCase {
  const char* name;
  std::function<void(SimNotifications&)> act;
  NotificationStatus status;
  const char* title;  // of the notification under 7; empty when none
  double fire_time = 0;
  // Left empty, the check of the event is skipped, as in "send again replaces".
  const char* last_event = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used because the fixture already derives from Test; TestWithParam would
// bring in a second Test base.
class Schedule : public SimNotificationsTest, public ::testing::WithParamInterface<ScheduleCase> {};

LocalNotification Note(double at, const char* title) { return {title, "text", at, false}; }

TEST_P(Schedule, HoldsWhatTheCallsLeave) {
  const ScheduleCase& c = GetParam();
  // No frame runs after this, so nothing can be delivered and the checks see just what the calls
  // left.
  c.act(Service());
  EXPECT_EQ(Service().Status(7), c.status);
  const auto& held = Service().Notifications();
  const auto it = held.find(7);
  // Wrapped in a string_view so that the characters are compared, not the pointers.
  if (std::string_view(c.title).empty()) {
    EXPECT_EQ(it, held.end());
  } else {
    ASSERT_NE(it, held.end());
    EXPECT_EQ(it->second.notification.title, c.title);
    EXPECT_EQ(it->second.notification.fire_time, c.fire_time);
  }
  if (*c.last_event) {
    ASSERT_FALSE(trace_.Events().empty());
    // Only the newest event counts. The fixture's channel event and any earlier send in the row
    // come before it.
    EXPECT_EQ(trace_.Events().back()["type"], c.last_event);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sim, Schedule,
    ::testing::Values(
        ScheduleCase{"nothing", [](SimNotifications&) {}, NotificationStatus::kUnknown, ""},
        ScheduleCase{"send", [](SimNotifications& s) { s.Send(Note(60, "A"), kChannelId, 7); },
                     NotificationStatus::kScheduled, "A", 60, "notify_send"},
        ScheduleCase{"update in place",
                     [](SimNotifications& s) {
                       s.Send(Note(60, "A"), kChannelId, 7);
                       // The identifier stays while title and fire time change, so 7 holds "B" at
                       // 90 and no second entry appears.
                       s.Update(7, Note(90, "B"), kChannelId);
                     },
                     NotificationStatus::kScheduled, "B", 90, "notify_update"},
        ScheduleCase{"update of nothing scheduled", [](SimNotifications& s) { s.Update(7, Note(90, "B"), kChannelId); },
                     NotificationStatus::kUnknown, "", 0, "notify_dropped"},
        ScheduleCase{"send again replaces",
                     [](SimNotifications& s) {
                       s.Send(Note(60, "A"), kChannelId, 7);
                       // A second send under a used identifier needs no cancel first: the entry at
                       // 60 is gone and "C" at 30 stands in its place.
                       s.Send(Note(30, "C"), kChannelId, 7);
                     },
                     NotificationStatus::kScheduled, "C", 30},
        ScheduleCase{"send on a channel never registered",
                     [](SimNotifications& s) { s.Send(Note(60, "A"), "missing", 7); }, NotificationStatus::kUnknown, "",
                     0, "notify_dropped"},
        ScheduleCase{"cancel all",
                     [](SimNotifications& s) {
                       s.Send(Note(60, "A"), kChannelId, 7);
                       // Takes the scheduled entry away as well, unlike CancelAllDisplayed in the
                       // next row.
                       s.CancelAll();
                     },
                     NotificationStatus::kUnknown, "", 0, "notify_cancel_all"},
        ScheduleCase{"cancelling the displayed keeps the scheduled",
                     [](SimNotifications& s) {
                       s.Send(Note(60, "A"), kChannelId, 7);
                       // The entry is due at 60 and has not been delivered, so there is nothing
                       // displayed to remove and it stays scheduled.
                       s.CancelAllDisplayed();
                     },
                     NotificationStatus::kScheduled, "A", 60, "notify_cancel_displayed"}));

TEST_F(SimNotificationsTest, DeliversAtTheFireTimeAndThenOnlyTheDisplayCancelRemovesIt) {
  // RunFrames advances about 1/60 s a frame. After 20 frames the clock is near 0.33 and this is
  // still waiting; after 40 it is near 0.67 and past 0.5.
  Service().Send(At(Service().LocalTimeNow() + 0.5), kChannelId, 1);
  // Far enough off to stay scheduled throughout, which shows that delivery and the display cancel
  // pick out single entries.
  Service().Send(At(Service().LocalTimeNow() + 100), kChannelId, 2);
  RunFrames(world_, 20);
  EXPECT_EQ(Service().Status(1), NotificationStatus::kScheduled);
  RunFrames(world_, 20);
  EXPECT_EQ(Service().Status(1), NotificationStatus::kDelivered);
  EXPECT_EQ(Service().Status(2), NotificationStatus::kScheduled);
  ASSERT_EQ(trace_.OfType(nt::kDelivered).size(), 1u);
  EXPECT_EQ(trace_.OfType(nt::kDelivered)[0]["id"], 1);
  // A delivered notification is not updated in place.
  Service().Update(1, At(500), kChannelId);
  // The local clock started at zero, so the first send was stored with 0.5; the update to 500 left
  // that untouched.
  EXPECT_EQ(Service().Notifications().at(1).notification.fire_time, 0.5);
  Service().CancelAllDisplayed();
  // A removed notification reads as unknown, the same as one that was never sent.
  EXPECT_EQ(Service().Status(1), NotificationStatus::kUnknown);
  EXPECT_EQ(Service().Status(2), NotificationStatus::kScheduled);
  // The count is the number of notifications removed, here just the delivered one.
  EXPECT_EQ(trace_.OfType(nt::kCancelDisplayed).back()["count"], 1);
}

TEST_F(SimNotificationsTest, LocalClockRunsWithGameTimeFromItsStart) {
  Service().SetLocalClockStart(1000);
  const double before = Service().LocalTimeNow();
  RunFrames(world_, 60);
  // Taking the difference leaves the starting value out, so 60 frames must add one second whatever
  // the start.
  EXPECT_NEAR(Service().LocalTimeNow() - before, 1.0, 1e-6);
  EXPECT_GE(before, 1000);
}

// The person's switch in the phone's settings, before or after the app
// registers the channel, for one channel or for all.
struct SwitchCase {
  // Each row acts on a new phone with no channels, so it controls whether the switch or the
  // registration comes first.
  const char* name;
  std::function<void(SimNotifications&)> act;
  bool enabled;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// Does not use the fixture above, as the rows need a service on which nothing has been registered
// yet.
class ChannelSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ChannelSwitch, DecidesWhetherTheChannelIsEnabled) {
  engine::World world;
  SimPlatform phone(world);
  GetParam().act(phone.Notifications());
  // The result is an optional, and an empty one equals neither true nor false, so a row that
  // failed to register "c" would fail either way.
  EXPECT_EQ(phone.Notifications().ChannelEnabled("c"), GetParam().enabled);
}

// Has the signature of SwitchCase::act, so it serves as a whole row by itself and as a step inside
// the others.
void Register(SimNotifications& s) { s.RegisterChannel({"c", "n", "d", "g", NotificationImportance::kHigh}); }

INSTANTIATE_TEST_SUITE_P(
    Sim, ChannelSwitch,
    ::testing::Values(SwitchCase{"untouched", Register, true},
                      SwitchCase{"off after registration",
                                 [](SimNotifications& s) {
                                   Register(s);
                                   s.SwitchChannel("c", false);
                                 },
                                 false},
                      SwitchCase{"off before registration",
                                 [](SimNotifications& s) {
                                   // The service has to remember a switch for a channel it does
                                   // not know yet and apply it when the channel is registered.
                                   s.SwitchChannel("c", false);
                                   Register(s);
                                 },
                                 false},
                      SwitchCase{"every channel off before registration",
                                 [](SimNotifications& s) {
                                   // The setting for all channels also reaches one that is
                                   // registered later.
                                   s.SwitchChannel("", false);
                                   Register(s);
                                 },
                                 false},
                      SwitchCase{"another channel off",
                                 [](SimNotifications& s) {
                                   s.SwitchChannel("other", false);
                                   Register(s);
                                 },
                                 true},
                      SwitchCase{"registering again keeps the switch",
                                 [](SimNotifications& s) {
                                   Register(s);
                                   s.SwitchChannel("c", false);
                                   // An app may register its channels at every start, and that
                                   // must not undo what the person chose.
                                   Register(s);
                                 },
                                 false},
                      SwitchCase{"off then on again",
                                 [](SimNotifications& s) {
                                   Register(s);
                                   s.SwitchChannel("", false);
                                   s.SwitchChannel("", true);
                                 },
                                 true}));

TEST_F(SimNotificationsTest, DumpListsEveryNotificationWithItsStatus) {
  // A fire time of 0 is already due, so the single frame below delivers it.
  Service().Send(At(0, "Now", "first"), kChannelId, 3);
  // 1440 minutes of 60 seconds are 86400, the value expected in the dump.
  Service().Send(At(1440 * 60.0, "Tomorrow", "second"), kChannelId, 10001);
  // Delivery happens as frames run; without this one, entry 3 would still be listed as scheduled.
  RunFrames(world_, 1);
  Service().Dump();
  const std::vector<Json> dumps = trace_.OfType(nt::kDump);
  ASSERT_EQ(dumps.size(), 1u);
  const Json& list = dumps[0]["notifications"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], 3);
  EXPECT_EQ(list[0]["status"], "delivered");
  EXPECT_EQ(list[0]["text"], "first");
  EXPECT_EQ(list[1]["id"], 10001);
  EXPECT_EQ(list[1]["status"], "scheduled");
  EXPECT_EQ(list[1]["title"], "Tomorrow");
  EXPECT_EQ(list[1]["channel"], kChannelId);
  EXPECT_EQ(list[1]["fire_time"], 86400.0);
  EXPECT_EQ(list[1]["foreground"], false);
}

// A relaunch's new phone takes the schedule, the channels and their switches
// over, and its local clock goes on rather than starting again.
TEST_F(SimNotificationsTest, KeptStateCarriesTheScheduleAndTheClockIntoANewWorld) {
  RunFrames(world_, 60);
  Service().SwitchChannel(kChannelId, false);
  // One second has passed, so this is due at about 3 on the local clock, two seconds from now.
  Service().Send(At(Service().LocalTimeNow() + 2), kChannelId, 10001);
  const SimNotifications::Kept kept = Service().Keep();

  engine::World next;
  SimPlatform phone(next);
  phone.Notifications().Restore(kept);
  EXPECT_NEAR(phone.Notifications().LocalTimeNow(), kept.local_time, 1e-9);
  // The new phone registers no channel itself: both the channel and its switch come from the kept
  // state.
  EXPECT_EQ(phone.Notifications().ChannelEnabled(kChannelId), false);
  EXPECT_EQ(phone.Notifications().Status(10001), NotificationStatus::kScheduled);
  // Brings the restored clock to about 2, a second short of the fire time.
  RunFrames(next, 60);
  EXPECT_EQ(phone.Notifications().Status(10001), NotificationStatus::kScheduled);
  // 122 frames are about 2.03 s, just over the two seconds needed, with two frames to spare for
  // rounding. A clock restarted at zero would still be short of 3 here.
  RunFrames(next, 62);
  EXPECT_EQ(phone.Notifications().Status(10001), NotificationStatus::kDelivered);
}

TEST_F(SimNotificationsTest, DumpOfAnEmptyServiceIsAnEmptyList) {
  Service().Dump();
  // The event is written even when the service holds nothing.
  ASSERT_EQ(trace_.OfType(nt::kDump).size(), 1u);
  EXPECT_TRUE(trace_.OfType(nt::kDump)[0]["notifications"].empty());
}

}  // namespace
}  // namespace sim
