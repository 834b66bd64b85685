#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mediation/ads/common/full_screen_flag.h"
#include "mediation/ads/common/reward_event.h"
#include "mediation/common/ads_types.h"
#include "platform/engine/math.h"
#include "platform/engine/owned_callback.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

class AdMobManager;
class MaxManager;

// The one place that decides whether an advert is shown and from which
// network: the facade forwards the game's requests here, the rules below
// refuse or pass them, and the network adapters do the showing. It lives on
// the mediation root, reached through SDKManager::Instance->adsManager.
// `IsAdShowing`, the full-screen advert on screen, is FullScreenFlag's: the
// adapters' lifecycle keeps it below this floor.
class AdsManager : public engine::Component, public FullScreenFlag {
 public:
  void Update() override;

  // The ads manager of the SDK manager, or null when either is missing:
  // how the adapters reach it, and the one place of this floor that knows
  // the way.
  static AdsManager* Current();
  // Review mode as the facade has it (false without a facade).
  static bool InReviewMode();

  // ---- scene data; the code never sets these
  engine::Ref<MaxManager> maxAds;
  engine::Ref<AdMobManager> AdmobManager;
  std::vector<int32_t> AdsLoadingOrder;  // values of ::AdsLoadingOrder; others are skipped
  int32_t AdRequestTimeOutValue = 0;
  BannerSize SimpleBannerSize = BannerSize::Adaptive;
  bool UseSimpleBannerFixedPosition = false;
  engine::Vec2 SimpleBannerPosition{};
  bool UseSqaureBannerFixPosition = false;
  engine::Vec2 SqaureBannerPosition{};
  bool DeviceAbove2GB = true;

  // ---- state shared with the adapters
  std::string InterstitialPlacement;
  bool CanShowAdNow = false;
  std::string RewardedVideoPlacement;
  // The game's callback for the rewarded video last handed to a network:
  // a request puts its callback here only when its advert is shown, so a
  // request refused or finding nothing loaded leaves the one here alone.
  RewardEvent RewardedVideoCallBack;
  std::string RewardedIntersititialPlacement;
  // The same for the rewarded interstitial.
  RewardEvent RewardedIntersititialCallBack;

  // The start-up advert has been dealt with; never cleared.
  static bool IsSplashAdShown;

  // ---- queries
  bool IsAdsRemoved() const;
  bool IsDeviceValid() const;
  bool IsDeviceAbove2GB() const;
  double AdTimeExtraForDebug() const { return AdTimeExtra; }
  bool IsSplashInterstitialLoaded() const;
  bool IsAppOpenLoaded() const;
  bool IsInterstitialLoaded() const;
  bool IsVideoLoaded() const;
  bool IsRewardedInterstitialLoaded() const;
  static int32_t ConvertBannerPosition(BannerPosition bannerPosition, bool IsSqaureBanner, bool IsMediationBanners);

  // ---- commands
  void ResetTimerOnStartAdTime();
  void ResetAdTimer();
  engine::Sequence StartLoadingAds();
  void ShowSplashAd(int32_t sessionnumber, bool serverValue);
  void ShowAppOpen();
  void ShowBanners(BannerType bannerType, BannerPosition adPosition, bool BannerOnBottomAndSqaureBannerOnTop);
  void ShowIntersitial(const std::string& placement, InterstitialType type, bool _withtimer, bool _resettimer);
  // The callback is held from the show until the reward comes; one whose
  // owner is gone by then is dropped, never called.
  void ShowRewardedVideo(const std::string& Placement, engine::OwnedCallback RewardCallBack);
  void ShowRewardedInterstitial(const std::string& Placement, engine::OwnedCallback RewardCallBack);
  void StartRequestTimeOut(const std::string& timerName, int32_t _time, std::function<void()> FinishedCallBack);

  // Every static false again (see engine::AppStatics).
  static void ClearFlags();

 private:
  bool IsAdsAreRemovedOrReviewboolEnabled() const;
  bool IsReviewboolEnabled() const;
  // The first rule that refuses a request now, as the trace names it, or
  // empty: removed (when removed ads count), review, low memory, busy (when
  // the request is for a full-screen advert).
  std::string_view Refusal(bool removed_counts, bool busy_counts) const;
  // A show that raised: an "Error In" line, written whatever the log switch
  // says; the error event, when an analytics manager exists; and a clearing
  // of IsAdShowing a second later, since the adapter set it before the
  // network failed and no closed event will ever come to clear it (unless
  // another advert has taken the screen by then).
  void ShowFailed(std::string_view prefix, std::string_view failure);
  // The app-open advert, as ShowAppOpen and the start-up advert ask for it:
  // what became of the request; `handed` when it reached the adapter.
  std::string_view TryShowAppOpen(bool& handed);
  void ShowBanner(bool status, BannerPosition adPosition);
  void HideBanner();
  void ShowSqaureBanner(bool status, BannerPosition adPosition);
  void HideSqaureBanner();
  void SplashAdIsShown();
  engine::Sequence LoadAds();
  engine::Sequence StartRequestingAds();

  double AdTimeExtra = 0;
};
