// The launch reminder and the notification manager against the simulated
// phone: one reminder 10001 a day ahead when allowed, nothing when refused,
// unanswered or with the channel off, update in place, and the channel's
// identifiers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mediation/notifications/notification_handler_script.h"
#include "mediation/notifications/notification_manager_script.h"
#include "platform/device/notification_trace.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace {

using device::NotificationStatus;
using engine::test::RunFrames;
using engine::test::TraceKeeper;
using Answer = sim::SimNotifications::Answer;

// The package name with "channel_1" straight after it, with no dot or other separator.
constexpr const char* kChannel = "com.armory.weaponsimulatorchannel_1";

// A simulated phone with the one scene "Splash" already launched, so the components under test
// have an object to live on. The platform is built on the world and is therefore declared after
// it.
struct Phone {
  Phone() {
    world.SetTraceSink(&trace);
    world.RegisterScene("Splash", [](engine::World& w) { w.CreateObject("Splash"); });
    world.Launch("Splash");
    RunFrames(world, 1);
  }
  // Members are destroyed in reverse order, so the trace goes before the world; unhooking it keeps
  // the world's teardown from writing to a destroyed sink.
  ~Phone() { world.SetTraceSink(nullptr); }
  sim::SimNotifications& Service() { return platform.Notifications(); }
  // A reminder left by an earlier launch.
  void Earlier(int id, const char* title) {
    // Registers the same channel the manager uses, then sends a reminder due in 600 seconds, far
    // beyond the few frames a test runs, so it is still scheduled when the assertions look.
    Service().RegisterChannel({kChannel, "GameNotifcations", "d", "g", device::NotificationImportance::kHigh});
    Service().Send({title, "old", Service().LocalTimeNow() + 600, false}, kChannel, id);
  }
  template <class C>
  C& Add() {
    // Needs the "Splash" object to exist, so it cannot be used after a test has destroyed it.
    return world.Find("Splash")->AddComponent<C>();
  }

  engine::World world;
  TraceKeeper trace;
  sim::SimPlatform platform{world};
};

TEST(NotificationVendorData, PrefixesTheIdentifiersWithThePackageAndNothingBetween) {
  Phone phone;
  const NotificationManagerScript manager(phone.world);
  EXPECT_EQ(manager.vendorData.NotificationGroupID, "com.armory.weaponsimulatorgroup_1");
  EXPECT_EQ(manager.vendorData.NotificationChannelID, kChannel);
  EXPECT_EQ(manager.vendorData.NotificationGroupName, "DefaultNotifications");
  EXPECT_EQ(manager.vendorData.NotificationChannelName, "GameNotifcations");
  EXPECT_EQ(manager.vendorData.NotificationChannelDescription, "channel for all game notifications");
}

const std::vector<NotificationInfo> kTexts{{"Reload", "Your weapons wait"}, {"Armory", "New skins"}, {"Fire", "Come back"}};

// One row of the launch table. At most one of reminder and earlier_kept is set; with both false
// the schedule must end up empty.
struct LaunchCase {
  const char* name;
  std::optional<Answer> answer;
  bool channel_off;
  bool destroyed_first;  // the splash goes before the person answers
  bool reminder;         // one fresh reminder 10001 a day ahead
  bool earlier_kept;     // the earlier launch's reminder is still there
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchReminder : public ::testing::TestWithParam<LaunchCase> {};

// Two earlier reminders, 10001 and 42, are scheduled before the handler starts. Permission given
// on an open channel clears both and sends a new 10001, so one is held; a refusal leaves the
// earlier ones alone.
TEST_P(LaunchReminder, LeavesTheScheduleAsThePersonAllows) {
  const LaunchCase& c = GetParam();
  Phone phone;
  phone.Earlier(10001, "Earlier");
  phone.Earlier(42, "Another");
  if (c.channel_off) phone.Service().SwitchChannel(kChannel, false);
  auto& handler = phone.Add<NotificationHandlerScript>();
  handler.StartNotification(kTexts);
  // Comes after the start and before the answer, so the request is still open when its component
  // goes.
  if (c.destroyed_first) phone.world.Destroy(*phone.world.Find("Splash"));
  RunFrames(phone.world, 2);
  phone.Service().AnswerPermission(c.answer);
  // Read just after the answer, as the day is counted from the sending and not from the start of
  // the request; the few frames in between fit in the 0.1 second tolerance.
  const double asked_at = phone.Service().LocalTimeNow();
  RunFrames(phone.world, 3);

  const auto& held = phone.Service().Notifications();
  const auto it = held.find(10001);
  if (c.reminder) {
    // A size of 1 also shows that reminder 42 was cancelled, not just that 10001 was replaced.
    ASSERT_EQ(held.size(), 1u);
    ASSERT_NE(it, held.end());
    const auto& n = it->second.notification;
    // 1440 minutes of 60 seconds is 86400 seconds, one day.
    EXPECT_NEAR(n.fire_time, asked_at + 1440 * 60.0, 0.1);
    EXPECT_FALSE(n.show_in_foreground);
    EXPECT_EQ(it->second.channel, kChannel);
    bool one_of = false;
    // Any entry may have been picked, but title and text must come from the same one: "Reload"
    // with "New skins" would fail.
    for (const auto& t : kTexts) one_of |= t.title == n.title && t.info == n.text;
    EXPECT_TRUE(one_of) << n.title << " / " << n.text;
    EXPECT_EQ(phone.Service().Channel(kChannel)->importance, device::NotificationImportance::kHigh);
    EXPECT_EQ(phone.Service().Groups().at("com.armory.weaponsimulatorgroup_1"), "DefaultNotifications");
  } else if (c.earlier_kept) {
    ASSERT_NE(it, held.end());
    // The fresh reminder uses the same id, so the title is what tells the earlier one from it.
    EXPECT_EQ(it->second.notification.title, "Earlier");
  } else {
    EXPECT_TRUE(held.empty());
  }
}

// After the name, a row gives the answer, channel_off, destroyed_first, reminder and earlier_kept.
INSTANTIATE_TEST_SUITE_P(
    Mediation, LaunchReminder,
    ::testing::Values(LaunchCase{"granted", Answer::kAllow, false, false, true, false},
                      LaunchCase{"refused", Answer::kDeny, false, false, false, true},
                      LaunchCase{"never answered", Answer::kNever, false, false, false, true},
                      // The cancel before the send still happens.
                      LaunchCase{"channel off", Answer::kAllow, true, false, false, false},
                      LaunchCase{"splash gone before the answer", Answer::kAllow, false, true, false, true}));

TEST(LaunchReminder, AStoredValueOtherThanOneIsNoPermission) {
  Phone phone;
  phone.Earlier(10001, "Earlier");
  phone.world.Prefs().SetInt(device::kNotificationPermissionKey, 2);
  NotificationManagerScript manager(phone.world);
  EXPECT_FALSE(manager.PermissionGranted());
  manager.CancelAllDeliveredAndUnDeliveredNotifications();
  manager.SendNotification("t", "d", 1, 10002, true);
  EXPECT_EQ(phone.Service().Notifications().size(), 1u);
}

// The demonstration's start, with no cancel before it: 10001 already
// scheduled is updated in place; its send button's 10002 with the update
// flag off leaves a scheduled one as it is.
TEST(NotificationDemo, UpdatesInPlaceOnlyWithTheFlag) {
  Phone phone;
  // Answered before the component is added, so its start finds the permission already given.
  phone.Service().AnswerPermission(Answer::kAllow);
  phone.Earlier(10001, "Earlier");
  phone.Earlier(10002, "Earlier two");
  auto& demo = phone.Add<NotificationDemoScript>();
  RunFrames(phone.world, 3);
  const auto& held = phone.Service().Notifications();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held.at(10001).notification.title, "Product Delivered");
  EXPECT_NEAR(held.at(10001).notification.fire_time - phone.Service().LocalTimeNow(), 18, 0.1);
  // Counted before the send button is used, so the single update belongs to the start's 10001.
  EXPECT_EQ(phone.trace.OfType(device::trace::notify::kUpdate).size(), 1u);
  demo.SendNotification();
  EXPECT_EQ(held.at(10002).notification.title, "Earlier two");
  demo.CancelNotification();
  EXPECT_TRUE(held.empty());
  // The cancel emptied the schedule, so the same call that changed nothing above now finds no
  // 10002 and schedules it.
  demo.SendNotification();
  ASSERT_EQ(phone.Service().Status(10002), NotificationStatus::kScheduled);
  EXPECT_EQ(held.at(10002).notification.title, "First Notification");
}

TEST(LaunchReminder, AnEmptyListSchedulesNothingAndSaysSo) {
  Phone phone;
  // With permission given, the empty list is the one reason left for nothing to be scheduled.
  phone.Service().AnswerPermission(Answer::kAllow);
  phone.Add<NotificationHandlerScript>().StartNotification({});
  RunFrames(phone.world, 3);
  EXPECT_TRUE(phone.Service().Notifications().empty());
  ASSERT_EQ(phone.trace.Errors().size(), 1u);
}

}  // namespace
