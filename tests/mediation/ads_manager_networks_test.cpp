// The ads manager with networks behind it: which network a request goes
// to, the banners, the reward callback's path, and shows that raise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads_phone.h"
#include "mediation/common/stored_keys.h"

namespace {

using mediation_test::NetworkPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;


// Counts its calls; a std::function, as a callback without an owner is.
struct Counter {
  int calls = 0;
  // The callback keeps a pointer to this Counter, not a copy of it, so calls made through any
  // stored copy add to the count the test reads. The Counter must stay alive and in place while
  // the callback can still run.
  std::function<void()> Callback() {
    return [this] { ++calls; };
  }
};

// ---------------------------------------------------------------- interstitials

TEST(AdsManagerNetworks, AMediationInterstitialGoesToMaxWhenItHasOne) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  // Asserted before the request, so that a failed load stops the test here and is not mistaken for
  // a wrong choice of network.
  ASSERT_TRUE(phone.max->IsInterstitialLoaded());
  // The two flags are separate: the first makes the request obey the interstitial countdown, the
  // second restarts that countdown once the request has passed the rules.
  phone.ads->ShowIntersitial("HomeButton", InterstitialType::Mediation, true, true);
  EXPECT_THAT(phone.Requests(), ElementsAre("interstitial HomeButton: shown / max"));
  EXPECT_THAT(phone.NetworkEvents("ad_show"), ElementsAre("max interstitial"));
  EXPECT_TRUE(AdsManager::IsAdShowing);
  // No frame runs between the show and this read, so the restarted countdown still stands at its
  // full twenty seconds.
  EXPECT_DOUBLE_EQ(phone.ads->AdTimeExtraForDebug(), 20.0);
}

TEST(AdsManagerNetworks, AnAdmobInterstitialNeverUsesMaxButStillStoresItsPlacementAndResetsTheCountdown) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  // The request passes the manager's rules and only then finds no AdMob advert. Placement and
  // countdown are therefore set as for an advert that showed, while IsAdShowing stays false
  // because no adapter was asked to show.
  phone.ads->ShowIntersitial("HomeButton", InterstitialType::Admob, true, true);
  EXPECT_THAT(phone.Requests(), ElementsAre("interstitial HomeButton: nothing loaded"));
  EXPECT_THAT(phone.NetworkEvents("ad_show"), IsEmpty());
  EXPECT_EQ(phone.ads->InterstitialPlacement, "HomeButton");
  EXPECT_DOUBLE_EQ(phone.ads->AdTimeExtraForDebug(), 20.0);
  EXPECT_FALSE(AdsManager::IsAdShowing);
}

TEST(AdsManagerNetworks, AnAdvertOnScreenStopsTheNextRequestUntilASecondAfterItCloses) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  // Both countdown flags are off in this test, so only the advert on screen can hold a request
  // back.
  phone.ads->ShowIntersitial("A", InterstitialType::Mediation, false, false);
  phone.Frames(1);
  phone.ads->ShowIntersitial("B", InterstitialType::Mediation, false, false);
  EXPECT_EQ(phone.LastOutcome(), "busy");
  EXPECT_EQ(phone.ads->InterstitialPlacement, "A") << "a refused request keeps the placement of the last one";
  phone.Seconds(2 + 1 + 0.5);  // closed at 2 s, flag cleared a second later, a new advert loaded
  phone.ads->ShowIntersitial("C", InterstitialType::Mediation, false, false);
  // "shown" needs two things at once: the flag cleared, or the outcome would be "busy", and a new
  // advert loaded, or it would be "nothing loaded".
  EXPECT_EQ(phone.LastOutcome(), "shown");
}

// ---------------------------------------------------------------- rewarded videos

TEST(AdsManagerNetworks, ARewardedVideoRewardsItsOwnCallbackOnceAndThenDropsIt) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  Counter reward;
  phone.ads->ShowRewardedVideo("OnGunUnlock2D", reward.Callback());
  EXPECT_THAT(phone.Requests(), ElementsAre("rewarded OnGunUnlock2D: shown / max"));
  // The callback is registered by the request and waits in the list until the reward is granted;
  // it does not run at the show itself.
  EXPECT_EQ(phone.ads->RewardedVideoCallBack.Count(), 1u);
  phone.Seconds(8);  // reward at 5 s, granted half a second later, closed at 6 s
  // Read well after the close at 6 s, so a second call made by the close would be counted here
  // too.
  EXPECT_EQ(reward.calls, 1);
  EXPECT_TRUE(phone.ads->RewardedVideoCallBack.Empty());
  EXPECT_TRUE(phone.trace.OfType("toast").empty());
}

TEST(AdsManagerNetworks, AnUnearnedCallbackIsReplacedByTheNextRequestAndNeverCalled) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  phone.platform.AdUser().SetBehaviour(sim::AdUserBehaviour::CloseBeforeReward(1), "max", "rewarded");
  // One counter for each request tells a replaced callback from an added one: if the list merely
  // grew, the last video's reward would raise stale as well as fresh.
  Counter stale, fresh;
  phone.ads->ShowRewardedVideo("First", stale.Callback());
  // Long enough for the early close and for the second after it in which IsAdShowing stays set. No
  // more time passes before "Second", which would be refused as busy if the flag were still up.
  phone.Seconds(3);
  EXPECT_EQ(phone.ads->RewardedVideoCallBack.Count(), 1u) << "closed unearned: the callback stays registered";

  // A refused request leaves it as it is, and tells the player nothing.
  phone.facade->REVIEW_BOOL = true;
  Counter refused;
  phone.ads->ShowRewardedVideo("Refused", refused.Callback());
  EXPECT_EQ(phone.LastOutcome(), "review");
  // The rules are checked before anything is stored, so a refused request changes neither the
  // placement nor the registered callback.
  EXPECT_EQ(phone.ads->RewardedVideoPlacement, "First");
  EXPECT_EQ(phone.ads->RewardedVideoCallBack.Count(), 1u);
  EXPECT_TRUE(phone.trace.OfType("toast").empty());
  phone.facade->REVIEW_BOOL = false;

  // Without this the second video would be closed early too, and fresh would never be called.
  phone.platform.AdUser().ClearBehaviours();
  phone.ads->ShowRewardedVideo("Second", fresh.Callback());
  phone.Seconds(8);
  EXPECT_EQ(stale.calls, 0);
  EXPECT_EQ(refused.calls, 0);
  EXPECT_EQ(fresh.calls, 1);
}

TEST(AdsManagerNetworks, NoRewardedVideoAnywhereDropsTheCallbackWithAToast) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);  // started, but nothing asked for
  Counter reward;
  phone.ads->ShowRewardedVideo("OnGunUnlock2D", reward.Callback());
  EXPECT_THAT(phone.Requests(), ElementsAre("rewarded OnGunUnlock2D: nothing loaded"));
  ASSERT_EQ(phone.trace.OfType("toast").size(), 1u);
  EXPECT_EQ(phone.trace.OfType("toast")[0]["text"], "No Video Available");
  // Having no advert is the case that empties the list at once. A video closed unearned, or a show
  // that raises, leaves its callback registered until a later request replaces it.
  EXPECT_TRUE(phone.ads->RewardedVideoCallBack.Empty());
  // Run for as long as a whole video takes, to show that no reward arrives late for a request that
  // showed nothing.
  phone.Seconds(8);
  EXPECT_EQ(reward.calls, 0);
}

TEST(AdsManagerNetworks, AdsRemovedStillShowAndRewardARewardedVideo) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  // Set after the load, so the test is about the rule at the time of the request and not about
  // whether removed ads stop adverts from loading.
  phone.world.Prefs().SetInt(mediation_keys::kRemoveAds, 1);
  Counter reward;
  phone.ads->ShowRewardedVideo("OnGunUnlock2D", reward.Callback());
  phone.Seconds(8);
  EXPECT_EQ(reward.calls, 1);
}

// ---------------------------------------------------------------- a show that raises

// The adapter sets IsAdShowing before asking the network; a network that
// raises instead of showing never sends the close that would clear it.
TEST(AdsManagerNetworks, AShowThatRaisesIsReportedAndTheAdvertFlagClearsASecondLater) {
  struct Case {
    // Also the key given to QueueShow, so it must be the simulated network's own name for the
    // format.
    const char* format;
    std::function<void(AdsManager&)> request;
    const char* error;
  };
  // Each expected error is a prefix for the path that failed, followed by the text given to Throw.
  // The interstitial's prefix says ShowMediationAd, which is not the name of the method the test
  // calls.
  const Case cases[] = {
      // Without the timer, so the retry below is not held up by the countdown.
      {"interstitial",
       [](AdsManager& a) { a.ShowIntersitial("HomeButton", InterstitialType::Mediation, false, true); },
       "Error On ShowMediationAd: network gone"},
      {"rewarded", [](AdsManager& a) { a.ShowRewardedVideo("OnGunUnlock2D", std::function<void()>([] {})); },
       "Error On ShowRewardedVideo: network gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    NetworkPhone phone;
    phone.Start(AdNetworks::Max);
    phone.LoadMax();
    // The queued outcome is used up by one show, which is why the same request can succeed at the
    // end of the loop.
    phone.platform.Max().QueueShow(c.format, sim::AdShowOutcome::Throw("network gone"));
    c.request(*phone.ads);
    EXPECT_EQ(phone.LastOutcome(), "failed");
    EXPECT_THAT(phone.analytics->errors, ElementsAre(c.error));
    EXPECT_THAT(phone.trace.Errors(), IsEmpty()) << "a caught failure is an ordinary line, not a crash";
    EXPECT_TRUE(AdsManager::IsAdShowing);
    // The two waits stand on either side of one second: at 0.95 s the flag must still be set, at
    // 1.05 s it must be clear.
    phone.Seconds(0.95);
    EXPECT_TRUE(AdsManager::IsAdShowing);
    phone.Seconds(0.1);
    EXPECT_FALSE(AdsManager::IsAdShowing) << "cleared as a failed-to-show would";
    // And the next request goes through.
    c.request(*phone.ads);
    EXPECT_EQ(phone.LastOutcome(), "shown");
  }
}

TEST(AdsManagerNetworks, ARaisedRewardedShowKeepsItsPlacementAndCallback) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  phone.platform.Max().QueueShow("rewarded", sim::AdShowOutcome::Throw("network gone"));
  // The placement and the callback are stored before the network is asked, so a raise from the
  // show finds them in place and nothing takes them back. The toast belongs to the case where no
  // advert was found, so none appears here.
  phone.ads->ShowRewardedVideo("OnGunUnlock2D", std::function<void()>([] {}));
  EXPECT_EQ(phone.ads->RewardedVideoPlacement, "OnGunUnlock2D");
  EXPECT_EQ(phone.ads->RewardedVideoCallBack.Count(), 1u);
  EXPECT_TRUE(phone.trace.OfType("toast").empty());
}

// ---------------------------------------------------------------- banners

struct BannerCase {
  const char* what;
  // Type and position are plain numbers, cast to the enums at the call, so that the table can also
  // hold values out of range.
  int32_t type;
  int32_t position;
  // Matters when both banners are asked for: true puts the banner at the bottom and the square one
  // on top, false the other way round.
  bool banner_on_bottom;
  const char* banner;  // where the banner is, or "hidden"
  const char* square;
};

// Where each MAX view is now: hidden, or the position of its last move.
std::string Place(NetworkPhone& phone, device::MaxAdFormat format, const char* unit, const char* trace_format) {
  // Visibility is asked of the platform first, because the moves of a view stay in the trace after
  // it is hidden; without this check a hidden banner would be reported at its old position.
  if (!phone.platform.Max().ViewShown(format, unit)) return "hidden";
  // Stays "?" when a view is shown but was never moved, which matches no expected position and so
  // fails the case.
  std::string at = "?";
  // Runs through all the events without stopping, so a later move overwrites an earlier one. The
  // defaults passed to value() let events that lack a key be skipped instead of raising.
  for (const auto& e : phone.trace.OfType("ad_banner"))
    if (e.value("network", "") == "max" && e.value("format", "") == trace_format && e.value("action", "") == "move")
      at = e.value("position", "");
  return at;
}

TEST(AdsManagerNetworks, ShowBannersShowsAndPlacesEachKindOfBanner) {
  // With type 3 the position has no say: position 2 is TopLeft for a single banner, yet both
  // banners come out centred, top and bottom. An unknown type hides both views, while an unknown
  // position still shows the banner, at TopLeft, the same place as position 2.
  const BannerCase cases[] = {
      {"banner", 1, 2, true, "TopLeft", "hidden"},
      {"square banner", 2, 3, true, "hidden", "TopRight"},
      {"both, banner on the bottom", 3, 2, true, "BottomCenter", "TopCenter"},
      {"both, banner on top", 3, 1, false, "TopCenter", "BottomCenter"},
      {"none", 0, 1, true, "hidden", "hidden"},
      {"a type out of range", 4, 1, true, "hidden", "hidden"},
      {"a negative type", -1, 1, true, "hidden", "hidden"},
      {"a position out of range", 1, 9, true, "TopLeft", "hidden"},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkPhone phone;
    phone.Start(AdNetworks::Max);
    phone.LoadMax();
    // Both shown first, so a hide shows as one.
    phone.ads->ShowBanners(BannerType::Both, BannerPosition::TopCenter, true);
    phone.ads->ShowBanners(static_cast<BannerType>(c.type), static_cast<BannerPosition>(c.position),
                           c.banner_on_bottom);
    EXPECT_EQ(Place(phone, device::MaxAdFormat::Banner, NetworkPhone::kMaxBanner, "banner"), c.banner);
    EXPECT_EQ(Place(phone, device::MaxAdFormat::MRec, NetworkPhone::kMaxSquare, "square_banner"), c.square);
  }
}

TEST(AdsManagerNetworks, RemovedAdsReviewModeAndLowMemoryHideBothBanners) {
  // Each rule is applied between two identical requests, so the rule is the only difference
  // between the request that shows the banners and the one that hides them. 1024 MB is the highest
  // memory size that still counts as low; 1025 passes.
  const std::function<void(NetworkPhone&)> rules[] = {
      [](NetworkPhone& p) { p.world.Prefs().SetInt(mediation_keys::kRemoveAds, 1); },
      [](NetworkPhone& p) { p.facade->REVIEW_BOOL = true; },
      [](NetworkPhone& p) { p.world.Device().system_memory_mb = 1024; },
  };
  for (const auto& rule : rules) {
    NetworkPhone phone;
    phone.Start(AdNetworks::Max);
    phone.LoadMax();
    // Shows both views while no rule applies, so that the checks below prove a hide and not merely
    // that nothing was ever shown.
    phone.ads->ShowBanners(BannerType::Both, BannerPosition::TopCenter, true);
    rule(phone);
    phone.ads->ShowBanners(BannerType::Both, BannerPosition::TopCenter, true);
    EXPECT_FALSE(phone.platform.Max().ViewShown(device::MaxAdFormat::Banner, NetworkPhone::kMaxBanner));
    EXPECT_FALSE(phone.platform.Max().ViewShown(device::MaxAdFormat::MRec, NetworkPhone::kMaxSquare));
  }
}

TEST(AdsManagerNetworks, ARepeatedBannerRequestShowsTheBannerAgain) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  // Drops the events of the start and the loading, so that the list below begins with the first
  // request.
  phone.trace.Clear();
  phone.ads->ShowBanners(BannerType::SimpleBanner, BannerPosition::BottomCenter, true);
  phone.ads->ShowBanners(BannerType::SimpleBanner, BannerPosition::TopCenter, true);
  std::vector<std::string> banner;
  // Keeps the events of the plain banner alone; those of the square banner, whose name in the
  // trace is square_banner, do not match the prefix.
  for (const std::string& e : phone.NetworkEvents("ad_banner"))
    if (e.rfind("max banner", 0) == 0) banner.push_back(e);
  // The second request hides the banner before it shows and moves it again, even though the type
  // is the same. The first has no hide because the banner was not up yet. On MAX the show comes
  // before the move.
  EXPECT_THAT(banner, ElementsAre("max banner show", "max banner move BottomCenter", "max banner hide",
                                  "max banner show", "max banner move TopCenter"));
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the network of every format

// Which networks have started (and filled every format they were asked for).
enum class Up { kBoth, kAdMob, kMax, kNone };

void Ready(NetworkPhone& phone, Up up) {
  // Returns before Start, so the phone is left with no network started at all, which differs from
  // a network that has started but has nothing loaded.
  if (up == Up::kNone) return;
  phone.Start(up == Up::kBoth ? AdNetworks::Both : up == Up::kAdMob ? AdNetworks::AdMob : AdNetworks::Max);
  // Each load is skipped only for the other network's lone case, so kBoth passes both conditions
  // and loads AdMob and then MAX, while kAdMob passes the first alone.
  if (up != Up::kMax) phone.LoadAdMob();
  if (up != Up::kAdMob) phone.LoadMax();
}

TEST(AdsManagerNetworks, EachFormatGoesToTheNetworkItsRuleNames) {
  struct Case {
    const char* what;
    Up up;
    std::function<void(AdsManager&)> request;
    const char* outcome;
  };
  // The countdown is not obeyed in either interstitial request, so the outcome depends on the
  // networks alone.
  const auto mediation = [](AdsManager& a) { a.ShowIntersitial("P", InterstitialType::Mediation, false, true); };
  const auto admob_only = [](AdsManager& a) { a.ShowIntersitial("P", InterstitialType::Admob, false, true); };
  const auto rewarded = [](AdsManager& a) { a.ShowRewardedVideo("P", std::function<void()>([] {})); };
  const auto rewarded_interstitial = [](AdsManager& a) {
    a.ShowRewardedInterstitial("P", std::function<void()>([] {}));
  };
  const auto app_open = [](AdsManager& a) { a.ShowAppOpen(); };
  // The table holds two rules. Mediation interstitials and rewarded videos go to MAX if it has one
  // and fall back to AdMob. AdMob interstitials, rewarded interstitials and app-open adverts use
  // AdMob or nothing, even with MAX loaded. App-open requests have no placement, hence the gap
  // before the colon.
  const Case cases[] = {
      {"mediation interstitial, both", Up::kBoth, mediation, "interstitial P: shown / max"},
      {"mediation interstitial, AdMob alone", Up::kAdMob, mediation, "interstitial P: shown / admob"},
      {"mediation interstitial, MAX alone", Up::kMax, mediation, "interstitial P: shown / max"},
      {"mediation interstitial, none", Up::kNone, mediation, "interstitial P: nothing loaded"},
      {"admob interstitial, both", Up::kBoth, admob_only, "interstitial P: shown / admob"},
      {"admob interstitial, MAX alone", Up::kMax, admob_only, "interstitial P: nothing loaded"},
      {"rewarded video, both", Up::kBoth, rewarded, "rewarded P: shown / max"},
      {"rewarded video, AdMob alone", Up::kAdMob, rewarded, "rewarded P: shown / admob"},
      {"rewarded video, MAX alone", Up::kMax, rewarded, "rewarded P: shown / max"},
      {"rewarded interstitial, both", Up::kBoth, rewarded_interstitial, "rewarded_interstitial P: shown / admob"},
      {"rewarded interstitial, MAX alone", Up::kMax, rewarded_interstitial, "rewarded_interstitial P: nothing loaded"},
      {"app-open, AdMob", Up::kAdMob, app_open, "app_open : shown / admob"},
      {"app-open, MAX alone", Up::kMax, app_open, "app_open : nothing loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkPhone phone;
    Ready(phone, c.up);
    c.request(*phone.ads);
    EXPECT_THAT(phone.Requests(), ElementsAre(c.outcome));
    // The network asked is the one that shows.
    const std::string outcome = c.outcome;
    // The outcome is what the manager reports, while ad_show comes from the networks. Comparing
    // the two catches a request that names one network and shows through the other, or through
    // both.
    const std::vector<std::string> shows = phone.NetworkEvents("ad_show");
    if (outcome.ends_with("/ max")) {
      ASSERT_EQ(shows.size(), 1u);
      // The space is part of the comparison, so the whole network name has to match and not just
      // its beginning.
      EXPECT_EQ(shows[0].substr(0, 4), "max ");
    } else if (outcome.ends_with("/ admob")) {
      ASSERT_EQ(shows.size(), 1u);
      EXPECT_EQ(shows[0].substr(0, 6), "admob ");
    } else {
      EXPECT_THAT(shows, IsEmpty());
    }
  }
}

TEST(AdsManagerNetworks, BannersComeFromAdMobsViewWhileMaxHasNone) {
  NetworkPhone phone;
  Ready(phone, Up::kAdMob);
  phone.trace.Clear();
  phone.ads->ShowBanners(BannerType::Both, BannerPosition::TopCenter, true);
  // AdMob's view is moved before it is shown, the reverse of the order on MAX. TopCenter has no
  // effect because both banners are asked for: the last argument puts the banner at the bottom and
  // the square one on top.
  EXPECT_THAT(phone.NetworkEvents("ad_banner"),
              ElementsAre("admob banner move Bottom", "admob banner show", "admob square_banner move Top",
                          "admob square_banner show"));
}

TEST(AdsManagerNetworks, BannersComeFromMaxWhenItsAreLoaded) {
  NetworkPhone phone;
  Ready(phone, Up::kBoth);
  phone.trace.Clear();
  phone.ads->ShowBanners(BannerType::SimpleBanner, BannerPosition::TopRight, true);
  std::vector<std::string> shown;
  // Hides are left out, as they are not what is tested here, but both networks stay in the list,
  // so an AdMob banner shown beside the MAX one would fail the test.
  for (const std::string& e : phone.NetworkEvents("ad_banner"))
    if (e.find(" show") != std::string::npos || e.find(" move") != std::string::npos) shown.push_back(e);
  EXPECT_THAT(shown, ElementsAre("max banner show", "max banner move TopRight"));
}

// ---------------------------------------------------------------- the start-up advert

TEST(AdsManagerNetworks, TheStartUpAdvertIsTheSplashInterstitialWhenTheServerSaysSoElseTheAppOpenAdvert) {
  struct Case {
    const char* what;
    bool server_value;
    const char* advert;
    const char* placement;
  };
  const Case cases[] = {
      {"server value on", true, "interstitial", "AdmobSplashIntersitial"},
      {"server value off", false, "app_open", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkPhone phone;
    phone.Start(AdNetworks::AdMob);
    // Both adverts must be ready, so that the server value alone decides between them and neither
    // is picked for want of the other.
    ASSERT_TRUE(phone.ads->IsSplashInterstitialLoaded());
    ASSERT_TRUE(phone.ads->IsAppOpenLoaded());
    // Launch number 2, because number 1 skips the start-up advert whatever the server says.
    phone.ads->ShowSplashAd(2, c.server_value);
    const auto events = phone.trace.OfType("ad_request");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["format"], "splash");
    EXPECT_EQ(events[0]["outcome"], "shown");
    EXPECT_EQ(events[0]["network"], "admob");
    // The format is "splash" in both cases; this field tells which kind of advert was used. Only
    // the interstitial stores a placement, so it stays empty for the app-open advert.
    EXPECT_EQ(events[0]["advert"], c.advert);
    EXPECT_EQ(phone.ads->InterstitialPlacement, c.placement);
    EXPECT_THAT(phone.NetworkEvents("ad_show"), ElementsAre(std::string("admob ") + c.advert));
    // Dealt with a second later, whatever the advert does meanwhile.
    EXPECT_FALSE(AdsManager::IsSplashAdShown);
    phone.Seconds(0.95);
    EXPECT_FALSE(AdsManager::IsSplashAdShown);
    phone.Seconds(0.1);
    EXPECT_TRUE(AdsManager::IsSplashAdShown);
  }
}

TEST(AdsManagerNetworks, TheFirstLaunchNeverShowsAStartUpAdvert) {
  NetworkPhone phone;
  phone.Start(AdNetworks::AdMob);
  phone.ads->ShowSplashAd(1, true);
  // True with no time run since the request: a skipped advert does not use the one-second wait
  // that follows an attempted one.
  EXPECT_TRUE(AdsManager::IsSplashAdShown);
  EXPECT_THAT(phone.NetworkEvents("ad_show"), IsEmpty());
  EXPECT_THAT(phone.Requests(), ElementsAre("splash : first launch"));
}

// A raise from the splash interstitial's show would otherwise leave the
// start-up waiting for ever, and the advert flag set.
TEST(AdsManagerNetworks, ASplashInterstitialThatRaisesIsCaughtAndTheStartUpStillGoesOn) {
  NetworkPhone phone;
  phone.Start(AdNetworks::AdMob);
  // The splash interstitial takes its outcome from the queue of ordinary interstitials; it has no
  // format of its own there.
  phone.platform.AdMob().QueueShow("interstitial", sim::AdShowOutcome::Throw("activity gone"));
  EXPECT_NO_THROW(phone.ads->ShowSplashAd(3, true));
  EXPECT_THAT(phone.analytics->errors, ElementsAre("Error On ShowMediationAd: activity gone"));
  EXPECT_THAT(phone.Requests(), ElementsAre("splash AdmobSplashIntersitial: failed / admob"));
  // One wait covers both flags: the start-up goes on a second after the request, and the advert
  // flag clears a second after the raise.
  phone.Seconds(1.05);
  EXPECT_TRUE(AdsManager::IsSplashAdShown);
  EXPECT_FALSE(AdsManager::IsAdShowing);
}

// ---------------------------------------------------------------- what the adapters keep back

// A request the manager's rules let through can still be kept back by the
// network's adapter, on rules of its own: the trace names the adapter's
// reason, and nothing comes on screen. A show the adapter caught raising
// itself is "failed", as one that raised through it.
TEST(AdsManagerNetworks, ARequestTheAdapterKeepsBackSaysWhyAndNothingComesOnScreen) {
  // Moves the clock without running a frame, so the loaded advert grows old while nothing in the
  // app has a turn to replace it.
  const auto aged = [](NetworkPhone& p) { p.world.AdvanceRealTimeWithoutFrames(4 * 3600.0); };
  const auto raising = [](NetworkPhone& p) {
    p.platform.AdMob().QueueShow("app_open", sim::AdShowOutcome::Throw("activity gone"));
  };
  const auto another_up = [](NetworkPhone& p) {
    p.LoadAdMob();
    p.ads->ShowIntersitial("Up", InterstitialType::Admob, false, false);
    p.Seconds(0.2);
    // A failed ASSERT leaves only this lambda, not the test that calls it, so the case would still
    // run on to its own checks.
    ASSERT_TRUE(AdsManager::IsAdShowing);
  };
  const auto app_open = [](AdsManager& a) { a.ShowAppOpen(); };
  const auto splash_app_open = [](AdsManager& a) { a.ShowSplashAd(2, false); };
  // The manager does not stop a start-up request for an advert on screen, so this one gets as far
  // as the adapter. Its refusal reads "adapter busy", where the manager's own rule would say
  // "busy".
  const auto splash_interstitial = [](AdsManager& a) { a.ShowSplashAd(2, true); };
  struct Case {
    const char* what;
    std::function<void(NetworkPhone&)> before;
    std::function<void(AdsManager&)> request;
    const char* outcome;
    const char* error;  // the error event sent, if any
  };
  // The first two cases close in on the age limit: 3.99 * 3600 = 14364 seconds still shows, 4 *
  // 3600 = 14400 is expired. An expired or busy advert sends no error; only a raise does.
  const Case cases[] = {
      {"an app-open advert just under four hours old",
       [](NetworkPhone& p) { p.world.AdvanceRealTimeWithoutFrames(3.99 * 3600.0); }, app_open,
       "app_open : shown / admob", nullptr},
      {"an app-open advert four hours old", aged, app_open, "app_open : expired / admob", nullptr},
      {"the start-up's app-open advert four hours old", aged, splash_app_open, "splash : expired / admob", nullptr},
      {"an app-open advert whose show raises", raising, app_open, "app_open : failed / admob",
       "Error On ShowOpenAd: activity gone"},
      {"the start-up's app-open advert whose show raises", raising, splash_app_open, "splash : failed / admob",
       "Error On ShowOpenAd: activity gone"},
      {"the start-up's splash interstitial while another advert is up", another_up, splash_interstitial,
       "splash AdmobSplashIntersitial: adapter busy / admob", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkPhone phone;
    phone.Start(AdNetworks::AdMob);
    ASSERT_TRUE(phone.ads->IsAppOpenLoaded());
    c.before(phone);
    // Done after the preparation, so that the request and the advert made by another_up are not
    // counted with those of the case.
    phone.trace.Clear();
    c.request(*phone.ads);
    phone.Seconds(1.5);
    EXPECT_THAT(phone.Requests(), ElementsAre(c.outcome));
    const bool shown = std::string_view(c.outcome).find(": shown") != std::string_view::npos;
    // ad_shown marks an advert that really came on screen, whereas ad_show marks the request to
    // the network. The wait above gives a shown advert time to get there.
    EXPECT_EQ(phone.NetworkEvents("ad_shown").size(), shown ? 1u : 0u);
    if (c.error)
      EXPECT_THAT(phone.analytics->errors, ElementsAre(c.error));
    else
      EXPECT_THAT(phone.analytics->errors, IsEmpty());
  }
}

// ---------------------------------------------------------------- rewarded interstitial

TEST(AdsManagerNetworks, ARewardedInterstitialRewardsThroughItsOwnCallback) {
  NetworkPhone phone;
  Ready(phone, Up::kAdMob);
  Counter reward, video;
  // Registered without any video request, so it would be called only if the rewarded
  // interstitial's reward went to the wrong list.
  phone.ads->RewardedVideoCallBack.AddListener(video.Callback());
  phone.ads->ShowRewardedInterstitial("OnResume", reward.Callback());
  phone.Seconds(8);
  EXPECT_EQ(reward.calls, 1);
  EXPECT_EQ(video.calls, 0) << "the rewarded video's callback is another one";
}

TEST(AdsManagerNetworks, ARewardedInterstitialWithoutAnAdvertIsDroppedSilently) {
  NetworkPhone empty;
  empty.Start(AdNetworks::AdMob);
  Counter none;
  empty.ads->ShowRewardedInterstitial("OnResume", none.Callback());
  // The callback is dropped as for a rewarded video with nothing loaded, but without the toast.
  // The placement stays, as it is stored before an advert is looked for.
  EXPECT_TRUE(empty.ads->RewardedIntersititialCallBack.Empty());
  EXPECT_TRUE(empty.trace.OfType("toast").empty());
  EXPECT_EQ(empty.ads->RewardedIntersititialPlacement, "OnResume");
}

TEST(AdsManagerNetworks, TheRewardedInterstitialsRaiseIsReportedUnderItsOwnPrefix) {
  NetworkPhone phone;
  Ready(phone, Up::kAdMob);
  phone.platform.AdMob().QueueShow("rewarded_interstitial", sim::AdShowOutcome::Throw("gone"));
  phone.ads->ShowRewardedInterstitial("OnResume", std::function<void()>([] {}));
  EXPECT_THAT(phone.analytics->errors, ElementsAre("Error On ShowRewardedInterstitial: gone"));
  // As with a rewarded video, a raise leaves the callback registered; only the lack of an advert
  // drops it.
  EXPECT_EQ(phone.ads->RewardedIntersititialCallBack.Count(), 1u);
  phone.Seconds(1.05);
  EXPECT_FALSE(AdsManager::IsAdShowing);
}

}  // namespace

namespace {

TEST(AdsManagerNetworks, OfTwoTimedRequestsInOneFrameTheSecondIsStoppedOnlyByTheAdvertTheFirstStarted) {
  NetworkPhone phone;
  Ready(phone, Up::kMax);
  phone.ads->ShowIntersitial("A", InterstitialType::Mediation, true, true);
  // The first request has already restarted the countdown, but that is taken into account only at
  // the next update. The second therefore passes the countdown rule and is stopped as "busy", not
  // as "countdown".
  phone.ads->ShowIntersitial("B", InterstitialType::Mediation, true, true);
  EXPECT_THAT(phone.Requests(), ElementsAre("interstitial A: shown / max", "interstitial B: busy"));
}

TEST(AdsManagerNetworks, TheFacadesQueriesAndBannerReachTheNetworksThroughTheAdsManager) {
  NetworkPhone phone;
  // Asked before any network has started, so the change to true below shows that the answers
  // follow the networks.
  EXPECT_FALSE(phone.facade->IsInterstitialLoaded());
  EXPECT_FALSE(phone.facade->IsRewardedVideoLoaded());
  Ready(phone, Up::kMax);
  EXPECT_TRUE(phone.facade->IsInterstitialLoaded());
  EXPECT_TRUE(phone.facade->IsRewardedVideoLoaded());
  phone.facade->ShowBanner(BannerType::SqaureBanner, BannerPosition::BottomCenter, true);
  EXPECT_TRUE(phone.platform.Max().ViewShown(device::MaxAdFormat::MRec, NetworkPhone::kMaxSquare));
  EXPECT_FALSE(phone.platform.Max().ViewShown(device::MaxAdFormat::Banner, NetworkPhone::kMaxBanner));
}

}  // namespace
