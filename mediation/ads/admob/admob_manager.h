#pragma once

#include <cstdint>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/engine/scene_object.h"

// The network's published test ad units, one per format, as the root's
// builder takes them from the settings: testing mode puts them in place of
// the scene's units, and the code holds none.
struct AdMobTestAdUnits {
  std::string app_open;
  std::string banner;  // the square banner's too
  std::string interstitial;  // the splash interstitial's too
  std::string rewarded;
  std::string rewarded_interstitial;
};

class AdmobAppOpenScript;
class AdmobBannerScript;
class AdmobSqaureBannerScript;
class AdmobIntersititialScript;
class AdmobRewardedVideoScript;
class AdmobRewardedInterstitialScript;

// AdMob as the ads manager sees it: the network's start-up and one adapter
// per advert the app keeps, each operation forwarding to one of them.
class AdMobManager : public engine::Component {
 public:
  // ---- scene data
  std::string AdmobAppId;  // read by the SDK from the build, not here
  engine::Ref<AdmobAppOpenScript> appOpenScript;
  engine::Ref<AdmobBannerScript> bannerScript;
  engine::Ref<AdmobSqaureBannerScript> sqaureBannerScript;
  engine::Ref<AdmobIntersititialScript> intersititialScript;
  engine::Ref<AdmobIntersititialScript> splashInterstitialScript;
  engine::Ref<AdmobRewardedVideoScript> rewardedVideoScript;
  engine::Ref<AdmobRewardedInterstitialScript> rewardedInterstitialScript;
  AdMobTestAdUnits TestAdUnits;

  // Starts AdMob; when it has started the splash interstitial and, half a
  // second later, the app-open advert are requested.
  void InitializeAdmob();

  // The full-screen shows give the adapter's answer; not ready without the
  // adapter.
  adapter_kit::ShowAnswer ShowSplashInterstitial();
  bool IsSplashInterstitialLoaded() const;
  void LoadOpenAd();
  adapter_kit::ShowAnswer ShowOpenAd();
  bool IsAppOpenLoaded() const;
  void LoadBanner();
  void ShowBanner(int32_t position);
  void HideBanner();
  bool IsBannerLoaded() const;
  bool IsAnyBannerCallBackReceived() const;
  void LoadSqaureBanners();
  void ShowSquareBanner(int32_t position);
  void HideSquareBanner();
  bool IsSqaureBannerLoaded() const;
  bool IsAnySqaureBannerCallBackReceived() const;
  void RequestInterstitial();
  adapter_kit::ShowAnswer ShowInterstitial();
  bool IsInterstitialLoaded() const;
  bool IsAnyInterstitialCallBackReceived() const;
  void RequestRewardBasedVideo();
  adapter_kit::ShowAnswer ShowRewardBasedVideo();
  bool IsVideoLoaded() const;
  bool IsAnyRewardedVideoCallBackReceived() const;
  void LoadRewardedInterstitial();
  adapter_kit::ShowAnswer ShowRewardedInterstitial();
  bool IsRewardedInterstitialLoaded() const;
  bool IsAnyRewardedInterstitialCallBackReceived() const;

 private:
  // Testing mode: the network's published test units in every adapter.
  void SetAdIDs();
  // The SDK's completion, on the main thread.
  void OnInitialized();

  // The start raised a failure: AdMob stays not started for the run, even
  // if a completion comes after all.
  bool start_failed_ = false;
};
