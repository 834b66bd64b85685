#include "mediation/ads/max/max_rewarded_interstitial_script.h"

#include "mediation/ads/max/max_adapter_common.h"

void MaxRewardedInterstitialScript::HookEvents() {
  if (device::MaxSdk* sdk = max_adapter::Sdk(*this)) {
    device::MaxAdEvents events;
    events.loaded = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnLoaded);
    events.load_failed = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnFailed);
    events.display_failed = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnFailedToDisplay);
    events.displayed = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnDisplayed);
    events.clicked = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnClicked);
    events.hidden = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnDismissed);
    events.received_reward = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnReceivedReward);
    events.revenue_paid = max_adapter::OnMain(*this, &MaxRewardedInterstitialScript::OnPaid);
    sdk->Subscribe(device::MaxAdFormat::RewardedInterstitial, std::move(events));
  }
  Load();
}

void MaxRewardedInterstitialScript::Load() {
  if (device::MaxSdk* sdk = max_adapter::Sdk(*this)) sdk->LoadRewardedInterstitialAd(ADID);
}

bool MaxRewardedInterstitialScript::IsLoaded() const {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  return sdk && sdk->IsRewardedInterstitialAdReady(ADID);
}

void MaxRewardedInterstitialScript::Show() {
  if (IsLoaded()) max_adapter::Sdk(*this)->ShowRewardedInterstitialAd(ADID);
}

void MaxRewardedInterstitialScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  _iscallbackreceived = true;
  GetWorld().Log("Rewarded interstitial ad loaded");
  rewardedInterstitialRetryAttempt = 0;
}

void MaxRewardedInterstitialScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  _iscallbackreceived = true;
  ++rewardedInterstitialRetryAttempt;
  GetWorld().Log("Rewarded interstitial ad failed to load with error code: " +
                 std::string(device::MaxErrorCodeName(error.code)));
  Invoke("Load", max_adapter::RetryDelaySeconds(rewardedInterstitialRetryAttempt), [this] { Load(); });
}

void MaxRewardedInterstitialScript::OnFailedToDisplay(const std::string& /*ad_unit*/,
                                                      const device::MaxErrorInfo& error,
                                                      const device::MaxAdInfo& /*info*/) {
  GetWorld().Log("Rewarded interstitial ad failed to display with error code: " +
                 std::string(device::MaxErrorCodeName(error.code)));
  Load();
}

void MaxRewardedInterstitialScript::OnDisplayed(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  GetWorld().Log("Rewarded interstitial ad displayed");
}

void MaxRewardedInterstitialScript::OnClicked(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  GetWorld().Log("Rewarded interstitial ad clicked");
}

void MaxRewardedInterstitialScript::OnDismissed(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  GetWorld().Log("Rewarded interstitial ad dismissed");
  Load();
}

void MaxRewardedInterstitialScript::OnReceivedReward(const std::string& /*ad_unit*/,
                                                     const device::MaxReward& /*reward*/,
                                                     const device::MaxAdInfo& /*info*/) {
  GetWorld().Log("Rewarded interstitial ad received reward");
}

void MaxRewardedInterstitialScript::OnPaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  GetWorld().Log("Rewarded interstitial ad revenue paid");
}
