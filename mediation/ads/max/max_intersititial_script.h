#pragma once

#include <cstdint>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// The MAX interstitial. The network holds the advert per unit; this adapter
// asks for one, retries a failed load after a growing delay, and asks again
// as soon as one has been shown.
class MaxIntersititialScript : public engine::Component {
 public:
  // ---- scene data: the app's interstitial unit, from the mediation settings
  std::string ADID;

  // Failed loads since the last success.
  int32_t interstitialRetryAttempt = 0;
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
  void OnFailedToDisplay(const std::string& ad_unit, const device::MaxErrorInfo& error,
                         const device::MaxAdInfo& info);
  void OnDismissed(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnRevenuePaid(const std::string& ad_unit, const device::MaxAdInfo& info);

  void DisableAdsShowingBool();

 private:
  adapter_kit::FullScreenLifecycle lifecycle_{*this, interstitialRetryAttempt, &callbackreceived, [this] { Load(); },
                                              adapter_kit::FullScreenLifecycle::kMaxRules};
};
