#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/device/admob_sdk.h"
#include "platform/engine/scene_object.h"

// AdMob's rewarded interstitial, offered on return to the app. Unlike the
// other AdMob adapters it asks for an advert whenever told to, started or
// not, and leaves review mode and memory to the ads manager.
class AdmobRewardedInterstitialScript : public engine::Component {
 public:
  // ---- state, in declared order
  int32_t rewardedInterstitialRetryAttempt = 0;  // failed loads since start; never reset
  std::string ADID;  // scene data; the test unit in testing mode
  std::shared_ptr<device::AdMobFullScreenAd> rewardedInterstitialAd;
  bool callbackreceived = false;

  bool IsAnyCallBackReceived() const { return callbackreceived; }

  // Asks for a new advert (whether or not AdMob has started); the held one
  // is destroyed.
  void Load();
  // Shows a held advert that can be shown while no other is on screen, and
  // says nothing when it cannot. A failure raised by the SDK reaches the
  // caller (the ads manager catches it).
  adapter_kit::ShowAnswer Show();
  bool IsLoaded() const;

  // ---- network events: any thread, possibly after the adapter has gone.
  // Each hands its work to the main thread (see adapter_kit::HandOver).
  static void OnLoaded(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                       std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error);
  static void OnRewarded(const engine::Ref<AdmobRewardedInterstitialScript>& self, const device::AdMobReward& reward);
  static void OnClosed(const engine::Ref<AdmobRewardedInterstitialScript>& self);
  static void OnOpenedFailed(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                             const device::AdMobAdError& error);
  static void OnPaidEvent(const engine::Ref<AdmobRewardedInterstitialScript>& self, const device::AdMobAdValue& value);

  // ---- delayed steps
  void GiveReward();
  void DisableAdsShowingBool();

 private:
  void Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad, const std::optional<device::AdMobLoadError>& error);
  void Rewarded(const device::AdMobReward& reward);
  void Paid(const device::AdMobAdValue& value);

  adapter_kit::FullScreenLifecycle lifecycle_{*this,
                                              rewardedInterstitialRetryAttempt,
                                              &callbackreceived,
                                              [this] { Load(); },
                                              {.end = adapter_kit::FullScreenLifecycle::EndOrder::kLoadThenLog}};
};
