#pragma once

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
#include "mediation/ads/max/max_rewarded_video_script.h"
#include "mediation/ads/max/max_sqaure_banner_script.h"
#include "mediation/common/analytics_events.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation_phone.h"

namespace mediation_test {

// The mediation root, as the builder lays it out, on a phone of
// `memory_mb` (testing mode, so the tagged log is open). The ads manager
// has no networks unless a test gives it some: the rig takes the built
// ones away.
struct AdsPhone : MediationPhone {
  explicit AdsPhone(int32_t memory_mb = 4096) : AdsPhone(memory_mb, TestRootSettings()) {
    ads->AdmobManager = nullptr;
    ads->maxAds = nullptr;
  }

 protected:
  // The built root with its networks, for the rigs that keep them.
  AdsPhone(int32_t memory_mb, const mediation_wiring::MediationRootSettings& settings) : MediationPhone(settings) {
    world.Device().system_memory_mb = memory_mb;
    ads = manager->adsManager.Get();
  }

 public:
  // The ad_request events so far, as "format placement: outcome" with the
  // network after a slash when there is one.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("ad_request")) {
      std::string line = e.value("format", "") + " " + e.value("placement", "") + ": " + e.value("outcome", "");
      if (e.contains("network")) line += " / " + e.value("network", "");
      out.push_back(line);
    }
    return out;
  }
  std::string LastOutcome() const {
    const auto requests = trace.OfType("ad_request");
    return requests.empty() ? "(none)" : requests.back().value("outcome", "");
  }

  void Frames(int count) { engine::test::RunFrames(world, count); }
  // Game time passes in frames of 1/60 s.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  AdsManager* ads = nullptr;
};

// The analytics manager as the ad layer reports to it: the error events
// kept, the paid impressions ignored.
class RecordingAnalytics : public AnalyticsEvents {
 public:
  void SendErrorsEvent(const std::string& error) override { errors.push_back(error); }
  void ConsentCallBack() override { ++consent_callbacks; }
  int consent_callbacks = 0;
  void AppOpenAdmobEvent(const device::AdMobAdValue&, const std::string&) override {}
  void BannerAdmobEvent(const device::AdMobAdValue&, const std::string&) override {}
  void SqaureBannerAdmobEvent(const device::AdMobAdValue&, const std::string&) override {}
  void InterstitialAdmobEvent(const device::AdMobAdValue&, const std::string&, const std::string&) override {}
  void RewardedAdmobEvent(const device::AdMobAdValue&, const std::string&, const std::string&) override {}
  void RewardedInterstitialAdmobEvent(const device::AdMobAdValue&, const std::string&, const std::string&) override {}
  void BannerMaxEvent(const device::MaxAdInfo&) override {}
  void MrecMaxEvent(const device::MaxAdInfo&) override {}
  void InterstitialMaxEvent(const device::MaxAdInfo&, const std::string&) override {}
  void RewardedMaxEvent(const device::MaxAdInfo&, const std::string&) override {}
  std::vector<std::string> errors;
};

// The ads manager with the network managers and their adapters, as the
// mediation root lays them out, on the simulated networks, and an
// analytics manager that keeps the error events.
struct NetworkPhone : AdsPhone {
  static constexpr const char* kMaxBanner = "0000000000000b01";
  static constexpr const char* kMaxSquare = "0000000000000b02";
  static constexpr const char* kMaxInterstitial = "00000000000000c1";
  static constexpr const char* kMaxRewarded = "00000000000000d1";

  explicit NetworkPhone(int32_t memory_mb = 4096) : NetworkPhone(memory_mb, Settings()) {}

  // The test settings with this rig's units and a made-up key of the
  // right shape.
  static mediation_wiring::MediationRootSettings Settings() {
    mediation_wiring::MediationRootSettings settings = TestRootSettings();
    mediation_wiring::MediationSettings::AdMobUnits& admob = settings.services.admob;
    admob = {Unit(1), Unit(2), Unit(3), Unit(4), Unit(5), Unit(6), Unit(7)};
    mediation_wiring::MediationSettings::MaxUnits& max = settings.services.max;
    max.sdk_key = std::string(86, 'k');
    max.banner = kMaxBanner;
    max.square_banner = kMaxSquare;
    max.interstitial = kMaxInterstitial;
    max.rewarded_video = kMaxRewarded;
    return settings;
  }

  static std::string Unit(int n) { return "ca-app-pub-0000000000000000/000000000" + std::to_string(n); }

 protected:
  NetworkPhone(int32_t memory_mb, const mediation_wiring::MediationRootSettings& settings)
      : AdsPhone(memory_mb, settings) {
    admob = ads->AdmobManager.Get();
    max = ads->maxAds.Get();
    analytics = &world.CreateObject("Analytics").AddComponent<RecordingAnalytics>();
    // The recorder takes the built analytics manager's place.
    AnalyticsEvents::Current = analytics;
    Frames(1);
  }

 public:
  // Starts the networks with the start-up's own steps, and gives them
  // time to start and AdMob time to load its splash interstitial and
  // app-open advert.
  void Start(AdNetworks which = AdNetworks::Both) {
    StartAdNetworks(*manager, which);
    Seconds(2);
  }
  // Asks AdMob for every advert the loading pass asks for, and gives it
  // time to fill.
  void LoadAdMob() {
    admob->LoadBanner();
    admob->LoadSqaureBanners();
    admob->RequestInterstitial();
    admob->RequestRewardBasedVideo();
    admob->LoadRewardedInterstitial();
    Seconds(1);
  }
  // Asks MAX for every advert and gives it time to fill.
  void LoadMax() {
    max->LoadBanner();
    max->LoadMRecAds();
    max->LoadInterstitial();
    max->LoadRewardedAd();
    Seconds(1);
  }

  // The networks' own events of one type, as "network format" (and the
  // banner action).
  std::vector<std::string> NetworkEvents(const std::string& type) const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType(type)) {
      std::string line = e.value("network", "") + " " + e.value("format", "");
      if (e.contains("action")) line += " " + e.value("action", "");
      if (e.contains("position")) line += " " + e.value("position", "");
      out.push_back(line);
    }
    return out;
  }

  AdMobManager* admob = nullptr;
  MaxManager* max = nullptr;
  RecordingAnalytics* analytics = nullptr;
};

}  // namespace mediation_test
