#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/device/admob_sdk.h"
#include "platform/engine/scene_object.h"

// AdMob's rewarded video: one advert held at a time, shown when the ads
// manager asks, the reward handed to the manager's callback half a second
// after the network reports it, and a new advert asked for after every
// close, failed display and failed load.
class AdmobRewardedVideoScript : public engine::Component {
 public:
  // ---- state, in declared order
  int32_t rewardedRetryAttempt = 0;  // failed loads since start; never reset
  std::shared_ptr<device::AdMobFullScreenAd> rewardBasedVideo;
  std::string ADID;  // scene data; the test unit in testing mode
  bool callbackreceived = false;

  // Some load has been answered, either way; never false again.
  bool IsAnyCallBackReceived() const { return callbackreceived; }

  // Asks for a new advert once AdMob has started; the held one is destroyed.
  void Load();
  // Refused in review mode, on a device of 1024 MB or less and with no
  // advert (the ads manager tests the first two before it asks); a held
  // advert that cannot be shown, or another on screen, is "not ready". A
  // failure raised by the SDK reaches the caller (the ads manager catches
  // it).
  adapter_kit::ShowAnswer Show();
  bool IsLoaded() const;

  // ---- network events: any thread, possibly after the adapter has gone.
  // Each queues its work for the main thread (see adapter_kit::HandOver).
  static void OnLoaded(const engine::Ref<AdmobRewardedVideoScript>& self,
                       std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error);
  static void OnRewarded(const engine::Ref<AdmobRewardedVideoScript>& self, const device::AdMobReward& reward);
  static void OnClosed(const engine::Ref<AdmobRewardedVideoScript>& self);
  static void OnOpenedFailed(const engine::Ref<AdmobRewardedVideoScript>& self, const device::AdMobAdError& error);
  static void OnPaidEvent(const engine::Ref<AdmobRewardedVideoScript>& self, const device::AdMobAdValue& value);

  // ---- delayed steps
  void GiveReward();
  void DisableAdsShowingBool();

 private:
  void Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad, const std::optional<device::AdMobLoadError>& error);
  void Rewarded(const device::AdMobReward& reward);
  void Closed();
  void Paid(const device::AdMobAdValue& value);

  adapter_kit::FullScreenLifecycle lifecycle_{*this, rewardedRetryAttempt, &callbackreceived, [this] { Load(); },
                                              {.end = adapter_kit::FullScreenLifecycle::EndOrder::kLoadThenLog}};
};
