#pragma once

#include <cstdint>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/engine/scene_object.h"

namespace device {
struct MaxSdkConfiguration;
}

class MaxBannerScript;
class MaxSqaureBannerScript;
class MaxIntersititialScript;
class MaxRewardedVideoScript;

// AppLovin MAX as the ads manager sees it: the network's start-up and its
// four adapters. MAX keeps the adverts itself, by ad unit.
class MaxManager : public engine::Component {
 public:
  // ---- scene data; the SDK key comes from the app's mediation settings
  std::string MaxSdkKey;
  engine::Ref<MaxBannerScript> maxBannerScript;
  engine::Ref<MaxSqaureBannerScript> maxSqaureBannerScript;
  engine::Ref<MaxIntersititialScript> maxIntersititialScript;
  engine::Ref<MaxRewardedVideoScript> maxRewardedVideoScript;

  void InitializeMaxMediation();

  void LoadBanner();
  void ShowBanner(int32_t position);
  void HideBanner();
  bool IsBannerLoaded() const;
  bool IsAnyBannerCallBackReceived() const;
  void LoadMRecAds();
  void ShowSquareBanner(int32_t position);
  void HideSquareBanner();
  bool IsSqaureBannerLoaded() const;
  bool IsAnySqaureBannerCallBackReceived() const;
  void LoadInterstitial();
  // The adapter's answer; not ready without the adapter.
  adapter_kit::ShowAnswer ShowInterstitial();
  bool IsInterstitialLoaded() const;
  bool IsAnyInterstitialCallBackReceived() const;
  void LoadRewardedAd();
  adapter_kit::ShowAnswer ShowRewardedAd();
  bool IsVideoLoaded() const;
  bool IsAnyRewardedVideoCallBackReceived() const;

 private:
  void OnSdkInitializedCallBack(const device::MaxSdkConfiguration& configuration);
};
