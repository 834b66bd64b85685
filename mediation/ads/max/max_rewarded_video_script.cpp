#include "mediation/ads/max/max_rewarded_video_script.h"

#include <exception>

#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"

void MaxRewardedVideoScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  device::MaxAdEvents events;
  events.loaded = max_adapter::OnMain(*this, &MaxRewardedVideoScript::OnLoaded);
  events.load_failed = max_adapter::OnMain(*this, &MaxRewardedVideoScript::OnFailed);
  events.display_failed = max_adapter::OnMain(*this, &MaxRewardedVideoScript::OnAdFailedToDisplay);
  events.hidden = max_adapter::OnMain(*this, &MaxRewardedVideoScript::OnDismissed);
  events.received_reward = max_adapter::OnMain(*this, &MaxRewardedVideoScript::OnReceivedReward);
  events.revenue_paid = max_adapter::OnMain(*this, &MaxRewardedVideoScript::OnPaid);
  sdk->Subscribe(device::MaxAdFormat::Rewarded, std::move(events));
}

void MaxRewardedVideoScript::Load() {
  if (!StartupFlags::MaxMediationIsInitialized) return;
  if (device::MaxSdk* sdk = max_adapter::Sdk(*this)) sdk->LoadRewardedAd(ADID);
}

bool MaxRewardedVideoScript::IsLoaded() const {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  return sdk && sdk->IsRewardedAdReady(ADID);
}

void MaxRewardedVideoScript::Show() {
  if (!IsLoaded()) return;
  Print::Message({std::string(Print::adcall), "MAX Rewarded Video is", Print::Text(true)});
  AdsManager::IsAdShowing = true;
  max_adapter::Sdk(*this)->ShowRewardedAd(ADID);
}

void MaxRewardedVideoScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  callbackreceived = true;
  Print::Message({std::string(Print::servercallback), "MAX Rewarded Video loaded"});
  rewardedRetryAttempt = 0;
}

void MaxRewardedVideoScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  callbackreceived = true;
  ++rewardedRetryAttempt;
  Print::Message({std::string(Print::servercallback), "MAX Rewarded Video failed to load with error code",
                  std::string(device::MaxErrorCodeName(error.code))});
  Invoke("Load", max_adapter::RetryDelaySeconds(rewardedRetryAttempt), [this] { Load(); });
}

void MaxRewardedVideoScript::OnReceivedReward(const std::string& /*ad_unit*/, const device::MaxReward& /*reward*/,
                                              const device::MaxAdInfo& /*info*/) {
  Print::Message({std::string(Print::servercallback), "MAX Rewarded Video received reward"});
  // Cleared even while the advert is still on screen: the hide, if it ever
  // comes, clears it again.
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
  Invoke("GiveReward", 0.5f, [this] { GiveReward(); });
}

void MaxRewardedVideoScript::GiveReward() {
  AdsManager* ads = max_adapter::Ads();
  if (!ads) return;
  ads->ResetAdTimer();
  // The callback is removed once called, so a second reward event for the
  // same advert finds nothing to call; one whose owner is gone is skipped by
  // the event itself.
  try {
    ads->RewardedVideoCallBack.Invoke();
  } catch (const std::exception& failure) {
    max_adapter::SendError(*this, std::string("GiveReward_Max : ") + failure.what());
  } catch (...) {
    max_adapter::SendError(*this, "GiveReward_Max : unknown failure");
  }
  ads->RewardedVideoCallBack.RemoveAllListeners();
}

void MaxRewardedVideoScript::OnDismissed(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  Print::Message({std::string(Print::servercallback), "MAX Rewarded Video dismissed"});
  Load();
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
}

void MaxRewardedVideoScript::OnAdFailedToDisplay(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error,
                                                 const device::MaxAdInfo& /*info*/) {
  Print::Message({std::string(Print::servercallback), "MAX Rewarded Video failed to display with error code",
                  std::string(device::MaxErrorCodeName(error.code))});
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
  Load();
}

void MaxRewardedVideoScript::OnPaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX Rewarded Video revenue paid"});
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) {
    AdsManager* ads = max_adapter::Ads();
    analytics->RewardedMaxEvent(info, ads ? ads->RewardedVideoPlacement : std::string());
  }
}

void MaxRewardedVideoScript::DisableAdsShowingBool() { AdsManager::IsAdShowing = false; }
