// The mediation root the app launches with: built from the shipped files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/screens/app_settings.h"
#include "game/screens/home_scene.h"
#include "game/screens/startup_scene.h"
#include "mediation/ads/admob/admob_app_open_script.h"
#include "mediation/ads/admob/admob_banner_script.h"
#include "mediation/ads/admob/admob_intersititial_script.h"
#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/admob/admob_rewarded_interstitial_script.h"
#include "mediation/ads/admob/admob_rewarded_video_script.h"
#include "mediation/ads/admob/admob_sqaure_banner_script.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max/max_banner_script.h"
#include "mediation/ads/max/max_intersititial_script.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/ads/max/max_rewarded_interstitial_script.h"
#include "mediation/ads/max/max_rewarded_video_script.h"
#include "mediation/ads/max/max_sqaure_banner_script.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/game_links.h"
#include "mediation/services/gdpr_consent_handler.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/low_memory_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/remote_values_script.h"
#include "mediation/services/sdk_manager.h"
#include "mediation/wiring/mediation_root.h"
#include "platform/engine/widgets.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace {

using scenes::AppSettings;
using mediation_wiring::MediationSettings;

// Takes its settings from scenes::LaunchMediationRootSettings() at the moment of the call, so a
// test that wants an override must set it before calling this. The returned manager sits on an
// object in `world`, so the reference must not be used after that world is gone.
SDKManager& BuildLaunchRoot(engine::World& world) {
  return mediation_wiring::BuildMediationRoot(world, scenes::LaunchMediationRootSettings());
}

// Looks up a component by the full path of its object and throws when either is absent, with a
// different message for each, so a failing test tells a misplaced object from an object that lacks
// the component. Since it never returns null, callers use the reference directly, and a bare call
// is already a check that the component is there.
template <class T>
T& At(engine::World& world, std::string_view path) {
  engine::GameObject* object = world.Find(path);
  if (!object) throw std::runtime_error("no object at " + std::string(path));
  T* component = object->GetComponent<T>();
  if (!component) throw std::runtime_error("no such component at " + std::string(path));
  return *component;
}

// The checks compare addresses, not values: each reference held by a manager must be the very
// component found at the expected path. A second component of the right type elsewhere in the tree
// would fail here. Renaming or moving an object in the root means changing these paths too.
TEST(LaunchMediationRoot, LaysOutEveryComponentWithTheReferencesASceneWouldSet) {
  engine::World world;
  SDKManager& sdk = BuildLaunchRoot(world);
  // No frame is run in this test, so the static instances checked here must already be in place
  // when the build returns.
  EXPECT_EQ(SDKManager::Instance.Get(), &sdk);
  EXPECT_EQ(&sdk.Object(), world.Find("KelvrinMediation"));
  EXPECT_EQ(sdk.pluginsInitializerScript.Get(), &At<PluginsInitializerScript>(world, "KelvrinMediation"));
  EXPECT_EQ(CustomAdsScript::Instance.Get(), &At<CustomAdsScript>(world, "KelvrinMediation"));
  EXPECT_EQ(sdk.lowMemoryScript.Get(), &At<LowMemoryScript>(world, "KelvrinMediation/LowMemory"));
  EXPECT_EQ(sdk.gDPRConsentHandler.Get(), &At<GDPRConsentHandler>(world, "KelvrinMediation/GDPRConsent"));
  EXPECT_EQ(sdk.remotevaluesManager.Get(), &At<RemoteValuesScript>(world, "KelvrinMediation/RemoteValues"));
  EXPECT_EQ(sdk.adjust.Get(), &At<device::AdjustSettings>(world, "KelvrinMediation/Adjust"));
  AdsManager& ads = At<AdsManager>(world, "KelvrinMediation/AdsManager");
  EXPECT_EQ(sdk.adsManager.Get(), &ads);
  // Also needed before the first frame, for the same reason as the instances above: nothing in
  // this test has ticked the world yet.
  EXPECT_TRUE(ThreadDispatcher::IsInitialized());

  AdMobManager& admob = At<AdMobManager>(world, "KelvrinMediation/AdsManager/AdMob");
  EXPECT_EQ(ads.AdmobManager.Get(), &admob);
  const std::string a = "KelvrinMediation/AdsManager/AdMob/";
  EXPECT_EQ(admob.appOpenScript.Get(), &At<AdmobAppOpenScript>(world, a + "AppOpen"));
  EXPECT_EQ(admob.bannerScript.Get(), &At<AdmobBannerScript>(world, a + "Banner"));
  EXPECT_EQ(admob.sqaureBannerScript.Get(), &At<AdmobSqaureBannerScript>(world, a + "SqaureBanner"));
  // The ordinary and the splash interstitial share one script type, so the type alone cannot show
  // that the two references were swapped. The differing paths do, and the inequality below rules
  // out one component serving both.
  EXPECT_EQ(admob.intersititialScript.Get(), &At<AdmobIntersititialScript>(world, a + "Interstitial"));
  EXPECT_EQ(admob.splashInterstitialScript.Get(), &At<AdmobIntersititialScript>(world, a + "SplashInterstitial"));
  EXPECT_NE(admob.splashInterstitialScript.Get(), admob.intersititialScript.Get());
  EXPECT_EQ(admob.rewardedVideoScript.Get(), &At<AdmobRewardedVideoScript>(world, a + "RewardedVideo"));
  EXPECT_EQ(admob.rewardedInterstitialScript.Get(),
            &At<AdmobRewardedInterstitialScript>(world, a + "RewardedInterstitial"));

  MaxManager& max = At<MaxManager>(world, "KelvrinMediation/AdsManager/Max");
  EXPECT_EQ(ads.maxAds.Get(), &max);
  EXPECT_EQ(max.maxBannerScript.Get(), &At<MaxBannerScript>(world, "KelvrinMediation/AdsManager/Max/Banner"));
  EXPECT_EQ(max.maxSqaureBannerScript.Get(),
            &At<MaxSqaureBannerScript>(world, "KelvrinMediation/AdsManager/Max/SqaureBanner"));
  EXPECT_EQ(max.maxIntersititialScript.Get(),
            &At<MaxIntersititialScript>(world, "KelvrinMediation/AdsManager/Max/Interstitial"));
  EXPECT_EQ(max.maxRewardedVideoScript.Get(),
            &At<MaxRewardedVideoScript>(world, "KelvrinMediation/AdsManager/Max/RewardedVideo"));
  // There, but held by no manager.
  At<MaxRewardedInterstitialScript>(world, "KelvrinMediation/AdsManager/Max/RewardedInterstitial");
}

// Expected values are read from the same settings the root is built from, so replacing a unit in
// the file needs no edit here. What is checked is the wiring: that each value lands on the
// component meant for it.
TEST(LaunchMediationRoot, EveryUnitAndTheKeyComeFromTheMediationFile) {
  engine::World world;
  BuildLaunchRoot(world);
  const MediationSettings& file = MediationSettings::BuiltIn();
  AdMobManager& admob = At<AdMobManager>(world, "KelvrinMediation/AdsManager/AdMob");
  // Only the build has run and no network was started, so the scripts still carry the file's
  // ordinary units. Starting AdMob in testing mode replaces them, which a later test covers.
  EXPECT_EQ(admob.appOpenScript->ADID, file.admob.app_open);
  EXPECT_EQ(admob.bannerScript->ADID, file.admob.banner);
  EXPECT_EQ(admob.sqaureBannerScript->ADID, file.admob.square_banner);
  EXPECT_EQ(admob.intersititialScript->ADID, file.admob.interstitial);
  EXPECT_EQ(admob.splashInterstitialScript->ADID, file.admob.splash_interstitial);
  EXPECT_EQ(admob.rewardedVideoScript->ADID, file.admob.rewarded_video);
  EXPECT_EQ(admob.rewardedInterstitialScript->ADID, file.admob.rewarded_interstitial);
  // The test units travel on the manager beside the ordinary ones, ready for the start to copy
  // them into the scripts.
  EXPECT_EQ(admob.TestAdUnits.app_open, file.admob_test.app_open);
  EXPECT_EQ(admob.TestAdUnits.banner, file.admob_test.banner);
  EXPECT_EQ(admob.TestAdUnits.interstitial, file.admob_test.interstitial);
  EXPECT_EQ(admob.TestAdUnits.rewarded, file.admob_test.rewarded_video);
  EXPECT_EQ(admob.TestAdUnits.rewarded_interstitial, file.admob_test.rewarded_interstitial);

  MaxManager& max = At<MaxManager>(world, "KelvrinMediation/AdsManager/Max");
  EXPECT_EQ(max.MaxSdkKey, file.max.sdk_key);
  EXPECT_EQ(max.maxBannerScript->ADID, file.max.banner);
  EXPECT_EQ(max.maxIntersititialScript->ADID, file.max.interstitial);
  EXPECT_EQ(max.maxRewardedVideoScript->ADID, file.max.rewarded_video);
  // Left empty in the file: the adapters keep their own.
  EXPECT_EQ(max.maxSqaureBannerScript->ADID, MaxSqaureBannerScript().ADID);
  // A default-constructed script supplies the expected value, so the check follows the adapter's
  // own initial ADID if that changes. The component is fetched by path because no manager holds a
  // reference to it.
  EXPECT_EQ(At<MaxRewardedInterstitialScript>(world, "KelvrinMediation/AdsManager/Max/RewardedInterstitial").ADID,
            MaxRewardedInterstitialScript().ADID);

  EXPECT_EQ(At<device::AdjustSettings>(world, "KelvrinMediation/Adjust").appToken, file.adjust.app_token);
  GameLinks& links = At<GameLinks>(world, "KelvrinMediation/GameLinks");
  EXPECT_EQ(links.RateUs, file.links.rate_us);
  EXPECT_EQ(links.MoreGames, file.links.more_games);
  EXPECT_EQ(links.PrivacyPolicy, file.links.privacy_policy);
}

// Adjust started as the start-up starts it, with the root's settings,
// verbose logging and everything traced: the token is in no event and no
// line.
TEST(LaunchMediationRoot, AdjustsStartTracesItsSettingsButNeverTheToken) {
  engine::World world;
  engine::test::TraceKeeper trace;
  // The sink is attached before the platform and the root are made, so events raised while they
  // are being built are searched for the token as well.
  world.SetTraceSink(&trace);
  // The simulated platform provides the AdjustSdk service that the lookup below returns, and its
  // Adjust() side records what that service was given. It has to exist before InitSdk is called.
  sim::SimPlatform platform(world);
  SDKManager& sdk = BuildLaunchRoot(world);
  sdk.InTestingMode = true;
  sdk.SetVerbose(true);
  device::AdjustSettings& settings = *sdk.adjust;
  // A copy, kept for the search through the trace and for the second start further down.
  const std::string token = settings.appToken;
  // Guards the search below: find() on an empty string matches at position 0, so without a real
  // token every event would seem to contain it.
  ASSERT_EQ(token.size(), 12u);
  settings.environment = device::AdjustEnvironment::Sandbox;
  world.GetServices().Get<device::AdjustSdk>()->InitSdk({settings.appToken, settings.environment, settings.logLevel});
  engine::test::RunFrames(world, 2);

  // Shows that the start really happened and carried the token. Without this, a start that dropped
  // the token would pass the search below for the wrong reason.
  EXPECT_EQ(platform.Adjust().Starts(), 1);
  EXPECT_EQ(platform.Adjust().LastConfig().appToken, token) << "the service has it";
  const auto starts = trace.OfType("service_start");
  // Fatal on purpose, since the lines below index the first element.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].value("service", ""), "Adjust");
  EXPECT_EQ(starts[0].value("environment", ""), "sandbox");
  EXPECT_EQ(starts[0].value("log_level", ""), "verbose");
  // The loop would pass without checking anything if the trace were empty. Each event is searched
  // as its whole serialized text, so the token is found under whatever key it might appear.
  ASSERT_FALSE(trace.Events().empty());
  for (const auto& event : trace.Events())
    EXPECT_EQ(event.dump().find(token), std::string::npos) << event.dump();

  // Production with the log suppressed reads as such.
  world.GetServices().Get<device::AdjustSdk>()->InitSdk(
      {token, device::AdjustEnvironment::Production, device::AdjustLogLevel::Suppress});
  // back() is the latest start. Had the second InitSdk traced nothing, this would still be the
  // first event, whose "sandbox" and "verbose" fail both checks.
  EXPECT_EQ(trace.OfType("service_start").back().value("environment", ""), "production");
  EXPECT_EQ(trace.OfType("service_start").back().value("log_level", ""), "suppress");
}

TEST(LaunchMediationRoot, TheSettingsFileGivesTestingModeAndTheAdsManagersValuesOverridesIncluded) {
  engine::World world;
  // Override takes the value as text and gives back an empty string when it accepts it. All five
  // calls come before the build, because the root copies the settings into its components as it is
  // made.
  ASSERT_EQ(AppSettings::Override("testing_mode", "true"), "");
  ASSERT_EQ(AppSettings::Override("ads_loading_order", "[7,8]"), "");
  ASSERT_EQ(AppSettings::Override("device_above_2gb", "false"), "");
  ASSERT_EQ(AppSettings::Override("ad_request_time_out", "9"), "");
  ASSERT_EQ(AppSettings::Override("internet_watch_interval", "7.5"), "");
  SDKManager& sdk = BuildLaunchRoot(world);
  EXPECT_TRUE(sdk.InTestingMode);
  // The setting and the field have different names: internet_watch_interval ends up in
  // TimeCheckAterTime, so "7.5" is read as 7.5f.
  EXPECT_FLOAT_EQ(At<InternetChecker>(world, "KelvrinMediation/InternetChecker").TimeCheckAterTime, 7.5f);
  AdsManager& ads = *sdk.adsManager;
  // The text "[7,8]" becomes a two-element list, and the comparison also holds it to the written
  // order.
  EXPECT_EQ(ads.AdsLoadingOrder, (std::vector<int32_t>{7, 8}));
  EXPECT_FALSE(ads.DeviceAbove2GB);
  EXPECT_EQ(ads.AdRequestTimeOutValue, 9);
  // Not among the overrides above, so this is the value the root has without one.
  EXPECT_EQ(ads.SimpleBannerSize, BannerSize::Adaptive);
}

// The build alone leaves the ordinary units in the scripts; the swap belongs to StartAdNetworks.
// The testing_mode override therefore has to precede the build, which puts it on the manager, and
// the units are compared only after the start.
TEST(LaunchMediationRoot, InTestingModeAdMobsStartPutsThePublishedTestUnitsInPlace) {
  engine::World world;
  sim::SimPlatform platform(world);
  ASSERT_EQ(AppSettings::Override("testing_mode", "true"), "");
  SDKManager& sdk = BuildLaunchRoot(world);
  ASSERT_TRUE(StartAdNetworks(sdk, AdNetworks::AdMob));
  const MediationSettings& file = MediationSettings::BuiltIn();
  AdMobManager& admob = *sdk.adsManager->AdmobManager;
  EXPECT_EQ(admob.bannerScript->ADID, file.admob_test.banner);
  // The square banner takes the plain banner's test unit, and the splash interstitial below takes
  // the ordinary interstitial's.
  EXPECT_EQ(admob.sqaureBannerScript->ADID, file.admob_test.banner);
  EXPECT_EQ(admob.splashInterstitialScript->ADID, file.admob_test.interstitial);
  EXPECT_EQ(admob.rewardedVideoScript->ADID, file.admob_test.rewarded_video);
}

// The shell makes the root before "Home", which keeps it; the game's own
// requests then reach the ads manager.
TEST(LaunchMediationRoot, StartupBuildsItBeforeHomeAndTheGamesRequestsReachTheAdsManager) {
  engine::World world;
  engine::test::TraceKeeper trace;
  world.SetTraceSink(&trace);
  sim::SimPlatform platform(world);
  // Both scenes are registered before the launch because the startup scene goes on to "Home" by
  // itself within the frames run below. "Home" is built opened on gameplay, as the button pressed
  // later belongs to the gameplay screen.
  world.RegisterScene(std::string(scenes::kStartupScene), scenes::BuildShellAndHome);
  world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHomeOnGameplay(w); });
  ASSERT_TRUE(world.Launch(scenes::kStartupScene));
  engine::test::RunFrames(world, 3);
  ASSERT_EQ(world.ActiveSceneName(), scenes::kHomeScene);
  ASSERT_NE(world.Find("KelvrinMediation/AdsManager"), nullptr) << "kept through the load";
  ASSERT_TRUE(CustomAdsScript::Instance);

  engine::GameObject* home = world.Find("Gameplay/Controls/HomeButton");
  ASSERT_NE(home, nullptr);
  // The click is queued and runs inside the next frame, as a real touch would, so the single frame
  // after it is required. Capturing the raw pointer works because no scene is loaded between the
  // lookup and that frame.
  world.Post([home] { engine::Input::Click(*home); });
  engine::test::RunFrames(world, 1);
  const auto requests = trace.OfType("ad_request");
  // One press must make exactly one request, and the size check also protects the indexing below.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["placement"], "HomeButton");
  EXPECT_EQ(requests[0]["outcome"], "nothing loaded") << "no network was started";
  // The placement is recorded on the manager even though no ad could be shown, which proves the
  // request got as far as this manager and was not dropped on the way.
  EXPECT_EQ(SDKManager::Instance->adsManager->InterstitialPlacement, "HomeButton");
}

}  // namespace
