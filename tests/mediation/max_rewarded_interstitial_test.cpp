/*
 * Exercises the rewarded interstitial adapter directly, without going through MaxManager. A test
 * calls HookEvents itself, which subscribes and requests the first advert at once; fired events
 * are then handled on the next frame. A failed load is retried after a growing delay, while a
 * failed display or a dismissal requests the next advert immediately. The tests also pin down what
 * the adapter leaves alone: the shared AdsManager::IsAdShowing flag and, for the events in the
 * table, the analytics journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "max_rig.h"
#include "mediation/services/plugins_initializer_script.h"

namespace {

using mediation_test::kRewardedInterstitialUnit;
using mediation_test::MaxRig;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr auto kFormat = device::MaxAdFormat::RewardedInterstitial;
const std::string kLoad = "LoadRewardedInterstitialAd " + kRewardedInterstitialUnit;

// The unattached adapter on its own object, as a scene would hold it.
struct Unattached {
  // The script member refers to a component living in the rig's world, so this object must not
  // outlive its rig; the tests declare it after the rig for that reason.
  explicit Unattached(MaxRig& rig)
      : script(rig.phone.world.CreateObject("RewardedInterstitial").AddComponent<MaxRewardedInterstitialScript>()) {
    // The unit has to be set before HookEvents, because that call already sends a load request for
    // it.
    script.ADID = kRewardedInterstitialUnit;
  }
  MaxRewardedInterstitialScript& script;
};

TEST(MaxRewardedInterstitial, ItsUnitIsEmptyUnlessTheSceneGivesOne) {
  MaxRig rig;
  auto& script = rig.phone.world.CreateObject("Plain").AddComponent<MaxRewardedInterstitialScript>();
  EXPECT_EQ(script.ADID, "");
  // The rig assigned this unit explicitly. The square banner created next has no such assignment
  // and shows its built-in placeholder, whereas the rewarded interstitial default is empty.
  EXPECT_EQ(rig.square->ADID, mediation_test::kSquareUnit);
  auto& square = rig.phone.world.CreateObject("PlainSquare").AddComponent<MaxSqaureBannerScript>();
  EXPECT_EQ(square.ADID, "ENTER_MREC_AD_UNIT_ID_HERE");
}

TEST(MaxRewardedInterstitial, HookEventsSubscribesThenLoadsWhetherOrNotMaxHasStarted) {
  MaxRig rig;
  Unattached u(rig);
  ASSERT_FALSE(PluginsInitializerScript::MaxMediationIsInitialized);
  // InitializeMaxMediation was never called, yet the load goes out: this adapter does not consult
  // the started flag as the manager's load methods do. Subscribing comes first so that the answer
  // to that load has a handler.
  u.script.HookEvents();
  EXPECT_THAT(rig.sdk.Calls(), ElementsAre("Subscribe rewarded_interstitial", kLoad));
  // Sending a request is not enough; the flag needs an answer from the network.
  EXPECT_FALSE(u.script.IsCallBackReceived());
}

TEST(MaxRewardedInterstitial, EachEventWritesItsPlainLineAndTheEndsAskAgain) {
  struct Case {
    const char* name;
    std::function<void(engine::test::FakeMaxSdk&)> fire;
    std::string line;
    bool loads_again;
  };
  const Case cases[] = {
      {"loaded", [](auto& sdk) { sdk.FireLoaded(kFormat, kRewardedInterstitialUnit); },
       "Rewarded interstitial ad loaded", false},
      {"display failed",
       [](auto& sdk) {
         sdk.FireDisplayFailed(kFormat, kRewardedInterstitialUnit, device::MaxErrorCode::FullscreenAdNotReady);
       },
       "Rewarded interstitial ad failed to display with error code: FullscreenAdNotReady", true},
      {"displayed", [](auto& sdk) { sdk.FireDisplayed(kFormat, kRewardedInterstitialUnit); },
       "Rewarded interstitial ad displayed", false},
      {"clicked", [](auto& sdk) { sdk.FireClicked(kFormat, kRewardedInterstitialUnit); },
       "Rewarded interstitial ad clicked", false},
      {"hidden", [](auto& sdk) { sdk.FireHidden(kFormat, kRewardedInterstitialUnit); },
       "Rewarded interstitial ad dismissed", true},
      {"reward", [](auto& sdk) { sdk.FireReward(kFormat, kRewardedInterstitialUnit); },
       "Rewarded interstitial ad received reward", false},
      {"paid", [](auto& sdk) { sdk.FireRevenuePaid(kFormat, kRewardedInterstitialUnit); },
       "Rewarded interstitial ad revenue paid", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaxRig rig;
    rig.NewLogs();
    Unattached u(rig);
    u.script.HookEvents();
    // Removes the subscription and the first load made by HookEvents, so that a load seen below
    // can only come from the fired event.
    rig.sdk.ClearCalls();
    // The flag is static and carries over between cases, so it is reset to let the last check show
    // that this event did not raise it.
    AdsManager::IsAdShowing = false;
    c.fire(rig.sdk);
    rig.Frames(1);
    EXPECT_THAT(rig.NewLogs(), ElementsAre(c.line));
    // One frame has passed, so the new request after a failed display or a dismissal comes without
    // the waiting time used after a failed load.
    if (c.loads_again)
      EXPECT_THAT(rig.sdk.Calls(), ElementsAre(kLoad));
    else
      EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
    EXPECT_THAT(rig.analytics->lines, IsEmpty()) << "no analytics, no reward";
    EXPECT_FALSE(AdsManager::IsAdShowing);
  }
}

TEST(MaxRewardedInterstitial, FailedLoadsRetryByTheSameDelaysAndASuccessResetsTheCounter) {
  MaxRig rig;
  Unattached u(rig);
  u.script.HookEvents();
  rig.NewLogs();
  // Three failures raise the counter to 3, the success returns it to 0, and the last failure shows
  // that the delays start over.
  const std::vector<bool> answers = {false, false, false, true, false};
  std::vector<double> delays;
  std::vector<int32_t> counters;
  for (bool loads : answers) {
    // A success schedules nothing, so it adds a counter but no delay. That is why five answers
    // give five counters and only four delays.
    if (loads) {
      rig.sdk.FireLoaded(kFormat, kRewardedInterstitialUnit);
      rig.Frames(1);
      counters.push_back(u.script.rewardedInterstitialRetryAttempt);
      continue;
    }
    const size_t before = rig.sdk.LoadTimes(kRewardedInterstitialUnit).size();
    rig.sdk.FireLoadFailed(kFormat, kRewardedInterstitialUnit, device::MaxErrorCode::NoNetwork);
    rig.Frames(1);
    // Taken after the frame that handled the failure, since the delay runs from there. A frame is
    // 1/64 second, which a double holds exactly, so the differences can be compared with whole
    // numbers without a tolerance.
    const double handled_at = rig.phone.world.Time();
    counters.push_back(u.script.rewardedInterstitialRetryAttempt);
    // Outlasts the longest expected delay of 8 seconds, so the retry has happened before the next
    // answer is fired.
    rig.Seconds(10);
    const auto times = rig.sdk.LoadTimes(kRewardedInterstitialUnit);
    // Exactly one more request per failure: a retry that never came or was scheduled twice would
    // both fail here.
    ASSERT_EQ(times.size(), before + 1);
    delays.push_back(times.back() - handled_at);
  }
  // The delay is 2 to the power of the counter: 1, 2 and 3 give 2, 4 and 8 seconds, and the
  // counter of 1 after the reset gives 2 again.
  EXPECT_THAT(delays, ElementsAre(2, 4, 8, 2));
  EXPECT_THAT(counters, ElementsAre(1, 2, 3, 0, 1));
  EXPECT_TRUE(u.script.IsCallBackReceived());
  const std::string failed = "Rewarded interstitial ad failed to load with error code: NoNetwork";
  EXPECT_THAT(rig.NewLogs(), ElementsAre(failed, failed, failed, "Rewarded interstitial ad loaded", failed));
}

TEST(MaxRewardedInterstitial, ShowOnlyWhenReadyAndTheShowingFlagIsNotTouched) {
  MaxRig rig;
  Unattached u(rig);
  u.script.HookEvents();
  rig.sdk.ClearCalls();
  u.script.Show();
  EXPECT_FALSE(u.script.IsLoaded());
  EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
  // Only the SDK's ready state changes and no loaded event is fired, so IsLoaded must be asking
  // the SDK rather than remembering an event.
  rig.sdk.SetReady(kRewardedInterstitialUnit, true);
  EXPECT_TRUE(u.script.IsLoaded());
  u.script.Show();
  EXPECT_THAT(rig.sdk.Calls(), ElementsAre("ShowRewardedInterstitialAd " + kRewardedInterstitialUnit));
  EXPECT_FALSE(AdsManager::IsAdShowing);
  // Covers everything since the rig was built, so the refused Show is as silent as the successful
  // one.
  EXPECT_THAT(rig.NewLogs(), IsEmpty());
}

}  // namespace
