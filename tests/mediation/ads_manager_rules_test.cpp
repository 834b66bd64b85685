// The ads manager's rules, which refuse a request before any network is
// asked: removed ads, review mode, low memory, an advert on screen, the
// interstitial countdown; and the start-up advert's decisions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ads_phone.h"
#include "mediation/common/stored_keys.h"

namespace {

using mediation_test::AdsPhone;
using ::testing::Contains;
using ::testing::Not;

// A request of each kind, with what it sets when it passes the rules and
// the tagged log line it writes then.
struct Kind {
  // Serves three ends: it labels the case, is the format expected in the trace, and is the key
  // looked up in Rule::refused.
  const char* name;
  std::function<void(AdsManager&)> request;
  std::function<std::string(const AdsManager&)> placement;
  const char* log;  // empty: none
};

// The interstitial is a timed one, since the countdown rule could not refuse it otherwise. The
// app-open advert has neither a placement nor a log line, so its placement reads as empty whether
// it is refused or not.
const Kind kKinds[] = {
    {"interstitial",
     [](AdsManager& a) { a.ShowIntersitial("ReloadWeaponPopUpBtn", InterstitialType::Mediation, true, true); },
     [](const AdsManager& a) { return a.InterstitialPlacement; },
     "Ads Call : Interstitial Placement : ReloadWeaponPopUpBtn"},
    {"rewarded", [](AdsManager& a) { a.ShowRewardedVideo("OnGunUnlock2D", std::function<void()>([] {})); },
     [](const AdsManager& a) { return a.RewardedVideoPlacement; }, "Ads Call : Video Placement : OnGunUnlock2D"},
    {"rewarded_interstitial",
     [](AdsManager& a) { a.ShowRewardedInterstitial("OnResume", std::function<void()>([] {})); },
     [](const AdsManager& a) { return a.RewardedIntersititialPlacement; },
     "Ads Call : RewardedInterstitial Placement : OnResume"},
    {"app_open", [](AdsManager& a) { a.ShowAppOpen(); }, [](const AdsManager&) { return std::string(); }, ""},
};

struct Rule {
  const char* name;
  // Passed to the phone's constructor, so it is in force from the start, unlike setup, which runs
  // after the first frame.
  int32_t memory_mb;
  std::function<void(AdsPhone&)> setup;
  // Outcome by kind; a kind not listed passes the rules and finds nothing
  // loaded (these phones have no networks).
  std::map<std::string, std::string> refused;
};

// The limit for low memory lies between two rows: 1024 MB refuses every kind, 1025 MB none. The
// countdown concerns interstitials alone.
const Rule kRules[] = {
    {"nothing in the way", 4096, [](AdsPhone&) {}, {}},
    {"ads removed", 4096, [](AdsPhone& p) { p.world.Prefs().SetInt(mediation_keys::kRemoveAds, 1); },
     // A rewarded video is the player's own choice: removed ads let it be.
     {{"interstitial", "removed"}, {"rewarded_interstitial", "removed"}, {"app_open", "removed"}}},
    {"review mode", 4096, [](AdsPhone& p) { p.facade->REVIEW_BOOL = true; },
     {{"interstitial", "review"}, {"rewarded", "review"}, {"rewarded_interstitial", "review"}, {"app_open", "review"}}},
    {"1024 MB", 1024, [](AdsPhone&) {},
     {{"interstitial", "low memory"}, {"rewarded", "low memory"}, {"rewarded_interstitial", "low memory"},
      {"app_open", "low memory"}}},
    {"1025 MB", 1025, [](AdsPhone&) {}, {}},
    {"2048 MB", 2048, [](AdsPhone&) {}, {}},
    {"an advert on screen", 4096, [](AdsPhone&) { AdsManager::IsAdShowing = true; },
     {{"interstitial", "busy"}, {"rewarded", "busy"}, {"rewarded_interstitial", "busy"}, {"app_open", "busy"}}},
    {"countdown running", 4096,
     [](AdsPhone& p) {
       // The frame after the reset is needed: the manager works out whether the countdown allows
       // an advert once per update, so a request in the same frame as the reset would still pass.
       p.ads->ResetAdTimer();
       p.Frames(1);
     },
     {{"interstitial", "countdown"}}},
};

TEST(AdsManagerRules, EachRuleRefusesItsKindsOfRequestAndARefusedRequestLeavesNoTrace) {
  for (const Rule& rule : kRules) {
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(rule.name) + ", " + kind.name);
      AdsPhone phone(rule.memory_mb);
      phone.Frames(1);  // the countdown starts run out
      rule.setup(phone);
      // Counted after the setup, so that lines written by the phone's start or by the rule itself
      // are not blamed on the request.
      const size_t logs_before = phone.Logs().size();
      kind.request(*phone.ads);

      const auto it = rule.refused.find(kind.name);
      const bool refused = it != rule.refused.end();
      ASSERT_EQ(phone.trace.OfType("ad_request").size(), 1u);
      EXPECT_EQ(phone.trace.OfType("ad_request")[0]["format"], kind.name);
      EXPECT_EQ(phone.LastOutcome(), refused ? it->second : "nothing loaded");
      if (refused) {
        EXPECT_EQ(kind.placement(*phone.ads), "");
        EXPECT_EQ(phone.Logs().size(), logs_before) << "a refused request writes nothing";
        EXPECT_TRUE(phone.trace.OfType("toast").empty());
      } else if (*kind.log) {
        EXPECT_NE(kind.placement(*phone.ads), "");
        EXPECT_THAT(phone.Logs(), Contains(kind.log));
      }
      // Only a rewarded video that finds nothing tells the player so.
      EXPECT_EQ(phone.trace.OfType("toast").size(), !refused && std::string(kind.name) == "rewarded" ? 1u : 0u);
    }
  }
}

TEST(AdsManagerRules, TheCountdownRefusalSaysHowLongIsLeftAndATimerlessRequestIgnoresIt) {
  AdsPhone phone;
  phone.Frames(1);
  phone.ads->ResetAdTimer();
  phone.Frames(60);  // one second of the twenty
  phone.ads->ShowIntersitial("HomeButton", InterstitialType::Mediation, true, true);
  const auto refused = phone.trace.OfType("ad_request");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0]["outcome"], "countdown");
  // Sixty frames make one second, so 20 - 1 = 19 seconds are left. The tolerance allows for the
  // rounding that builds up over sixty small steps.
  EXPECT_NEAR(refused[0]["seconds_left"].get<double>(), 19.0, 1e-6);
  EXPECT_NEAR(phone.ads->AdTimeExtraForDebug(), 19.0, 1e-6) << "a refused request leaves the countdown alone";

  // Without the timer the countdown has no say; without the reset it goes on.
  phone.ads->ShowIntersitial("HomeButton", InterstitialType::Mediation, false, false);
  EXPECT_EQ(phone.LastOutcome(), "nothing loaded");
  EXPECT_NEAR(phone.ads->AdTimeExtraForDebug(), 19.0, 1e-6);
  // With it, the countdown starts again from AD_TIME whether or not anything showed.
  phone.facade->AD_TIME = 30;
  phone.ads->ShowIntersitial("HomeButton", InterstitialType::Mediation, false, true);
  // Exact, unlike the checks above, because no frame has run since the countdown was set to 30.
  EXPECT_DOUBLE_EQ(phone.ads->AdTimeExtraForDebug(), 30.0);
}

TEST(AdsManagerRules, TwoTimedRequestsInOneFrameBothSeeTheCountdownAsTheFrameBeganIt) {
  AdsPhone phone;
  phone.Frames(1);
  phone.ads->ShowIntersitial("A", InterstitialType::Mediation, true, true);
  phone.ads->ShowIntersitial("B", InterstitialType::Mediation, true, true);
  EXPECT_EQ(phone.Requests(), (std::vector<std::string>{"interstitial A: nothing loaded",
                                                        "interstitial B: nothing loaded"}));
  // The countdown is already back at its full length, yet the flag that requests look at keeps the
  // value from the last update. This is why B passes, and why C is refused after a single frame.
  EXPECT_TRUE(phone.ads->CanShowAdNow) << "only the next update sees the reset";
  phone.Frames(1);
  phone.ads->ShowIntersitial("C", InterstitialType::Mediation, true, true);
  EXPECT_EQ(phone.LastOutcome(), "countdown");
}

struct CountdownCase {
  const char* what;
  int32_t launch;
  double start_ad_time;
  double first_allowed;  // seconds after ResetTimerOnStartAdTime
};

TEST(AdsManagerRules, TheFirstLaunchWaitsStartAdTimeAndEveryOtherAdTime) {
  // START_AD_TIME counts only on launch 1 and only when it is above zero: 90 gives a wait of 90
  // seconds, while 0 and -1 fall back to the usual 20. On launch 2 the 90 is ignored.
  const CountdownCase cases[] = {
      {"first launch", 1, 90, 90},
      {"first launch, no start time", 1, 0, 20},
      {"first launch, negative start time", 1, -1, 20},
      {"second launch", 2, 90, 20},
  };
  for (const CountdownCase& c : cases) {
    SCOPED_TRACE(c.what);
    AdsPhone phone;
    phone.facade->SetSeassionNumber(c.launch);
    phone.facade->START_AD_TIME = c.start_ad_time;
    phone.ads->ResetTimerOnStartAdTime();
    EXPECT_DOUBLE_EQ(phone.ads->AdTimeExtraForDebug(), c.first_allowed);
    // Asks 0.1 s before the end and again 0.1 s after it; for the 90-second case that is at 89.9
    // s, refused, and at 90.1 s, let through.
    phone.Seconds(c.first_allowed - 0.1);
    phone.ads->ShowIntersitial("P", InterstitialType::Mediation, true, true);
    EXPECT_EQ(phone.LastOutcome(), "countdown");
    // A refused request resets nothing, so the time left runs on.
    phone.Seconds(0.2);
    phone.ads->ShowIntersitial("P", InterstitialType::Mediation, true, true);
    EXPECT_EQ(phone.LastOutcome(), "nothing loaded");
  }
}

TEST(AdsManagerRules, ConvertBannerPositionGivesEachNetworksOwnNumbers) {
  struct Case {
    int32_t position;
    int32_t admob;
    int32_t max;
  };
  // Any unknown position gives 0, but 0 is not the same place on both networks: it is what
  // position 0 gives on AdMob and what position 2 gives on MAX. The square flag changes nothing,
  // so both its values are checked against the same numbers.
  const Case cases[] = {{0, 0, 1}, {1, 1, 7}, {2, 2, 0}, {3, 3, 2}, {4, 0, 0}, {-1, 0, 0}, {99, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const auto position = static_cast<BannerPosition>(c.position);
    for (const bool square : {false, true}) {
      EXPECT_EQ(AdsManager::ConvertBannerPosition(position, square, false), c.admob);
      EXPECT_EQ(AdsManager::ConvertBannerPosition(position, square, true), c.max);
    }
  }
}

TEST(AdsManagerSplash, ASkippedStartUpAdvertIsDealtWithAtOnce) {
  struct Case {
    const char* what;
    int32_t session;
    int32_t memory_mb;
    std::function<void(AdsPhone&)> setup;
    const char* outcome;
  };
  const Case cases[] = {
      {"first launch", 1, 4096, [](AdsPhone&) {}, "first launch"},
      {"ads removed", 3, 4096, [](AdsPhone& p) { p.world.Prefs().SetInt(mediation_keys::kRemoveAds, 1); }, "removed"},
      {"review mode", 3, 4096, [](AdsPhone& p) { p.facade->REVIEW_BOOL = true; }, "review"},
      {"1024 MB", 3, 1024, [](AdsPhone&) {}, "low memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdsPhone phone(c.memory_mb);
    c.setup(phone);
    phone.ads->ShowSplashAd(c.session, true);
    EXPECT_TRUE(AdsManager::IsSplashAdShown);
    // No delayed call may be left pending either, or it would mark the start-up advert as dealt
    // with a second time.
    EXPECT_FALSE(phone.ads->IsInvoking("SplashAdIsShown"));
    EXPECT_EQ(phone.Requests(), (std::vector<std::string>{std::string("splash : ") + c.outcome}));
  }
}

TEST(AdsManagerSplash, WithNothingToShowTheStartUpGoesOnOneSecondLater) {
  AdsPhone phone;
  phone.ads->ShowSplashAd(2, true);
  EXPECT_EQ(phone.Requests(), (std::vector<std::string>{"splash : nothing loaded"}));
  // Nothing was found to show, so the splash placement is not stored, although the server value
  // asked for the interstitial.
  EXPECT_EQ(phone.ads->InterstitialPlacement, "");
  phone.Seconds(0.95);
  EXPECT_FALSE(AdsManager::IsSplashAdShown);
  phone.Seconds(0.1);
  EXPECT_TRUE(AdsManager::IsSplashAdShown);
  // An advert already on screen is no reason to keep the start-up waiting.
  AdsManager::IsSplashAdShown = false;
  // Both flags are static and set by hand: IsSplashAdShown is still true from the first half and
  // has to be cleared, or the last check would pass without the second request doing anything.
  AdsManager::IsAdShowing = true;
  phone.ads->ShowSplashAd(3, true);
  phone.Seconds(1.05);
  EXPECT_TRUE(AdsManager::IsSplashAdShown);
}

}  // namespace
