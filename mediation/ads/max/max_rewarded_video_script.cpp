/*
 * Connects MAX's rewarded video events to a shared FullScreenLifecycle, which is told of load
 * answers, rewards and endings. HookCallBacks only subscribes, and Load must be called separately
 * once MAX has started. Show hands the lifecycle the readiness and the network call and returns
 * its answer. After the reward event the lifecycle is given GiveReward to run, which pays out
 * through the callback held by the ads manager; payment events skip the lifecycle and go to
 * analytics.
 */
#include "mediation/ads/max/max_rewarded_video_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/common/reward_grant.h"
#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"

using adapter_kit::FullScreenLifecycle;
using adapter_kit::OnMain;

void MaxRewardedVideoScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  // Displayed and clicked are left unset, as nothing here follows them.
  device::MaxAdEvents events;
  events.loaded = OnMain(*this, &MaxRewardedVideoScript::OnLoaded);
  events.load_failed = OnMain(*this, &MaxRewardedVideoScript::OnFailed);
  events.display_failed = OnMain(*this, &MaxRewardedVideoScript::OnAdFailedToDisplay);
  events.hidden = OnMain(*this, &MaxRewardedVideoScript::OnDismissed);
  events.received_reward = OnMain(*this, &MaxRewardedVideoScript::OnReceivedReward);
  events.revenue_paid = OnMain(*this, &MaxRewardedVideoScript::OnPaid);
  sdk->Subscribe(device::MaxAdFormat::Rewarded, std::move(events));
}

void MaxRewardedVideoScript::Load() {
  // A call before MAX has started is dropped, not queued, so the caller has to ask again after
  // start-up.
  if (StartupFlags::MaxMediationIsInitialized) max_adapter::Load(*this, max_adapter::kRewarded, ADID);
}

bool MaxRewardedVideoScript::IsLoaded() const {
  return max_adapter::Ready(*this, max_adapter::kRewarded, ADID);
}

adapter_kit::ShowAnswer MaxRewardedVideoScript::Show() {
  // Readiness is read once here and passed in; the network is called only if the lifecycle runs
  // the lambda.
  return lifecycle_.Show(IsLoaded(), {std::string(Print::adcall), "MAX Rewarded Video is", Print::Text(true)}, {},
                         [this] { max_adapter::Show(*this, max_adapter::kRewarded, ADID); });
}

void MaxRewardedVideoScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  lifecycle_.LoadAnswered(true, {std::string(Print::servercallback), "MAX Rewarded Video loaded"});
}

void MaxRewardedVideoScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  lifecycle_.LoadAnswered(false,
                          {std::string(Print::servercallback), "MAX Rewarded Video failed to load with error code",
                           std::string(device::MaxErrorCodeName(error.code))});
}

void MaxRewardedVideoScript::OnReceivedReward(const std::string& /*ad_unit*/, const device::MaxReward& /*reward*/,
                                              const device::MaxAdInfo& /*info*/) {
  // The flag is released even while the advert is still on screen: the
  // hide, if it ever comes, releases it again.
  lifecycle_.Rewarded({std::string(Print::servercallback), "MAX Rewarded Video received reward"},
                      [this] { GiveReward(); });
}

void MaxRewardedVideoScript::GiveReward() {
  AdsManager* ads = AdsManager::Current();
  // Without an ads manager there is no held callback, so nothing is granted and no timer is reset.
  if (!ads) return;
  ads->ResetAdTimer();
  adapter_kit::GrantReward(GetWorld(), ads->RewardedVideoCallBack, "GiveReward_Max : ", "unknown failure");
}

void MaxRewardedVideoScript::OnDismissed(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  lifecycle_.Ended({std::string(Print::servercallback), "MAX Rewarded Video dismissed"});
}

void MaxRewardedVideoScript::OnAdFailedToDisplay(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error,
                                                 const device::MaxAdInfo& /*info*/) {
  // A failed display is reported through Ended just as a dismissal is; only the log words differ.
  lifecycle_.Ended({std::string(Print::servercallback), "MAX Rewarded Video failed to display with error code",
                    std::string(device::MaxErrorCodeName(error.code))});
}

void MaxRewardedVideoScript::OnPaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX Rewarded Video revenue paid"});
  if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get()) {
    AdsManager* ads = AdsManager::Current();
    // The placement is read when the payment arrives, not when the advert was shown; without an
    // ads manager it is empty.
    analytics->RewardedMaxEvent(info, ads ? ads->RewardedVideoPlacement : std::string());
  }
}

// Releases the showing flag alone, without reporting an end or a load answer.
void MaxRewardedVideoScript::DisableAdsShowingBool() { lifecycle_.Release(); }
