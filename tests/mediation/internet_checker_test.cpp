/*
 * Steps an InternetChecker through game time on a simulated phone and checks when it looks at the
 * network, when the no-internet dialog comes up and what pressing OK does. Watch builds the phone,
 * the stored switch, the facade and the checker from a WatchSetup. RunTo advances the clock and
 * tells checks by changes in LastCheckedTime, while dialogs and intents are read back from the
 * phone's trace. The start-up flag and the facade's instance are statics that outlive a test, so a
 * test that sets them has to put them back, through Watch's destructor or by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mediation/services/custom_ads_script.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/sdk_manager.h"
#include "mediation_phone.h"
#include "support/recorder.h"

namespace {

using engine::NetworkReachability;
using engine::test::RunFrames;
using mediation_test::MediationPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One step of the game clock, about 0.0167 s. The checker keeps its times as float, so an exact
// comparison has to narrow this first.
constexpr double kFrame = 1.0 / 60;

// The defaults meet every condition for asking, so a test that changes one field shows what that
// field alone does.
struct WatchSetup {
  std::optional<int32_t> dialogue_value = 1;  // the stored switch; none: never stored
  bool facade = true;
  bool started = true;  // the start-up has finished
  NetworkReachability network = NetworkReachability::NotReachable;
  float interval = 5;
};

// The mediation root on the simulated phone with the watcher beside it, as
// the start-up leaves it once it has finished. The flag and the facade's
// instance are statics, so they are put back when the watch ends.
struct Watch {
  // With make_checker false nothing watches yet, so a test can let time pass or set the flag
  // before it makes the checker itself.
  explicit Watch(const WatchSetup& setup = {}, bool make_checker = true) : setup(setup) {
    // An empty optional writes no key at all, which is a different case from a stored 0.
    if (setup.dialogue_value)
      phone.world.Prefs().SetInt(CustomAdsScript::kShowInternetDialogueKey, *setup.dialogue_value);
    if (setup.facade) phone.Facade(false);
    phone.world.SetReachability(setup.network);
    if (make_checker) MakeChecker();
  }
  // The body runs before the phone member is destroyed, so the instance is cleared while the
  // facade it may point to still exists.
  ~Watch() {
    InternetChecker::StartCheckingInternetConnection = false;
    CustomAdsScript::Instance = nullptr;
  }

  InternetChecker& MakeChecker() {
    checker = &phone.world.CreateObject("InternetChecker").AddComponent<InternetChecker>();
    checker->TimeCheckAterTime = setup.interval;
    // Set after AddComponent, because making a checker puts the flag back to false; the other way
    // round no check would run.
    InternetChecker::StartCheckingInternetConnection = setup.started;
    return *checker;
  }

  // Frames at 60 fps until the game clock reads `seconds`; the game times of
  // the checks made on the way.
  std::vector<float> RunTo(double seconds) {
    std::vector<float> checks;
    // The 1e-9 absorbs rounding in the clock. Without it, a reading a hair under the target would
    // cost one frame too many.
    while (phone.world.Time() < seconds - 1e-9) {
      const float before = checker ? checker->LastCheckedTime : 0;
      RunFrames(phone.world, 1);
      // A check shows as a change of LastCheckedTime across one frame. Stepping frame by frame
      // keeps two checks from being taken for one.
      if (checker && checker->LastCheckedTime != before) checks.push_back(checker->LastCheckedTime);
    }
    return checks;
  }

  // The game times at which the no-internet dialog came up.
  std::vector<double> DialogsShown() const {
    std::vector<double> out;
    // Only events whose action is show count. One without a game_t reads as -1, which lies before
    // the clock's start and so fails the time comparisons.
    for (const auto& e : phone.trace.OfType("dialog"))
      if (e.value("action", "") == "show") out.push_back(e.value("game_t", -1.0));
    return out;
  }
  std::vector<std::string> IntentsSent() const {
    std::vector<std::string> out;
    for (const auto& e : phone.trace.OfType("intent")) out.push_back(e.value("action", ""));
    return out;
  }

  WatchSetup setup;
  // Alone: the watcher under test is the only one.
  MediationPhone phone{MediationPhone::SdkManagerAlone{}};
  // Owned by the world, not by Watch. A test that destroys the checker sets this to null, since
  // RunTo reads through it whenever it is set.
  InternetChecker* checker = nullptr;
};

TEST(InternetChecker, AScenesWatcherWaitsFiveSecondsBetweenChecksUnlessTheSceneSaysOtherwise) {
  engine::World world;
  auto& checker = world.CreateObject("InternetChecker").AddComponent<InternetChecker>();
  EXPECT_EQ(checker.TimeCheckAterTime, 5.0f);
}

TEST(InternetChecker, TheFirstCheckComesAtOnceAndLaterOnesNoSoonerThanTheInterval) {
  for (float interval : {5.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(::testing::Message() << "every " << interval << " s");
    Watch watch({.interval = interval});
    const std::vector<float> checks = watch.RunTo(16);
    // At 5 s the sixteen seconds hold checks near 0, 5, 10 and 15, so there are at least two gaps
    // to measure.
    ASSERT_GE(checks.size(), 3u);
    EXPECT_EQ(checks[0], static_cast<float>(kFrame)) << "the first frame checks";
    for (size_t i = 1; i < checks.size(); ++i) {
      // The lower bound allows for float rounding, the upper one for a due time that falls between
      // two frames. For 5 s a gap may lie between 4.9999 and 5.025.
      const float gap = checks[i] - checks[i - 1];
      EXPECT_GE(gap, interval - 1e-4f) << "check " << i;
      EXPECT_LE(gap, interval + 1.5 * kFrame) << "check " << i << " is no later than the frame that is due";
    }
    // Nobody answered the dialog, so it was shown once, at the first check.
    const std::vector<double> shown = watch.DialogsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], kFrame, 1e-6);
  }
}

TEST(InternetChecker, OkOpensTheWifiSettingsAndTheNextDueCheckAsksAgain) {
  Watch watch;
  // Runs a single frame, the one that makes the first check.
  watch.RunTo(kFrame);
  ASSERT_EQ(watch.DialogsShown().size(), 1u);
  EXPECT_THAT(watch.phone.platform.Java().OpenDialogs(), ElementsAre(SDKManager::kNoInternetTitle));
  EXPECT_TRUE(watch.checker->DialogueIsOpened);

  // The check at five seconds finds the dialog still up.
  const std::vector<float> checks = watch.RunTo(7);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_NEAR(checks[0], 5.0, 2 * kFrame);
  EXPECT_EQ(watch.DialogsShown().size(), 1u);

  EXPECT_EQ(watch.phone.platform.Java().PressDialogButton("OK"), "");
  EXPECT_THAT(watch.IntentsSent(), ElementsAre("android.settings.WIFI_SETTINGS"));
  EXPECT_FALSE(watch.checker->DialogueIsOpened);

  // The wait is counted from the last check, not from the press. That check was made at about 5 s
  // though the dialog was still up, so the next is due at about 10 s: nothing by 9.9, a new dialog
  // by 10.2.
  watch.RunTo(9.9);
  EXPECT_EQ(watch.DialogsShown().size(), 1u) << "OK does not bring the next check forward";
  watch.RunTo(10.2);
  const std::vector<double> shown = watch.DialogsShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GE(shown[1], checks[0] + 5 - 1e-4);
  EXPECT_LE(shown[1], checks[0] + 5 + 1.5 * kFrame);
  EXPECT_THAT(watch.phone.platform.Java().OpenDialogs(), ElementsAre(SDKManager::kNoInternetTitle));
}

TEST(InternetChecker, ANetworkThatComesBackEndsTheChecksUntilItGoesAgain) {
  Watch watch;
  watch.RunTo(kFrame);
  // The dialog has to be closed first, or the open one would be reason enough for no second to
  // appear.
  ASSERT_EQ(watch.phone.platform.Java().PressDialogButton("OK"), "");
  watch.phone.world.SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  // While online the checker leaves LastCheckedTime where the first frame put it, at about 0.017
  // s.
  EXPECT_THAT(watch.RunTo(20), IsEmpty());
  EXPECT_EQ(watch.DialogsShown().size(), 1u);

  // The last check is long past, so losing the network is noticed at once.
  watch.phone.world.SetReachability(NetworkReachability::NotReachable);
  const double lost_at = watch.phone.world.Time();
  watch.RunTo(lost_at + kFrame);
  const std::vector<double> shown = watch.DialogsShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(shown[1], lost_at + kFrame, 1e-5);
}

TEST(InternetChecker, WithoutTheSwitchTheFacadeTheFinishedStartUpOrALostNetworkNothingHappens) {
  struct Case {
    const char* what;
    WatchSetup setup;
    bool asks;
  };
  // Each row after the first breaks a single condition. A stored 2 is refused like a 0, so the
  // switch is not a plain test for non-zero.
  const Case cases[] = {
      {"everything in place", {}, true},
      {"switch stored off", {.dialogue_value = 0}, false},
      {"switch stored as another value", {.dialogue_value = 2}, false},
      {"switch never stored", {.dialogue_value = std::nullopt}, false},
      {"no facade", {.facade = false}, false},
      {"start-up not finished", {.started = false}, false},
      {"on mobile data", {.network = NetworkReachability::ReachableViaCarrierDataNetwork}, false},
      {"on wi-fi", {.network = NetworkReachability::ReachableViaLocalAreaNetwork}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Watch watch(c.setup);
    const std::vector<float> checks = watch.RunTo(12);
    EXPECT_EQ(watch.DialogsShown().size(), c.asks ? 1u : 0u);
    // A blocked watcher must not use up its interval. If LastCheckedTime moved here, the dialog
    // could come up to five seconds late once the condition was met.
    EXPECT_EQ(checks.empty(), !c.asks) << "a check is made only when one may ask";
    EXPECT_EQ(watch.checker->DialogueIsOpened, c.asks);
  }
}

TEST(InternetChecker, AWatcherMadeAtTheStartChecksAtOnceOneMadeLaterWaitsItsInterval) {
  // No frames leave the clock at 0, while 180 take it to about 3 s, so the later watcher's first
  // check is due near 8 s.
  for (int made_after_frames : {0, 180}) {
    SCOPED_TRACE(::testing::Message() << "made after " << made_after_frames << " frames");
    Watch watch({}, false);
    RunFrames(watch.phone.world, made_after_frames);
    const float made_at = watch.phone.world.TimeF();
    InternetChecker& checker = watch.MakeChecker();
    // Making the checker leaves the present game time in LastCheckedTime, and the later watcher's
    // wait is counted from there.
    EXPECT_EQ(checker.LastCheckedTime, made_at);

    // Nine seconds take in the later watcher's first check, five seconds after it was made, but
    // not its second at ten.
    const std::vector<float> checks = watch.RunTo(made_at + 9);
    ASSERT_FALSE(checks.empty());
    const std::vector<double> shown = watch.DialogsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], checks[0], 1e-5);
    if (made_at == 0) {
      EXPECT_EQ(checks[0], static_cast<float>(kFrame));
    } else {
      EXPECT_GE(checks[0], made_at + 5 - 1e-4);
      EXPECT_LE(checks[0], made_at + 5 + 1.5 * kFrame);
    }
  }
}

TEST(InternetChecker, ANewWatcherWaitsForTheStartUpAgain) {
  Watch watch({}, false);
  // Left true as by a finished start-up, so the false read below can only come from making the new
  // checker.
  InternetChecker::StartCheckingInternetConnection = true;
  // Made directly, because MakeChecker would set the flag again.
  auto& checker = watch.phone.world.CreateObject("InternetChecker").AddComponent<InternetChecker>();
  EXPECT_FALSE(InternetChecker::StartCheckingInternetConnection);
  EXPECT_FALSE(checker.DialogueIsOpened);
  // RunTo needs this pointer; without it the list would be empty whatever the checker did.
  watch.checker = &checker;
  EXPECT_THAT(watch.RunTo(12), IsEmpty());
  EXPECT_THAT(watch.DialogsShown(), IsEmpty());
}

TEST(InternetChecker, OneCheckAsksOnlyWhenOfflineAndOnlyOnceWhileTheDialogIsUp) {
  Watch watch({.network = NetworkReachability::ReachableViaLocalAreaNetwork});
  watch.checker->InternetConnectivity();
  EXPECT_THAT(watch.DialogsShown(), IsEmpty());
  EXPECT_FALSE(watch.checker->DialogueIsOpened);

  watch.phone.world.SetReachability(NetworkReachability::NotReachable);
  // No frame runs between these two calls, so the interval cannot be what holds the second one
  // back; the open dialog is.
  watch.checker->InternetConnectivity();
  watch.checker->InternetConnectivity();
  EXPECT_EQ(watch.DialogsShown().size(), 1u);
  EXPECT_EQ(watch.phone.platform.Java().OpenDialogs().size(), 1u);
  EXPECT_TRUE(watch.checker->DialogueIsOpened);
}

TEST(InternetChecker, OkAfterTheWatcherIsGoneReachesNobody) {
  Watch watch;
  watch.RunTo(kFrame);
  ASSERT_EQ(watch.DialogsShown().size(), 1u);
  watch.phone.world.Destroy(watch.checker->Object());
  watch.checker = nullptr;
  RunFrames(watch.phone.world, 1);
  ASSERT_EQ(watch.phone.world.Find("InternetChecker"), nullptr);

  // The dialog outlives the watcher and its button can still be pressed, but the press must not be
  // handed to the destroyed component: no intent, error or log line follows.
  EXPECT_EQ(watch.phone.platform.Java().PressDialogButton("OK"), "");
  EXPECT_THAT(watch.IntentsSent(), IsEmpty());
  EXPECT_THAT(watch.phone.trace.Errors(), IsEmpty());
  EXPECT_THAT(watch.phone.Logs(), IsEmpty());
}

TEST(InternetChecker, WithoutAnSdkManagerTheChecksGoOnButNoDialogIsCountedAsUp) {
  // Built without MediationPhone so that there is no SDKManager; the assertion below also catches
  // one left over from another test.
  engine::World world;
  engine::test::TraceKeeper trace;
  world.SetTraceSink(&trace);
  world.Prefs().SetInt(CustomAdsScript::kShowInternetDialogueKey, 1);
  auto& root = world.CreateObject("KelvrinMediation");
  CustomAdsScript::Instance = &root.AddComponent<CustomAdsScript>();
  auto& checker = world.CreateObject("InternetChecker").AddComponent<InternetChecker>();
  InternetChecker::StartCheckingInternetConnection = true;
  world.SetReachability(NetworkReachability::NotReachable);
  ASSERT_FALSE(SDKManager::Instance);

  RunFrames(world, 1);
  EXPECT_EQ(checker.LastCheckedTime, static_cast<float>(kFrame));
  EXPECT_FALSE(checker.DialogueIsOpened) << "a later check, once there is a manager, can still ask";
  // Set by hand, as no dialog came up to set it. The OK handler has to clear it and get by without
  // a manager.
  checker.DialogueIsOpened = true;
  checker.OnInternetOkButtonClicked();
  EXPECT_FALSE(checker.DialogueIsOpened);
  EXPECT_THAT(trace.Errors(), IsEmpty());

  // There is no Watch here to do this. Left alone, the instance would point into a destroyed world
  // when the next test starts.
  InternetChecker::StartCheckingInternetConnection = false;
  CustomAdsScript::Instance = nullptr;
}

TEST(InternetChecker, ADialogThatFailedToShowIsNotCountedAsUpSoTheNextCheckTriesAgain) {
  Watch watch;
  // Takes away the Java class the dialog is built with. The failure ends as a log line and does
  // not leave the frame as an exception.
  watch.phone.platform.Java().MakeMissing("android.app.AlertDialog$Builder");
  watch.RunTo(kFrame);
  EXPECT_TRUE(watch.DialogsShown().empty());
  EXPECT_FALSE(watch.checker->DialogueIsOpened);
  EXPECT_THAT(watch.phone.Logs(), ElementsAre("Error In : Show Internet Dialogue : "
                                              "java.lang.ClassNotFoundException: android.app.AlertDialog$Builder"));
  watch.phone.platform.Java().Restore("android.app.AlertDialog$Builder");
  // The failed try still counts as a check, so the next one is due about five seconds after the
  // first. Had DialogueIsOpened stayed true, that check would not have asked.
  watch.RunTo(5.1);
  ASSERT_EQ(watch.DialogsShown().size(), 1u);
  EXPECT_NEAR(watch.DialogsShown()[0], 5.0, 2 * kFrame);
  EXPECT_TRUE(watch.checker->DialogueIsOpened);
}

}  // namespace
