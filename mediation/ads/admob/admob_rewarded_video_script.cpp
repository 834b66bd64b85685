/*
 * Holds one AdMob rewarded video for the ads manager, shows it on request and passes the reward
 * on. SDK reports arrive at the static handlers, which carry a reference to the adapter and hand
 * copies of their arguments to the main thread, where the private methods act on them. Those
 * methods pass each result to lifecycle_, together with its log line. rewardBasedVideo is the
 * state they share: Load empties it, a filled answer sets it, and Show and IsLoaded read it.
 */
#include "mediation/ads/admob/admob_rewarded_video_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/common/reward_grant.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"

using adapter_kit::FullScreenLifecycle;

void AdmobRewardedVideoScript::Load() {
  // Before AdMob has started the call changes nothing, so it must be made again later to get an
  // advert.
  if (!StartupFlags::AdmobIsInitialized) return;
  // From here until a filled answer arrives, IsLoaded is false and Show answers kNotReady.
  admob::Forget(rewardBasedVideo);
  admob::Request(*this, device::AdMobFormat::Rewarded);
}

void AdmobRewardedVideoScript::OnLoaded(const engine::Ref<AdmobRewardedVideoScript>& self,
                                        std::shared_ptr<device::AdMobFullScreenAd> ad,
                                        std::optional<device::AdMobLoadError> error) {
  // Both values are captured by copy or move, because this handler's own parameters may be gone
  // when the queued work runs.
  adapter_kit::HandOver(self, [ad = std::move(ad), error = std::move(error)](AdmobRewardedVideoScript& adapter) {
    adapter.Loaded(ad, error);
  });
}

void AdmobRewardedVideoScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                      const std::optional<device::AdMobLoadError>& error) {
  // Also when the answer brings neither an advert nor an error: there is
  // nothing to show, so it is a failure like any other.
  const bool filled = !error && ad;
  if (filled) {
    rewardBasedVideo = std::move(ad);
    // Close, failed display and payment reach the adapter through these events. The reward does
    // not: it comes through the callback that Show gives the SDK.
    rewardBasedVideo->SetEvents(admob::EventsFor(engine::Ref<AdmobRewardedVideoScript>(this)));
  }
  lifecycle_.LoadAnswered(
      filled,
      filled
          ? FullScreenLifecycle::Line{std::string(Print::servercallback), "Admob Rewarded Video Loaded event received"}
          : admob::LoadFailedLine("Admob Rewarded Video Low FailedToLoad event received with message", error));
}

adapter_kit::ShowAnswer AdmobRewardedVideoScript::Show() {
  // These refusals return before lifecycle_ is involved, so no line is written here. The null test
  // also guards the CanShowAd call below.
  if (AdsManager::InReviewMode() || admob::LowMemory(GetWorld()) || !rewardBasedVideo)
    return adapter_kit::ShowAnswer::kNotReady;
  const bool can_show = rewardBasedVideo->CanShowAd();
  return lifecycle_.Show(can_show, {std::string(Print::adcall), "Admob Rewarded Video", Print::Text(can_show)},
                         {std::string(Print::adcall), "Admob Rewarded Video is not ready"}, [this] {
                           // The reward callback keeps a Ref instead of `this`, since the SDK may
                           // call it after the adapter has gone.
                           const engine::Ref<AdmobRewardedVideoScript> self(this);
                           rewardBasedVideo->Show(
                               [self](const device::AdMobReward& reward) { OnRewarded(self, reward); });
                         });
}

bool AdmobRewardedVideoScript::IsLoaded() const { return rewardBasedVideo && rewardBasedVideo->CanShowAd(); }

void AdmobRewardedVideoScript::OnRewarded(const engine::Ref<AdmobRewardedVideoScript>& self,
                                          const device::AdMobReward& reward) {
  adapter_kit::HandOver(self, [reward](AdmobRewardedVideoScript& adapter) { adapter.Rewarded(reward); });
}

void AdmobRewardedVideoScript::Rewarded(const device::AdMobReward& reward) {
  // Amount and type go into the log line and no further: GiveReward takes neither, so a reward of
  // 1 and one of 10 run the same callback.
  lifecycle_.Rewarded({std::string(Print::servercallback), "Admob Rewarded Video Rewarded event received for ",
                       admob::Number(reward.amount), reward.type},
                      [this] { GiveReward(); });
}

void AdmobRewardedVideoScript::GiveReward() {
  AdsManager* ads = AdsManager::Current();
  if (!ads) return;
  // The countdown starts again, so a timed interstitial does not follow straight after a video the
  // player has just watched.
  ads->ResetAdTimer();
  adapter_kit::GrantReward(GetWorld(), ads->RewardedVideoCallBack, "GiveReward_Admob : ");
}

void AdmobRewardedVideoScript::OnClosed(const engine::Ref<AdmobRewardedVideoScript>& self) {
  adapter_kit::HandOver(self, [](AdmobRewardedVideoScript& adapter) { adapter.Closed(); });
}

void AdmobRewardedVideoScript::OnOpenedFailed(const engine::Ref<AdmobRewardedVideoScript>& self,
                                              const device::AdMobAdError&) {
  // A failed display ends the advert as a close does, with the same line.
  adapter_kit::HandOver(self, [](AdmobRewardedVideoScript& adapter) { adapter.Closed(); });
}

void AdmobRewardedVideoScript::Closed() {
  lifecycle_.Ended({std::string(Print::servercallback), "Admob Rewarded Video Closed event received"});
}

void AdmobRewardedVideoScript::OnPaidEvent(const engine::Ref<AdmobRewardedVideoScript>& self,
                                           const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobRewardedVideoScript& adapter) { adapter.Paid(value); });
}

void AdmobRewardedVideoScript::Paid(const device::AdMobAdValue& value) {
  AnalyticsEvents* analytics = AnalyticsEvents::Current.Get();
  if (!analytics) return;
  AdsManager* ads = AdsManager::Current();
  // The placement is that of the manager's latest accepted video request, read when the payment is
  // handled. Without a manager the event still goes out, with an empty placement.
  analytics->RewardedAdmobEvent(value, ADID, ads ? ads->RewardedVideoPlacement : std::string());
}

void AdmobRewardedVideoScript::DisableAdsShowingBool() { lifecycle_.Release(); }
