// The mediation root as the builder lays it out from the settings it is
// handed: the same builder the app's first scene calls with the shipped
// files, here with a test's own.
#include "mediation/wiring/mediation_root.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/game_links.h"
#include "mediation/services/gdpr_consent_handler.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/low_memory_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/remote_values_script.h"
#include "mediation/services/sdk_manager.h"
#include "mediation_phone.h"

namespace {

using mediation_test::MediationPhone;
using mediation_wiring::MediationRootSettings;

// One row of the parts table: where the object is, what its component is called in messages and
// test names, and a check for it. The check is a std::function so that rows for different
// component types fit one struct.
struct Part {
  const char* path;
  const char* component;
  std::function<bool(const engine::GameObject&)> has;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Part;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Part& part, std::ostream* os) { *os << part.path << " " << part.component; }

// T has to be named at the call, since no argument lets it be deduced. The component text is only
// a label and is not compared with T, so a renamed component needs both changed.
template <class T>
Part On(const char* path, const char* component) {
  return {path, component, [](const engine::GameObject& object) { return object.GetComponent<T>() != nullptr; }};
}

// Everything the layer's root carries and keeps through every load: the SDK
// manager with its start-up flags and the facade; the housekeeping of the
// device services (low memory, the internet watcher, the links); the
// consent handler and the remote values the SDK manager reaches; Adjust's
// settings; the ads manager with both networks' managers and adapters.
class MediationRootParts : public testing::TestWithParam<Part> {};

TEST_P(MediationRootParts, AreOnTheBuiltRoot) {
  // Each row builds a world and a root of its own with the default test settings.
  MediationPhone phone;
  const engine::GameObject* object = phone.world.Find(GetParam().path);
  // An ASSERT, because the next check dereferences the object; a missing one ends the row here
  // with its path.
  ASSERT_NE(object, nullptr) << "no object at " << GetParam().path;
  EXPECT_TRUE(GetParam().has(*object)) << GetParam().path << " has no " << GetParam().component;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MediationRootParts,
    testing::Values(On<SDKManager>("KelvrinMediation", "SDKManager"),
                    On<PluginsInitializerScript>("KelvrinMediation", "PluginsInitializerScript"),
                    On<CustomAdsScript>("KelvrinMediation", "CustomAdsScript"),
                    On<LowMemoryScript>("KelvrinMediation/LowMemory", "LowMemoryScript"),
                    On<InternetChecker>("KelvrinMediation/InternetChecker", "InternetChecker"),
                    On<GameLinks>("KelvrinMediation/GameLinks", "GameLinks"),
                    On<GDPRConsentHandler>("KelvrinMediation/GDPRConsent", "GDPRConsentHandler"),
                    On<RemoteValuesScript>("KelvrinMediation/RemoteValues", "RemoteValuesScript"),
                    On<device::AdjustSettings>("KelvrinMediation/Adjust", "AdjustSettings"),
                    On<AdsManager>("KelvrinMediation/AdsManager", "AdsManager"),
                    On<AdMobManager>("KelvrinMediation/AdsManager/AdMob", "AdMobManager"),
                    On<AdmobAppOpenScript>("KelvrinMediation/AdsManager/AdMob/AppOpen", "AdmobAppOpenScript"),
                    On<AdmobBannerScript>("KelvrinMediation/AdsManager/AdMob/Banner", "AdmobBannerScript"),
                    On<AdmobSqaureBannerScript>("KelvrinMediation/AdsManager/AdMob/SqaureBanner",
                                                "AdmobSqaureBannerScript"),
                    On<AdmobIntersititialScript>("KelvrinMediation/AdsManager/AdMob/Interstitial",
                                                 "AdmobIntersititialScript"),
                    On<AdmobIntersititialScript>("KelvrinMediation/AdsManager/AdMob/SplashInterstitial",
                                                 "AdmobIntersititialScript"),
                    On<AdmobRewardedVideoScript>("KelvrinMediation/AdsManager/AdMob/RewardedVideo",
                                                 "AdmobRewardedVideoScript"),
                    On<AdmobRewardedInterstitialScript>("KelvrinMediation/AdsManager/AdMob/RewardedInterstitial",
                                                        "AdmobRewardedInterstitialScript"),
                    On<MaxManager>("KelvrinMediation/AdsManager/Max", "MaxManager"),
                    On<MaxBannerScript>("KelvrinMediation/AdsManager/Max/Banner", "MaxBannerScript"),
                    On<MaxSqaureBannerScript>("KelvrinMediation/AdsManager/Max/SqaureBanner",
                                              "MaxSqaureBannerScript"),
                    On<MaxIntersititialScript>("KelvrinMediation/AdsManager/Max/Interstitial",
                                               "MaxIntersititialScript"),
                    On<MaxRewardedVideoScript>("KelvrinMediation/AdsManager/Max/RewardedVideo",
                                               "MaxRewardedVideoScript"),
                    On<MaxRewardedInterstitialScript>("KelvrinMediation/AdsManager/Max/RewardedInterstitial",
                                                      "MaxRewardedInterstitialScript")),
    [](const testing::TestParamInfo<Part>& info) {
      // Test names may hold only letters, digits and underscores, so
      // "KelvrinMediation/AdsManager/Max" with MaxManager becomes
      // "KelvrinMediation_AdsManager_Max_MaxManager". Names must also be unique, which takes both
      // halves: the root's three components share a path, and AdmobIntersititialScript sits at two
      // paths.
      std::string name = std::string(info.param.path) + "_" + info.param.component;
      for (char& c : name)
        if (c == '/') c = '_';
      return name;
    });

// Gives the fields that are read back below texts and numbers that differ from each other, so a
// value that landed in the wrong place would not match. Short texts such as "unit-banner" will do
// because the settings are filled in directly and no file is parsed.
MediationRootSettings Handed() {
  // Testing mode is off here, the opposite of the helper's default, so the check of InTestingMode
  // shows that the flag was carried over.
  MediationRootSettings settings = mediation_test::TestRootSettings(false);
  settings.scene.internet_watch_interval = 2.5f;
  settings.scene.ping_address = "9.9.9.9";
  settings.scene.ads_loading_order = {3, 1};
  settings.scene.ad_request_time_out = 7;
  settings.services.admob.banner = "unit-banner";
  settings.services.admob_test.banner = "test-banner";
  settings.services.max.sdk_key = "key";
  settings.services.max.interstitial = "max-interstitial";
  settings.services.adjust.app_token = "token";
  settings.services.links = {"https://rate.example/a", "https://more.example/b", "https://privacy.example/c"};
  return settings;
}

// Reads most values by following the references from the SDK manager to the ads manager, the
// network managers and their adapters, so it depends on the builder having connected these as well
// as on the values it copied.
TEST(MediationRoot, EveryValueComesFromTheSettingsHandedIn) {
  MediationPhone phone(Handed());
  SDKManager& sdk = *phone.manager;
  EXPECT_FALSE(sdk.InTestingMode);
  EXPECT_EQ(sdk.PingAddress, "9.9.9.9");
  AdsManager& ads = *sdk.adsManager;
  EXPECT_EQ(ads.AdsLoadingOrder, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(ads.AdRequestTimeOutValue, 7);
  // With testing mode off the banner adapter holds the unit from the admob settings, while the one
  // from admob_test is kept apart on the manager.
  EXPECT_EQ(ads.AdmobManager->bannerScript->ADID, "unit-banner");
  EXPECT_EQ(ads.AdmobManager->TestAdUnits.banner, "test-banner");
  EXPECT_EQ(ads.maxAds->MaxSdkKey, "key");
  EXPECT_EQ(ads.maxAds->maxIntersititialScript->ADID, "max-interstitial");
  EXPECT_EQ(sdk.adjust->appToken, "token");
  const auto* checker = phone.world.Find("KelvrinMediation/InternetChecker")->GetComponent<InternetChecker>();
  EXPECT_FLOAT_EQ(checker->TimeCheckAterTime, 2.5f);
  const auto* links = phone.world.Find("KelvrinMediation/GameLinks")->GetComponent<GameLinks>();
  // Instance is shared by the whole process, so comparing pointers also tells this world's links
  // from any that an earlier test's world had set.
  EXPECT_EQ(GameLinks::Instance.Get(), links);
}

// The facade's three links reach the root's own links, which open the
// addresses the settings gave.
TEST(MediationRoot, TheFacadesLinksOpenTheAddressesHandedIn) {
  MediationPhone phone(Handed());
  // Ends the test before the three calls below would go through a null facade.
  ASSERT_NE(CustomAdsScript::Instance.Get(), nullptr);
  CustomAdsScript::Instance->OpenLink_RateUs();
  CustomAdsScript::Instance->OpenLink_MoreGames();
  CustomAdsScript::Instance->OpenLink_PrivacyPolicy();
  std::vector<std::string> urls;
  // Collects the addresses in the order they were opened. Each has a host of its own, so a
  // swapped, missing or extra link breaks the comparison.
  for (const auto& e : phone.trace.OfType("link")) urls.push_back(e.value("url", ""));
  EXPECT_EQ(urls, (std::vector<std::string>{"https://rate.example/a", "https://more.example/b",
                                            "https://privacy.example/c"}));
}

// The start-up's last step switches the watcher on; from then on a phone
// that loses its network gets the system's no-internet dialog, once.
TEST(MediationRoot, TheWatcherOnTheRootShowsTheDialogOnceTheStartUpHasSwitchedItOn) {
  MediationPhone phone(Handed());
  // The preference and the lost network are both in place before the first frame, so the switch is
  // the only setting that changes between the quiet stretch and the one that shows the dialog.
  phone.world.Prefs().SetInt(CustomAdsScript::kShowInternetDialogueKey, 1);
  phone.world.SetReachability(engine::NetworkReachability::NotReachable);
  engine::test::RunFrames(phone.world, 60);
  EXPECT_TRUE(phone.trace.OfType("dialog").empty()) << "the start-up has not finished";

  InternetChecker::StartCheckingInternetConnection = true;
  // Runs six times as many frames as the quiet stretch, so a dialog shown again at a later check
  // would be counted too.
  engine::test::RunFrames(phone.world, 60 * 6);
  size_t shown = 0;
  // Only events whose action is "show" count; a dialog event with another action, or with none,
  // adds nothing.
  for (const auto& e : phone.trace.OfType("dialog")) shown += e.value("action", "") == "show" ? 1 : 0;
  EXPECT_EQ(shown, 1u);
  // The flag is static and outlives this phone, so it is put back for later tests in the same
  // process. The checks above are EXPECTs, which do not return on failure, so this line is still
  // reached when they fail.
  InternetChecker::StartCheckingInternetConnection = false;
}

}  // namespace
