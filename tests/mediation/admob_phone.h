#pragma once

#include <cmath>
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
#include "mediation/common/analytics_events.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation_phone.h"
#include "support/fake_admob_sdk.h"

namespace admob_test {

using device::AdMobFormat;

// The analytics manager as the ad layer reports to it, writing each report
// as one line: "error TEXT", "paid FORMAT UNIT [PLACEMENT] MICROS".
class RecordingAnalytics : public AnalyticsEvents {
 public:
  void SendErrorsEvent(const std::string& error) override { reports.push_back("error " + error); }
  void ConsentCallBack() override { reports.push_back("consent"); }
  void AppOpenAdmobEvent(const device::AdMobAdValue& v, const std::string& id) override {
    reports.push_back("paid app_open " + id + " " + std::to_string(v.value_micros));
  }
  void BannerAdmobEvent(const device::AdMobAdValue& v, const std::string& id) override {
    reports.push_back("paid banner " + id + " " + std::to_string(v.value_micros));
  }
  void SqaureBannerAdmobEvent(const device::AdMobAdValue& v, const std::string& id) override {
    reports.push_back("paid square_banner " + id + " " + std::to_string(v.value_micros));
  }
  void InterstitialAdmobEvent(const device::AdMobAdValue& v, const std::string& id, const std::string& p) override {
    reports.push_back("paid interstitial " + id + " " + p + " " + std::to_string(v.value_micros));
  }
  void RewardedAdmobEvent(const device::AdMobAdValue& v, const std::string& id, const std::string& p) override {
    reports.push_back("paid rewarded " + id + " " + p + " " + std::to_string(v.value_micros));
  }
  void RewardedInterstitialAdmobEvent(const device::AdMobAdValue& v, const std::string& id,
                                      const std::string& p) override {
    reports.push_back("paid rewarded_interstitial " + id + " " + p + " " + std::to_string(v.value_micros));
  }
  void BannerMaxEvent(const device::MaxAdInfo&) override { reports.push_back("paid max banner"); }
  void MrecMaxEvent(const device::MaxAdInfo&) override { reports.push_back("paid max mrec"); }
  void InterstitialMaxEvent(const device::MaxAdInfo&, const std::string&) override {
    reports.push_back("paid max interstitial");
  }
  void RewardedMaxEvent(const device::MaxAdInfo&, const std::string&) override {
    reports.push_back("paid max rewarded");
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& r : reports)
      if (r.rfind("error ", 0) == 0) out.push_back(r.substr(6));
    return out;
  }

  std::vector<std::string> reports;
};

// The scene's own ad units, and the network's test units the settings give.
inline const AdMobTestAdUnits kTestUnits{"test-app-open", "test-banner", "test-interstitial", "test-rewarded",
                                         "test-rewarded-interstitial"};

// The mediation root as the builder lays it out, with the scene's own
// AdMob units and the test units above, the dispatcher and an analytics
// recorder; the AdMob manager and its seven adapters sit under
// "KelvrinMediation/AdsManager/AdMob", talking to a fake SDK (or to the
// simulated phone's network). In testing mode by default, so the tagged log
// is open.
struct AdMobPhone : mediation_test::MediationPhone {
  explicit AdMobPhone(bool testing_mode = true, bool fake_sdk = true) : MediationPhone(Settings(testing_mode)) {
    if (fake_sdk) world.GetServices().Set<device::AdMobSdk>(&sdk);
    ThreadDispatcher::Initialize(world);
    ads = manager->adsManager.Get();
    engine::GameObject& root = *world.Find(mediation_wiring::kMediationRoot);
    analytics = &world.CreateObject("Analytics", &root).AddComponent<RecordingAnalytics>();
    // The recorder takes the built analytics manager's place.
    AnalyticsEvents::Current = analytics;
    admob = ads->AdmobManager.Get();
    appOpen = admob->appOpenScript.Get();
    banner = admob->bannerScript.Get();
    square = admob->sqaureBannerScript.Get();
    interstitial = admob->intersititialScript.Get();
    splash = admob->splashInterstitialScript.Get();
    rewarded = admob->rewardedVideoScript.Get();
    rewardedInter = admob->rewardedInterstitialScript.Get();
    world.SetUtcStart(engine::World::kDefaultUtcStart);
  }

  static mediation_wiring::MediationRootSettings Settings(bool testing_mode) {
    mediation_wiring::MediationRootSettings settings = mediation_test::TestRootSettings(testing_mode);
    settings.services.admob = {"scene-app-open",     "scene-banner", "scene-square-banner",
                               "scene-interstitial", "scene-splash", "scene-rewarded",
                               "scene-rewarded-interstitial"};
    settings.services.admob_test = {kTestUnits.app_open, kTestUnits.banner, kTestUnits.interstitial,
                                    kTestUnits.rewarded, kTestUnits.rewarded_interstitial};
    return settings;
  }

  // AdMob started and the start-up adverts asked for: the splash
  // interstitial at once and the app-open advert half a second later.
  void Start() {
    admob->InitializeAdmob();
    sdk.CompleteInitialize();
    Advance(0.6);
  }

  // Frames of 1/60 s until about `seconds` of game time have passed.
  void Advance(double seconds) { engine::test::RunFrames(world, static_cast<int>(std::lround(seconds * 60))); }
  // One frame: what the SDK sent is handed over in it.
  void Drain() { world.Frame(1.0 / 60); }

  // The log's lines from the n-th on.
  std::vector<std::string> LogsFrom(size_t first) const {
    std::vector<std::string> all = Logs();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : Logs())
      if (l == line) return true;
    return false;
  }

  support::FakeAdMobSdk sdk;
  AdsManager* ads = nullptr;
  RecordingAnalytics* analytics = nullptr;
  AdMobManager* admob = nullptr;
  AdmobAppOpenScript* appOpen = nullptr;
  AdmobBannerScript* banner = nullptr;
  AdmobSqaureBannerScript* square = nullptr;
  AdmobIntersititialScript* interstitial = nullptr;
  AdmobIntersititialScript* splash = nullptr;
  AdmobRewardedVideoScript* rewarded = nullptr;
  AdmobRewardedInterstitialScript* rewardedInter = nullptr;
};

}  // namespace admob_test
