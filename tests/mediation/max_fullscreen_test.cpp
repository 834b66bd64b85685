/*
 * Drives the interstitial and rewarded video adapters through MaxManager against a simulated ad
 * SDK, and checks load retries, showing, log lines, the showing flag and the giving of the reward.
 * A FullScreen row holds what differs between the formats, so a shared test runs the same steps on
 * both. A test starts a MaxRig, fires SDK events by format and unit, and then runs frames, because
 * the events are handled in a later frame and not inside the Fire call. Results are read from the
 * SDK's recorded calls, the log, the analytics lines and the static AdsManager::IsAdShowing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "max_rig.h"

namespace {

using mediation_test::kInterstitialUnit;
using mediation_test::kRewardedUnit;
using mediation_test::MaxRig;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The two full-screen adapters, driven through the manager the way the ads
// manager drives them.
struct FullScreen {
  const char* name;
  device::MaxAdFormat format;
  std::string unit;
  // The name under which the SDK records the request; the record continues with a space and the
  // unit.
  std::string load_call;
  // Pointers to members, so a row is tied to no manager and each test applies it to its own rig.
  void (MaxManager::*load)();
  adapter_kit::ShowAnswer (MaxManager::*show)();
  // The two counters sit in different adapters under different names, so each row brings its own
  // reader.
  std::function<int32_t(const MaxRig&)> retry_counter;
};

// Built on the first call and then shared. The rows hold no state of a rig, so one test cannot
// disturb the next through them.
const std::vector<FullScreen>& FullScreens() {
  static const std::vector<FullScreen> formats = {
      {"interstitial", device::MaxAdFormat::Interstitial, kInterstitialUnit, "LoadInterstitial",
       &MaxManager::LoadInterstitial, &MaxManager::ShowInterstitial,
       [](const MaxRig& rig) { return rig.interstitial->interstitialRetryAttempt; }},
      {"rewarded video", device::MaxAdFormat::Rewarded, kRewardedUnit, "LoadRewardedAd", &MaxManager::LoadRewardedAd,
       &MaxManager::ShowRewardedAd, [](const MaxRig& rig) { return rig.rewarded->rewardedRetryAttempt; }},
  };
  return formats;
}

TEST(MaxFullScreen, FailedLoadsRetryAfterTwoToTheCountSecondsCappedAt64AndASuccessStartsOver) {
  // false: the load fails; true: it succeeds. After each failure the next
  // request comes exactly the delay later.
  const std::vector<bool> answers = {false, false, false, true, false, false, false, false, false, false, false};
  // The wait is two to the power of the failures in a row: the third gives 8 s, the sixth 64 s,
  // and the seventh would give 128 s but stays at 64. The success in fourth place has no entry
  // here; it only sets the counter back to 0. The cap holds the wait, not the counter, which goes
  // on to 7.
  const std::vector<double> delays = {2, 4, 8, 2, 4, 8, 16, 32, 64, 64};
  for (const FullScreen& f : FullScreens()) {
    SCOPED_TRACE(f.name);
    MaxRig rig;
    rig.Start();
    (rig.max->*f.load)();
    std::vector<double> seen_delays;
    std::vector<int32_t> counters;
    for (bool loads : answers) {
      const size_t requests = rig.sdk.LoadTimes(f.unit).size();
      if (loads) {
        rig.sdk.FireLoaded(f.format, f.unit);
        rig.Frames(1);
        counters.push_back(f.retry_counter(rig));
        // Longer than the longest wait of 64 s, so a retry still pending would show.
        rig.Seconds(70);
        EXPECT_EQ(rig.sdk.LoadTimes(f.unit).size(), requests) << "no request after a success";
        continue;
      }
      rig.sdk.FireLoadFailed(f.format, f.unit);
      rig.Frames(1);
      // The wait runs from the frame that handles the failure, so the clock is read after that
      // frame. The delays are compared without a tolerance.
      const double handled_at = rig.phone.world.Time();
      counters.push_back(f.retry_counter(rig));
      // One second more than the longest wait, so the retry falls inside at any count. The new
      // request is left unanswered until the next round, so no second one should follow.
      rig.Seconds(65);
      const std::vector<double> times = rig.sdk.LoadTimes(f.unit);
      ASSERT_EQ(times.size(), requests + 1) << "one request per failure";
      seen_delays.push_back(times.back() - handled_at);
    }
    EXPECT_THAT(seen_delays, ElementsAreArray(delays));
    EXPECT_THAT(counters, ElementsAre(1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7));
  }
}

TEST(MaxFullScreen, ShowIsSilentUntilTheNetworkReportsTheUnitReady) {
  for (const FullScreen& f : FullScreens()) {
    SCOPED_TRACE(f.name);
    MaxRig rig;
    rig.Start();
    // Read and thrown away, so that the next NewLogs holds nothing from the start.
    rig.NewLogs();
    rig.sdk.ClearCalls();
    (rig.max->*f.show)();
    EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
    EXPECT_THAT(rig.NewLogs(), IsEmpty());
    // A flag raised for an advert that never shows would stay set, as no hide or display failure
    // would follow to clear it.
    EXPECT_FALSE(AdsManager::IsAdShowing);

    // The test fires no loaded event: the unit's readiness in the SDK is enough for the same call
    // to show now.
    rig.sdk.SetReady(f.unit, true);
    (rig.max->*f.show)();
    EXPECT_TRUE(AdsManager::IsAdShowing);
    EXPECT_THAT(rig.sdk.Calls("Show"), ElementsAre((f.format == device::MaxAdFormat::Interstitial
                                                         ? "ShowInterstitial "
                                                         : "ShowRewardedAd ") +
                                                    f.unit));
  }
}

TEST(MaxFullScreen, AFailingShowReachesTheCaller) {
  for (const FullScreen& f : FullScreens()) {
    SCOPED_TRACE(f.name);
    MaxRig rig;
    rig.Start();
    // A unit that is not ready would make the show return silently, before it reached the throw.
    rig.sdk.SetReady(f.unit, true);
    rig.sdk.throw_on_show = "activity finishing";
    // Neither the manager nor the adapter swallows the exception, so whoever calls show has to be
    // ready for it.
    EXPECT_THROW((rig.max->*f.show)(), std::runtime_error);
  }
}

TEST(MaxFullScreen, EveryPathWritesItsOwnLines) {
  struct Case {
    const char* name;
    device::MaxAdFormat format;
    std::string unit;
    std::vector<std::string> lines;
    std::vector<std::string> reports;
  };
  // The lines are compared whole and in order, spacing and punctuation included, so a changed log
  // text has to be changed here too.
  const Case cases[] = {
      {"interstitial",
       device::MaxAdFormat::Interstitial,
       kInterstitialUnit,
       {"Ads Server CallBack : MAX Interstitial loaded",
        "Ads Server CallBack : MAX Interstitial failed to load with error code : NoFill", "Ads Call : Max Intersitial : True",
        "Ads Server CallBack : MAX Interstitial revenue paid", "Ads Server CallBack : MAX Interstitial dismissed",
        "Ads Server CallBack : MAX Interstitial failed to display with error code:  : AdDisplayFailed"},
       {"interstitial " + kInterstitialUnit + " interstitial 0.012500 at menu_play"}},
      {"rewarded video",
       device::MaxAdFormat::Rewarded,
       kRewardedUnit,
       {"Ads Server CallBack : MAX Rewarded Video loaded",
        "Ads Server CallBack : MAX Rewarded Video failed to load with error code : NoFill",
        "Ads Call : MAX Rewarded Video is : True", "Ads Server CallBack : MAX Rewarded Video revenue paid",
        "Ads Server CallBack : MAX Rewarded Video received reward", "Ads Server CallBack : MAX Rewarded Video dismissed",
        "Ads Server CallBack : MAX Rewarded Video failed to display with error code : AdDisplayFailed"},
       {"rewarded " + kRewardedUnit + " rewarded 0.012500 at unlock_skin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaxRig rig;
    // The placement ends the revenue report, after "at". Two different names show that each format
    // takes its own.
    rig.ads->InterstitialPlacement = "menu_play";
    rig.ads->RewardedVideoPlacement = "unlock_skin";
    rig.Start();
    rig.NewLogs();
    rig.sdk.FireLoaded(c.format, c.unit);
    rig.sdk.FireLoadFailed(c.format, c.unit);
    // Handles both load events now, so that their lines stand before the one the show writes. The
    // retry that the failure starts is 2 s away and is not reached.
    rig.Frames(1);
    rig.sdk.SetReady(c.unit, true);
    if (c.format == device::MaxAdFormat::Interstitial)
      rig.max->ShowInterstitial();
    else
      rig.max->ShowRewardedAd();
    rig.sdk.FireRevenuePaid(c.format, c.unit);
    rig.sdk.FireReward(c.format, c.unit);  // the interstitial has no reward handler
    rig.sdk.FireHidden(c.format, c.unit);
    // Both endings are fired for one advert, since only their lines matter here.
    rig.sdk.FireDisplayFailed(c.format, c.unit);
    rig.sdk.FireDisplayed(c.format, c.unit);  // neither adapter listens
    rig.sdk.FireClicked(c.format, c.unit);
    rig.Frames(1);
    EXPECT_THAT(rig.NewLogs(), ElementsAreArray(c.lines));
    // Of all the events fired, only the paid revenue reaches the analytics, as a single line.
    EXPECT_THAT(rig.analytics->lines, ElementsAreArray(c.reports));
  }
}

TEST(MaxFullScreen, HiddenOrFailedToDisplayAsksAgainAtOnceAndClearsTheShowingFlagASecondLater) {
  struct Case {
    const char* how;
    std::function<void(MaxRig&, const FullScreen&)> end;
  };
  const Case ends[] = {
      {"hidden", [](MaxRig& rig, const FullScreen& f) { rig.sdk.FireHidden(f.format, f.unit); }},
      {"failed to display", [](MaxRig& rig, const FullScreen& f) { rig.sdk.FireDisplayFailed(f.format, f.unit); }},
  };
  for (const FullScreen& f : FullScreens()) {
    for (const Case& end : ends) {
      SCOPED_TRACE(std::string(f.name) + ", " + end.how);
      MaxRig rig;
      rig.Start();
      rig.sdk.SetReady(f.unit, true);
      (rig.max->*f.show)();
      // Drops the show from the record, so that what is left was caused by the advert's end.
      rig.sdk.ClearCalls();
      end.end(rig, f);
      rig.Frames(1);
      EXPECT_THAT(rig.sdk.Calls(), ElementsAre(f.load_call + " " + f.unit)) << "the next advert, at once";
      // The second is counted from the frame that handled the event: kFps - 1 more frames leave
      // the flag set and the next one clears it.
      rig.Frames(static_cast<int>(MaxRig::kFps) - 1);
      EXPECT_TRUE(AdsManager::IsAdShowing) << "a frame before the second";
      rig.Frames(1);
      EXPECT_FALSE(AdsManager::IsAdShowing);
    }
  }
}

TEST(MaxFullScreen, WithNoHideAndNoDisplayFailureTheShowingFlagStaysSet) {
  MaxRig rig;
  rig.Start();
  rig.sdk.SetReady(kInterstitialUnit, true);
  rig.max->ShowInterstitial();
  rig.sdk.FireRevenuePaid(device::MaxAdFormat::Interstitial, kInterstitialUnit);
  // Far past the one second that follows a hide. Paid revenue is no sign that the advert has
  // closed, and no time-out clears the flag in its place.
  rig.Seconds(30);
  EXPECT_TRUE(AdsManager::IsAdShowing);
}

// ---- the reward

struct Screen : engine::Component {};

// A callback of no owner: always called.
engine::OwnedCallback Bare(std::function<void()> call) { return engine::OwnedCallback(std::move(call)); }

TEST(MaxRewardedVideo, TheRewardComesHalfASecondAfterItsEventAndTheFlagClearsAtOneSecondWhileStillOnScreen) {
  MaxRig rig;
  rig.Start();
  int rewards = 0;
  rig.ads->RewardedVideoCallBack.AddListener(Bare([&] { ++rewards; }));
  rig.sdk.SetReady(kRewardedUnit, true);
  rig.max->ShowRewardedAd();
  rig.Seconds(2);
  // Read before the reward, which sets the countdown up again: the value afterwards must be more
  // than 19 above this one.
  const double timer_before = rig.ads->AdTimeExtraForDebug();

  // Both waits run from the frame that handles this event: the reward is given kFps / 2 frames
  // later and the flag cleared kFps frames later, half a second after the reward.
  rig.sdk.FireReward(device::MaxAdFormat::Rewarded, kRewardedUnit);
  rig.Frames(1);  // handled here
  rig.Frames(static_cast<int>(MaxRig::kFps / 2) - 1);
  EXPECT_EQ(rewards, 0) << "a frame before half a second";
  rig.Frames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(rig.ads->RewardedVideoCallBack.Empty()) << "removed once given";
  EXPECT_GT(rig.ads->AdTimeExtraForDebug(), timer_before + 19) << "the countdown starts again";
  EXPECT_TRUE(AdsManager::IsAdShowing);
  rig.Frames(static_cast<int>(MaxRig::kFps / 2) - 1);
  EXPECT_TRUE(AdsManager::IsAdShowing);
  rig.Frames(1);
  EXPECT_FALSE(AdsManager::IsAdShowing) << "cleared a second after the reward, the advert still up";

  // The hide asks for the next advert and clears the flag a second later
  // again, while no other advert has taken the screen since this one.
  rig.sdk.ClearCalls();
  rig.sdk.FireHidden(device::MaxAdFormat::Rewarded, kRewardedUnit);
  rig.Frames(1);
  EXPECT_THAT(rig.sdk.Calls(), ElementsAre("LoadRewardedAd " + kRewardedUnit));
  // Raised by hand and not by a show, so no newer advert counts as being on screen and the hide
  // may still clear it.
  AdsManager::IsAdShowing = true;
  rig.Frames(static_cast<int>(MaxRig::kFps) - 1);
  EXPECT_TRUE(AdsManager::IsAdShowing);
  rig.Frames(1);
  EXPECT_FALSE(AdsManager::IsAdShowing);
  EXPECT_EQ(rewards, 1);

  // One that has keeps it: the interstitial shown in that second.
  rig.sdk.FireHidden(device::MaxAdFormat::Rewarded, kRewardedUnit);
  rig.Frames(1);
  rig.sdk.SetReady(kInterstitialUnit, true);
  // Shown through the manager this time, so the screen belongs to a newer advert. The 1.5 s below
  // go past the moment when the hide would have cleared the flag.
  rig.max->ShowInterstitial();
  rig.Seconds(1.5);
  EXPECT_TRUE(AdsManager::IsAdShowing);
}

TEST(MaxRewardedVideo, ARepeatedRewardEventGivesOneReward) {
  const std::vector<double> gaps = {0.0, 0.25, 2.0};  // same frame, before the first is given, long after
  for (double gap : gaps) {
    SCOPED_TRACE(gap);
    MaxRig rig;
    rig.Start();
    int rewards = 0;
    rig.ads->RewardedVideoCallBack.AddListener(Bare([&] { ++rewards; }));
    rig.sdk.SetReady(kRewardedUnit, true);
    rig.max->ShowRewardedAd();
    rig.sdk.FireReward(device::MaxAdFormat::Rewarded, kRewardedUnit);
    // The reward falls due half a second after the first event. With a gap of 0.25 s the listener
    // is still waiting when the repeat arrives; with 2 s it has already been called and removed.
    rig.Seconds(gap);
    rig.sdk.FireReward(device::MaxAdFormat::Rewarded, kRewardedUnit);
    rig.Seconds(3);
    EXPECT_EQ(rewards, 1);
    // After the long gap the repeat finds no listener left, and that must not be reported as an
    // error.
    EXPECT_THAT(rig.analytics->lines, IsEmpty());
  }
}

TEST(MaxRewardedVideo, AThrowingRewardIsReportedWithItsMessageAndTheCallbacksAreRemoved) {
  MaxRig rig;
  rig.Start();
  // Counts calls of the listener added behind the one that throws. It is skipped but removed all
  // the same, so a later advert cannot give this reward.
  int later = 0;
  rig.ads->RewardedVideoCallBack.AddListener(Bare([] { throw std::runtime_error("weapon list not ready"); }));
  rig.ads->RewardedVideoCallBack.AddListener(Bare([&] { ++later; }));
  // No show comes first: the event alone is enough to start the reward.
  rig.sdk.FireReward(device::MaxAdFormat::Rewarded, kRewardedUnit);
  rig.Seconds(1);
  EXPECT_THAT(rig.analytics->lines, ElementsAre("error GiveReward_Max : weapon list not ready"));
  EXPECT_TRUE(rig.ads->RewardedVideoCallBack.Empty());
  EXPECT_EQ(later, 0) << "the failure stops the rest, as the engine's events do";
  // About half a second of the countdown has already run since the reset, so this is a lower bound
  // and not an exact value.
  EXPECT_GT(rig.ads->AdTimeExtraForDebug(), 18) << "the countdown was reset before the call";
}

TEST(MaxRewardedVideo, ARewardWhoseOwnerIsGoneIsDroppedNeverCalled) {
  MaxRig rig;
  rig.Start();
  engine::GameObject& screen_object = rig.phone.world.CreateObject("WeaponSelection");
  Screen& screen = screen_object.AddComponent<Screen>();
  int rewards = 0;
  // Tied to the screen, unlike a Bare callback: once the screen is destroyed the call is skipped
  // without an error, and the entry is still cleared from the list.
  rig.ads->RewardedVideoCallBack.AddListener(engine::OwnedCallback(screen, [&] { ++rewards; }));
  rig.sdk.SetReady(kRewardedUnit, true);
  rig.max->ShowRewardedAd();
  rig.phone.world.Destroy(screen_object);  // a scene load while the advert is up
  rig.Frames(1);
  rig.sdk.FireReward(device::MaxAdFormat::Rewarded, kRewardedUnit);
  rig.Seconds(1);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(rig.ads->RewardedVideoCallBack.Empty());
  EXPECT_THAT(rig.analytics->lines, IsEmpty());
}

TEST(MaxFullScreen, EventsForAnAdapterThatIsGoneDoNothing) {
  for (const FullScreen& f : FullScreens()) {
    SCOPED_TRACE(f.name);
    MaxRig rig;
    rig.Start();
    rig.NewLogs();
    // Only the Max object goes. The simulated SDK lives on and can still fire events for its
    // units.
    rig.phone.world.Destroy(*rig.phone.world.Find("KelvrinMediation/AdsManager/Max"));
    rig.Frames(1);
    // Set by hand, so that a hide or reward that was still handled would give itself away by
    // clearing it.
    AdsManager::IsAdShowing = true;
    rig.sdk.ClearCalls();
    rig.sdk.FireLoadFailed(f.format, f.unit);
    rig.sdk.FireHidden(f.format, f.unit);
    rig.sdk.FireReward(f.format, f.unit);
    rig.sdk.FireRevenuePaid(f.format, f.unit);
    // Long enough for any timer a handler could have started: half a second for the reward, one
    // second for the flag and two for a first retry.
    rig.Seconds(5);
    EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
    EXPECT_THAT(rig.NewLogs(), IsEmpty());
    EXPECT_THAT(rig.analytics->lines, IsEmpty());
    EXPECT_TRUE(AdsManager::IsAdShowing);
  }
}

}  // namespace
