/*
 * Wires MAX's rewarded interstitial events to this component and turns each of them into a log
 * line, with some also driving the next request. HookEvents is the entry point: it subscribes,
 * then asks for the first advert. From there the cycle keeps itself going, since a failed load
 * asks again through RetryLater, and a dismissal or a failed display loads the next advert at
 * once. Show draws on whatever that cycle has ready. The retry count ties OnFailed to OnLoaded,
 * which resets it.
 */
#include "mediation/ads/max/max_rewarded_interstitial_script.h"

#include "mediation/ads/common/back_off.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/max/max_adapter_common.h"

void MaxRewardedInterstitialScript::HookEvents() {
  // Without an SDK nothing is subscribed, yet the Load below still runs.
  if (device::MaxSdk* sdk = max_adapter::Sdk(*this)) {
    device::MaxAdEvents events;
    events.loaded = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnLoaded);
    events.load_failed = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnFailed);
    events.display_failed = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnFailedToDisplay);
    events.displayed = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnDisplayed);
    events.clicked = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnClicked);
    events.hidden = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnDismissed);
    events.received_reward = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnReceivedReward);
    events.revenue_paid = adapter_kit::OnMain(*this, &MaxRewardedInterstitialScript::OnPaid);
    sdk->Subscribe(device::MaxAdFormat::RewardedInterstitial, std::move(events));
  }
  // Comes after Subscribe so that the answer to this first request finds its handlers in place.
  Load();
}

void MaxRewardedInterstitialScript::Load() {
  max_adapter::Load(*this, max_adapter::kRewardedInterstitial, ADID);
}

bool MaxRewardedInterstitialScript::IsLoaded() const {
  return max_adapter::Ready(*this, max_adapter::kRewardedInterstitial, ADID);
}

// A call with no advert ready is dropped: nothing is logged, queued or returned to the caller.
void MaxRewardedInterstitialScript::Show() {
  if (IsLoaded()) max_adapter::Show(*this, max_adapter::kRewardedInterstitial, ADID);
}

void MaxRewardedInterstitialScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  _iscallbackreceived = true;
  GetWorld().Log("Rewarded interstitial ad loaded");
  // Back to zero so that the next failure starts the back-off afresh instead of carrying on from
  // an old streak.
  rewardedInterstitialRetryAttempt = 0;
}

void MaxRewardedInterstitialScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  // A failure counts as an answer too, so IsCallBackReceived turns true whether or not an advert
  // came.
  _iscallbackreceived = true;
  adapter_kit::RetryLater(*this, rewardedInterstitialRetryAttempt, [this] { Load(); });
  GetWorld().Log("Rewarded interstitial ad failed to load with error code: " +
                 std::string(device::MaxErrorCodeName(error.code)));
}

void MaxRewardedInterstitialScript::OnFailedToDisplay(const std::string& /*ad_unit*/,
                                                      const device::MaxErrorInfo& error,
                                                      const device::MaxAdInfo& /*info*/) {
  GetWorld().Log("Rewarded interstitial ad failed to display with error code: " +
                 std::string(device::MaxErrorCodeName(error.code)));
  // Unlike a failed load, this asks again at once and leaves the retry count alone.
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
