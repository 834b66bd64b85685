#pragma once

#include <cstdint>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// The MAX rewarded video: the interstitial's life cycle plus the reward,
// which is granted half a second after the network's reward event through
// the ads manager's held callback.
class MaxRewardedVideoScript : public engine::Component {
 public:
  // ---- scene data: the app's rewarded unit, from the mediation settings
  std::string ADID;

  // Failed loads since the last success.
  int32_t rewardedRetryAttempt = 0;
  // Some load answer has come; never cleared.
  bool callbackreceived = false;

  void HookCallBacks();
  void Load();
  // Failures of the network's show call reach the caller (the ads manager).
  adapter_kit::ShowAnswer Show();
  bool IsLoaded() const;
  bool IsAnyCallBackReceived() const { return callbackreceived; }

  // The network's events, on the main thread.
  void OnLoaded(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnFailed(const std::string& ad_unit, const device::MaxErrorInfo& error);
  void OnAdFailedToDisplay(const std::string& ad_unit, const device::MaxErrorInfo& error,
                           const device::MaxAdInfo& info);
  void OnDismissed(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnReceivedReward(const std::string& ad_unit, const device::MaxReward& reward, const device::MaxAdInfo& info);
  void OnPaid(const std::string& ad_unit, const device::MaxAdInfo& info);

  void DisableAdsShowingBool();
  void GiveReward();

 private:
  adapter_kit::FullScreenLifecycle lifecycle_{*this, rewardedRetryAttempt, &callbackreceived, [this] { Load(); },
                                              adapter_kit::FullScreenLifecycle::kMaxRules};
};
