#pragma once

#include <cstdint>
#include <string>

#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// MAX's rewarded interstitial, kept beside the other adapters but held by no
// manager: the app's rewarded interstitial comes from AdMob. When used, it
// loads and retries on its own and writes straight to the engine's log, not
// the tagged log. Its reward delivers nothing.
class MaxRewardedInterstitialScript : public engine::Component {
 public:
  // ---- scene data: no unit unless the scene gives one
  std::string ADID;

  // Failed loads since the last success.
  int32_t rewardedInterstitialRetryAttempt = 0;

  // Subscribes to the format's events, then loads.
  void HookEvents();
  // Asks whether or not MAX has started.
  void Load();
  void Show();
  bool IsLoaded() const;
  bool IsCallBackReceived() const { return _iscallbackreceived; }

  // The network's events, on the main thread.
  void OnLoaded(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnFailed(const std::string& ad_unit, const device::MaxErrorInfo& error);
  void OnFailedToDisplay(const std::string& ad_unit, const device::MaxErrorInfo& error,
                         const device::MaxAdInfo& info);
  void OnDisplayed(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnClicked(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnDismissed(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnReceivedReward(const std::string& ad_unit, const device::MaxReward& reward, const device::MaxAdInfo& info);
  void OnPaid(const std::string& ad_unit, const device::MaxAdInfo& info);

 private:
  bool _iscallbackreceived = false;
};
