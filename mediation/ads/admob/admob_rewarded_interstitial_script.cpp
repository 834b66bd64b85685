/*
 * Carries AdMob's rewarded interstitial from request to reward and replacement. Static handlers
 * take the SDK's events to the main thread, where the load's answer, the reward and the end of the
 * display are reported to the lifecycle object. The reward comes through a callback given at show
 * time, apart from the close event, and GiveReward pays it out through the callback the ads
 * manager holds. Revenue goes to analytics with the ad unit and the placement.
 */
#include "mediation/ads/admob/admob_rewarded_interstitial_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/common/reward_grant.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"

using adapter_kit::FullScreenLifecycle;

void AdmobRewardedInterstitialScript::Load() {
  // No started test here: the resume advert may be asked for before AdMob
  // reports that it has started, and the request is sent anyway.
  admob::Forget(rewardedInterstitialAd);
  // The old advert has been given up by now, whatever becomes of this request, so there is nothing
  // to show until a fill arrives.
  admob::Request(*this, device::AdMobFormat::RewardedInterstitial);
}

void AdmobRewardedInterstitialScript::OnLoaded(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                               std::shared_ptr<device::AdMobFullScreenAd> ad,
                                               std::optional<device::AdMobLoadError> error) {
  // Both values move into the closure, and the shared pointer keeps the advert alive until Loaded
  // has taken its copy.
  adapter_kit::HandOver(self,
                        [ad = std::move(ad), error = std::move(error)](AdmobRewardedInterstitialScript& adapter) {
                          adapter.Loaded(ad, error);
                        });
}

void AdmobRewardedInterstitialScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                             const std::optional<device::AdMobLoadError>& error) {
  // Also when the answer brings neither an advert nor an error.
  const bool filled = !error && ad;
  // Each fill brings its own advert object, so the events are attached anew, and before the
  // lifecycle hears of the load.
  if (filled) {
    rewardedInterstitialAd = std::move(ad);
    rewardedInterstitialAd->SetEvents(admob::EventsFor(engine::Ref<AdmobRewardedInterstitialScript>(this)));
  }
  // Fills and failures share this one call, so each answer reaches the lifecycle once. The failed
  // line is built from the optional error, which is empty when the answer brought nothing.
  lifecycle_.LoadAnswered(
      filled,
      filled ? FullScreenLifecycle::Line{std::string(Print::servercallback),
                                         "Admob Rewarded Interstitial Video Loaded event received"}
             : admob::LoadFailedLine("Admob Rewarded Interstitial FailedToLoad event received with message", error));
}

adapter_kit::ShowAnswer AdmobRewardedInterstitialScript::Show() {
  // Answered before the lifecycle is asked, because CanShowAd below needs an object.
  if (!rewardedInterstitialAd) return adapter_kit::ShowAnswer::kNotReady;
  const bool can_show = rewardedInterstitialAd->CanShowAd();
  // Refused without a line.
  return lifecycle_.Show(can_show,
                         {std::string(Print::adcall), "Admob rewarded interstitial", Print::Text(can_show)}, {},
                         [this] {
                           // The reward comes after Show has returned, perhaps once the adapter
                           // has gone, so the callback holds a reference and not `this`.
                           const engine::Ref<AdmobRewardedInterstitialScript> self(this);
                           rewardedInterstitialAd->Show(
                               [self](const device::AdMobReward& reward) { OnRewarded(self, reward); });
                         });
}

bool AdmobRewardedInterstitialScript::IsLoaded() const {
  // A held advert that the SDK will not show counts as not loaded.
  return rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd();
}

void AdmobRewardedInterstitialScript::OnRewarded(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                                 const device::AdMobReward& reward) {
  // The reward is copied, since the SDK's reference need not outlive this call.
  adapter_kit::HandOver(self, [reward](AdmobRewardedInterstitialScript& adapter) { adapter.Rewarded(reward); });
}

void AdmobRewardedInterstitialScript::Rewarded(const device::AdMobReward& reward) {
  // The amount and type go only into the line; what is granted does not depend on them here.
  // GiveReward is passed as a step, not called, which leaves its timing to the lifecycle.
  lifecycle_.Rewarded({std::string(Print::servercallback), "Admob Rewarded Interstitial Rewarded event received for ",
                       admob::Number(reward.amount), reward.type},
                      [this] { GiveReward(); });
}

void AdmobRewardedInterstitialScript::GiveReward() {
  AdsManager* ads = AdsManager::Current();
  // The callback to pay out lives on the ads manager, so without one the step ends with no grant.
  if (!ads) return;
  // Reset ahead of the grant, so whatever the reward callback does, it runs with the timer already
  // reset.
  ads->ResetAdTimer();
  adapter_kit::GrantReward(GetWorld(), ads->RewardedIntersititialCallBack, "GiveRewardInterstitial_Admob : ");
}

// A close and a failed display end the advert the same way, each with its
// own line.
void AdmobRewardedInterstitialScript::OnClosed(const engine::Ref<AdmobRewardedInterstitialScript>& self) {
  // The advert pointer stays set after the close; the next Load drops it.
  adapter_kit::HandOver(self, [](AdmobRewardedInterstitialScript& adapter) {
    adapter.lifecycle_.Ended({std::string(Print::servercallback), "Admob Rewarded Interstitial Closed event received"});
  });
}

void AdmobRewardedInterstitialScript::OnOpenedFailed(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                                     const device::AdMobAdError&) {
  // The SDK's error is left out: neither its message nor its code reaches the line, unlike the
  // plain interstitial's.
  adapter_kit::HandOver(self, [](AdmobRewardedInterstitialScript& adapter) {
    adapter.lifecycle_.Ended(
        {std::string(Print::servercallback), "Admob Rewarded Interstitial Open Failed event received"});
  });
}

void AdmobRewardedInterstitialScript::OnPaidEvent(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                                  const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobRewardedInterstitialScript& adapter) { adapter.Paid(value); });
}

void AdmobRewardedInterstitialScript::Paid(const device::AdMobAdValue& value) {
  AnalyticsEvents* analytics = AnalyticsEvents::Current.Get();
  // Without analytics the event is dropped and nothing is printed in its place.
  if (!analytics) return;
  AdsManager* ads = AdsManager::Current();
  // The placement is the ads manager's value at the time the event is handled, and empty when
  // there is no ads manager.
  analytics->RewardedInterstitialAdmobEvent(value, ADID, ads ? ads->RewardedIntersititialPlacement : std::string());
}

void AdmobRewardedInterstitialScript::DisableAdsShowingBool() { lifecycle_.Release(); }
