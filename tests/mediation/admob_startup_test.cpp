/*
 * Checks how AdMob starts and what may be requested before, during and after that. InitializeAdmob
 * calls the fake SDK, whose completion is queued until a Drain; that drain sets the static started
 * flag and sends the first request, and a second request follows half a second later. The other
 * tests break the sequence at different points, with a start that throws, no SDK at all, loads
 * made too early, or adapters destroyed afterwards. The fake's record of loads and banners serves
 * as the evidence.
 */
#include <gtest/gtest.h>

#include <functional>

#include "admob_phone.h"
#include "mediation/services/plugins_initializer_script.h"

namespace admob_test {
namespace {

TEST(AdMobStartup, CompletionStartsTheNetworkThenAsksForTheSplashAndHalfASecondLaterTheAppOpenAdvert) {
  AdMobPhone phone;
  phone.admob->InitializeAdmob();
  // Compared with a filled optional, so a setting that was never made fails just as false would.
  EXPECT_EQ(phone.sdk.EventsOnMainThread(), std::optional<bool>(true));
  EXPECT_EQ(phone.sdk.Initializes(), 1);
  EXPECT_FALSE(PluginsInitializerScript::AdmobIsInitialized);

  phone.sdk.CompleteInitialize();
  // Handed over: nothing changes until the frame's drain.
  EXPECT_FALSE(PluginsInitializerScript::AdmobIsInitialized);
  phone.Drain();
  EXPECT_TRUE(PluginsInitializerScript::AdmobIsInitialized);
  EXPECT_EQ(phone.sdk.Loads(), std::vector<std::string>{"interstitial test-interstitial"});

  // Still short of the half-second delay; the next step brings the total to 0.6 s and past it.
  phone.Advance(0.4);
  EXPECT_EQ(phone.sdk.LoadsOf(AdMobFormat::AppOpen), 0);
  phone.Advance(0.2);
  EXPECT_EQ(phone.sdk.Loads(),
            (std::vector<std::string>{"interstitial test-interstitial", "app_open test-app-open"}));
  EXPECT_TRUE(phone.Logged("Ads Call : Admob AppOpen Starting loading appopen ad"));
}

TEST(AdMobStartup, AStartThatRaisesIsReportedOnceAndLeavesAdMobNotStartedEvenIfACompletionComesLater) {
  AdMobPhone phone;
  phone.sdk.ThrowOnInitialize("no play services");
  phone.admob->InitializeAdmob();
  EXPECT_FALSE(PluginsInitializerScript::AdmobIsInitialized);
  // The whole list is compared, so a second report of the same failure would fail here too.
  EXPECT_EQ(phone.analytics->Errors(), std::vector<std::string>{"Error On MobileAds.Initialize: no play services"});
  EXPECT_TRUE(phone.Logged("Error In : Error On MobileAds.Initialize: no play services"));

  phone.sdk.CompleteInitialize();
  // Drains alone would not reach the delayed app-open request. A full second covers it, so the
  // empty load list rules out both start-up requests.
  phone.Advance(1);
  EXPECT_FALSE(PluginsInitializerScript::AdmobIsInitialized);
  EXPECT_TRUE(phone.sdk.Loads().empty());
}

TEST(AdMobStartup, APlatformWithoutTheSdkNeverStartsAndLoadsNothing) {
  AdMobPhone phone;
  phone.world.GetServices().Set<device::AdMobSdk>(nullptr);
  phone.admob->InitializeAdmob();
  phone.Advance(1);
  EXPECT_FALSE(PluginsInitializerScript::AdmobIsInitialized);
  // With the flag still false, the banner and interstitial loads would stop at the not-started
  // check, and the missing SDK would never be put to the test.
  PluginsInitializerScript::AdmobIsInitialized = true;  // as if started some other way
  phone.admob->LoadBanner();
  phone.admob->RequestInterstitial();
  phone.admob->LoadRewardedInterstitial();
  EXPECT_FALSE(phone.admob->IsBannerLoaded());
  // The fake is no longer registered as the service but still keeps its record, so an empty list
  // shows that nothing reached it.
  EXPECT_TRUE(phone.sdk.Loads().empty());
  EXPECT_TRUE(phone.analytics->Errors().empty());
}

// Before AdMob has started only the rewarded interstitial sends its request.
struct LoaderCase {
  const char* name;
  std::function<void(AdMobManager&)> load;
  // True where the load reaches the SDK even though the started flag is still false.
  bool sent_before_start;
};

TEST(AdMobStartup, BeforeTheStartEveryLoadDoesNothingButTheRewardedInterstitialsAfterItEveryOneIsSent) {
  const std::vector<LoaderCase> cases = {
      {"app-open", [](AdMobManager& m) { m.LoadOpenAd(); }, false},
      {"banner", [](AdMobManager& m) { m.LoadBanner(); }, false},
      {"square banner", [](AdMobManager& m) { m.LoadSqaureBanners(); }, false},
      {"interstitial", [](AdMobManager& m) { m.RequestInterstitial(); }, false},
      {"rewarded video", [](AdMobManager& m) { m.RequestRewardBasedVideo(); }, false},
      {"rewarded interstitial", [](AdMobManager& m) { m.LoadRewardedInterstitial(); }, true},
  };
  for (const LoaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdMobPhone phone;
    // The fake records banners apart from the other loads, so the two are added to let one count
    // fit all the cases.
    auto requests = [&] { return phone.sdk.Loads().size() + phone.sdk.Banners().size(); };
    c.load(*phone.admob);
    EXPECT_EQ(requests(), c.sent_before_start ? 1u : 0u);
    phone.Start();
    // The start sends requests of its own, so the count is taken again here and the load is
    // measured as one more than that.
    const size_t after_start = requests();
    c.load(*phone.admob);
    EXPECT_EQ(requests(), after_start + 1);
  }
}

TEST(AdMobStartup, TestingModePutsThePublishedTestUnitsInEveryAdapterAndOtherwiseTheScenesStay) {
  struct Case {
    bool testing;
    std::vector<std::string> loads;
    std::vector<std::string> banner_units;
  };
  // The order matters: the first two loads come from the start itself, splash then app-open, and
  // the other three from the calls below. In testing mode the splash and the ordinary interstitial
  // share a unit, as do the two banners; the production row gives each its own name, so a mix-up
  // between adapters shows there.
  const std::vector<Case> cases = {
      {true,
       {"interstitial test-interstitial", "app_open test-app-open", "interstitial test-interstitial",
        "rewarded test-rewarded", "rewarded_interstitial test-rewarded-interstitial"},
       {"test-banner", "test-banner"}},
      {false,
       {"interstitial scene-splash", "app_open scene-app-open", "interstitial scene-interstitial",
        "rewarded scene-rewarded", "rewarded_interstitial scene-rewarded-interstitial"},
       {"scene-banner", "scene-square-banner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.testing ? "testing mode" : "production");
    AdMobPhone phone(c.testing);
    phone.Start();
    phone.admob->RequestInterstitial();
    phone.admob->RequestRewardBasedVideo();
    phone.admob->LoadRewardedInterstitial();
    phone.admob->LoadBanner();
    phone.admob->LoadSqaureBanners();
    EXPECT_EQ(phone.sdk.Loads(), c.loads);
    std::vector<std::string> banner_units;
    for (const auto& b : phone.sdk.Banners()) banner_units.push_back(b->Unit());
    EXPECT_EQ(banner_units, c.banner_units);
  }
}

TEST(AdMobStartup, TheManagersQueriesAreFalseAndItsCommandsDoNothingOnceItsAdaptersHaveGone) {
  AdMobPhone phone;
  phone.Start();
  // Answers the splash request sent by the start. Having it loaded first means that the false
  // answer further down comes from the adapter's going and not from an advert that never arrived.
  ASSERT_TRUE(phone.sdk.Fill(AdMobFormat::Interstitial));
  phone.Drain();
  ASSERT_TRUE(phone.admob->IsSplashInterstitialLoaded());
  // The adapters' objects go but their parent, which holds the manager, stays, so the calls below
  // are made on a living manager.
  for (const char* name : {"AppOpen", "Banner", "SqaureBanner", "Interstitial", "SplashInterstitial",
                           "RewardedVideo", "RewardedInterstitial"})
    phone.world.Destroy(*phone.world.Find(std::string("KelvrinMediation/AdsManager/AdMob/") + name));
  phone.Drain();
  // The start's requests are already on record, so the commands are judged by whether this number
  // grows.
  const size_t loads = phone.sdk.Loads().size();
  phone.admob->LoadOpenAd();
  phone.admob->LoadBanner();
  phone.admob->ShowBanner(1);
  phone.admob->ShowInterstitial();
  phone.admob->ShowSplashInterstitial();
  phone.admob->ShowRewardBasedVideo();
  phone.admob->LoadRewardedInterstitial();
  EXPECT_EQ(phone.sdk.Loads().size(), loads);
  EXPECT_FALSE(phone.admob->IsSplashInterstitialLoaded());
  EXPECT_FALSE(phone.admob->IsAppOpenLoaded());
  EXPECT_FALSE(phone.admob->IsBannerLoaded());
  EXPECT_FALSE(phone.admob->IsAnyBannerCallBackReceived());
  EXPECT_FALSE(phone.admob->IsSqaureBannerLoaded());
  EXPECT_FALSE(phone.admob->IsInterstitialLoaded());
  EXPECT_FALSE(phone.admob->IsAnyInterstitialCallBackReceived());
  EXPECT_FALSE(phone.admob->IsVideoLoaded());
  EXPECT_FALSE(phone.admob->IsRewardedInterstitialLoaded());
  // None of the Show calls may claim the screen when there is no adapter to show anything.
  EXPECT_FALSE(AdsManager::IsAdShowing);
}

}  // namespace
}  // namespace admob_test
