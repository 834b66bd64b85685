#pragma once

#include <string>
#include <vector>

#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max/max_banner_script.h"
#include "mediation/ads/max/max_intersititial_script.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/ads/max/max_rewarded_interstitial_script.h"
#include "mediation/ads/max/max_rewarded_video_script.h"
#include "mediation/ads/max/max_sqaure_banner_script.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation_phone.h"
#include "support/fake_max_sdk.h"
#include "support/recorder.h"

namespace mediation_test {

// The analytics manager as a list of what it was told, one line a report.
class AnalyticsJournal : public AnalyticsEvents {
 public:
  std::vector<std::string> lines;

  void SendErrorsEvent(const std::string& error) override { lines.push_back("error " + error); }
  void ConsentCallBack() override { lines.push_back("consent"); }
  void AppOpenAdmobEvent(const device::AdMobAdValue&, const std::string&) override {}
  void BannerAdmobEvent(const device::AdMobAdValue&, const std::string&) override {}
  void SqaureBannerAdmobEvent(const device::AdMobAdValue&, const std::string&) override {}
  void InterstitialAdmobEvent(const device::AdMobAdValue&, const std::string&, const std::string&) override {}
  void RewardedAdmobEvent(const device::AdMobAdValue&, const std::string&, const std::string&) override {}
  void RewardedInterstitialAdmobEvent(const device::AdMobAdValue&, const std::string&,
                                      const std::string&) override {}
  void BannerMaxEvent(const device::MaxAdInfo& info) override { lines.push_back("banner " + Describe(info)); }
  void MrecMaxEvent(const device::MaxAdInfo& info) override { lines.push_back("mrec " + Describe(info)); }
  void InterstitialMaxEvent(const device::MaxAdInfo& info, const std::string& placement) override {
    lines.push_back("interstitial " + Describe(info) + " at " + placement);
  }
  void RewardedMaxEvent(const device::MaxAdInfo& info, const std::string& placement) override {
    lines.push_back("rewarded " + Describe(info) + " at " + placement);
  }

 private:
  static std::string Describe(const device::MaxAdInfo& info) {
    return info.ad_unit_identifier + " " + info.ad_format + " " + std::to_string(info.revenue);
  }
};

// Unit names the adapters are given; the key is a made-up one of the right
// shape, which no line may show.
inline const std::string kSdkKey =
    "aB3dE5fG7hJ9kL1mN3pQ5rS7tV9wX1yZ3aB5cD7eF9gH1jK3lM5nP7qR9sT1uV3wX5yZ7aB9cD1eF3gH5j_-";
inline const std::string kBannerUnit = "0a1b2c3d4e5f6071";
inline const std::string kSquareUnit = "1b2c3d4e5f607182";
inline const std::string kInterstitialUnit = "2c3d4e5f60718293";
inline const std::string kRewardedUnit = "3d4e5f60718293a4";
inline const std::string kRewardedInterstitialUnit = "4e5f60718293a4b5";

// The mediation root as the builder lays it out, with the units and key
// above, an analytics journal, and the MAX manager with its adapters under
// "KelvrinMediation/AdsManager/Max" over the fake SDK. Frames run at 64 per
// second so that game time adds up exactly.
struct MaxRig {
  static constexpr double kFps = 64;
  // Which MAX the platform offers: the fake, the phone's simulated network,
  // or none.
  enum class Network { kFake, kSimulated, kNone };

  explicit MaxRig(bool testing_mode = true, bool with_sdk = true)
      : MaxRig(testing_mode, with_sdk ? Network::kFake : Network::kNone) {}
  MaxRig(bool testing_mode, Network network) : phone(Settings(testing_mode)) {
    engine::World& world = phone.world;
    if (network != Network::kSimulated)
      world.GetServices().Set<device::MaxSdk>(network == Network::kFake ? &sdk : nullptr);
    sdk.SetClock([&world] { return world.Time(); });
    ThreadDispatcher::Initialize(world);
    ads = phone.manager->adsManager.Get();
    analytics = &world.CreateObject("Analytics").AddComponent<AnalyticsJournal>();
    // The recorder takes the built analytics manager's place.
    AnalyticsEvents::Current = analytics;
    max = ads->maxAds.Get();
    banner = max->maxBannerScript.Get();
    square = max->maxSqaureBannerScript.Get();
    interstitial = max->maxIntersititialScript.Get();
    rewarded = max->maxRewardedVideoScript.Get();
  }

  // The test settings with this rig's units; the rewarded interstitial's
  // is left to the adapter's own, as the app ships it.
  static mediation_wiring::MediationRootSettings Settings(bool testing_mode) {
    mediation_wiring::MediationRootSettings settings = TestRootSettings(testing_mode);
    settings.services.max = {kSdkKey, kBannerUnit, kSquareUnit, kInterstitialUnit, kRewardedUnit, ""};
    return settings;
  }

  // Starts MAX and lets the started event reach the main thread.
  void Start() {
    max->InitializeMaxMediation();
    sdk.FireStarted();
    Frames(1);
  }

  void Frames(int count) { engine::test::RunFrames(phone.world, count, kFps); }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * kFps + 0.5)); }

  // The log lines written since the last call.
  std::vector<std::string> NewLogs() {
    std::vector<std::string> all = phone.Logs();
    std::vector<std::string> fresh(all.begin() + static_cast<long>(seen_logs_), all.end());
    seen_logs_ = all.size();
    return fresh;
  }

  MediationPhone phone;
  engine::test::FakeMaxSdk sdk;
  AdsManager* ads = nullptr;
  AnalyticsJournal* analytics = nullptr;
  MaxManager* max = nullptr;
  MaxBannerScript* banner = nullptr;
  MaxSqaureBannerScript* square = nullptr;
  MaxIntersititialScript* interstitial = nullptr;
  MaxRewardedVideoScript* rewarded = nullptr;

 private:
  size_t seen_logs_ = 0;
};

}  // namespace mediation_test
