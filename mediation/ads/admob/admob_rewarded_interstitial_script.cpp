#include "mediation/ads/admob/admob_rewarded_interstitial_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/print.h"
#include "platform/engine/guarded.h"

void AdmobRewardedInterstitialScript::Load() {
  // No started test here: the resume advert may be asked for before AdMob
  // reports that it has started, and the request is sent anyway.
  if (rewardedInterstitialAd) {
    rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd = nullptr;
  }
  device::AdMobSdk* sdk = admob::Sdk(*this);
  if (!sdk) return;
  const engine::Ref<AdmobRewardedInterstitialScript> self(this);
  sdk->Load(device::AdMobFormat::RewardedInterstitial, ADID,
            [self](std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error) {
              OnLoaded(self, std::move(ad), std::move(error));
            });
}

void AdmobRewardedInterstitialScript::OnLoaded(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                               std::shared_ptr<device::AdMobFullScreenAd> ad,
                                               std::optional<device::AdMobLoadError> error) {
  admob::HandOver(self, [ad = std::move(ad), error = std::move(error)](AdmobRewardedInterstitialScript& adapter) {
    adapter.Loaded(ad, error);
  });
}

void AdmobRewardedInterstitialScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                             const std::optional<device::AdMobLoadError>& error) {
  callbackreceived = true;
  if (!error && ad) {
    rewardedInterstitialAd = std::move(ad);
    const engine::Ref<AdmobRewardedInterstitialScript> self(this);
    device::AdMobFullScreenAd::Events events;
    events.failed_to_show = [self](const device::AdMobAdError& e) { OnOpenedFailed(self, e); };
    events.closed = [self] { OnClosed(self); };
    events.paid = [self](const device::AdMobAdValue& value) { OnPaidEvent(self, value); };
    rewardedInterstitialAd->SetEvents(std::move(events));
    Print::Message({std::string(Print::servercallback), "Admob Rewarded Interstitial Video Loaded event received"});
    return;
  }
  // Also when the answer brings neither an advert nor an error.
  ++rewardedInterstitialRetryAttempt;
  Invoke("Load", admob::RetryDelay(rewardedInterstitialRetryAttempt), [this] { Load(); });
  std::vector<std::string> line = {std::string(Print::servercallback),
                                   "Admob Rewarded Interstitial FailedToLoad event received with message"};
  for (std::string& item : admob::LoadErrorItems(error)) line.push_back(std::move(item));
  Print::Message(line);
}

void AdmobRewardedInterstitialScript::Show() {
  if (!rewardedInterstitialAd) return;
  const bool can_show = rewardedInterstitialAd->CanShowAd();
  if (!can_show || AdsManager::IsAdShowing) return;
  AdsManager::IsAdShowing = true;
  Print::Message({std::string(Print::adcall), "Admob rewarded interstitial", Print::Text(can_show)});
  const engine::Ref<AdmobRewardedInterstitialScript> self(this);
  rewardedInterstitialAd->Show([self](const device::AdMobReward& reward) { OnRewarded(self, reward); });
}

bool AdmobRewardedInterstitialScript::IsLoaded() const {
  return rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd();
}

void AdmobRewardedInterstitialScript::OnRewarded(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                                 const device::AdMobReward& reward) {
  admob::HandOver(self, [reward](AdmobRewardedInterstitialScript& adapter) { adapter.Rewarded(reward); });
}

void AdmobRewardedInterstitialScript::Rewarded(const device::AdMobReward& reward) {
  Print::Message({std::string(Print::servercallback), "Admob Rewarded Interstitial Rewarded event received for ",
                  admob::Number(reward.amount), reward.type});
  Invoke("GiveReward", 0.5f, [this] { GiveReward(); });
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
}

void AdmobRewardedInterstitialScript::GiveReward() {
  AdsManager* ads = admob::Ads();
  if (!ads) return;
  ads->ResetAdTimer();
  try {
    ads->RewardedIntersititialCallBack.Invoke();
    ads->RewardedIntersititialCallBack.RemoveAllListeners();
  } catch (const std::exception& e) {
    ads->RewardedIntersititialCallBack.RemoveAllListeners();
    admob::ReportError(GetWorld(), std::string("GiveRewardInterstitial_Admob : ") + e.what());
  } catch (...) {
    ads->RewardedIntersititialCallBack.RemoveAllListeners();
    admob::ReportError(GetWorld(), std::string("GiveRewardInterstitial_Admob : ") + std::string(engine::kUnknownFailure));
  }
}

void AdmobRewardedInterstitialScript::OnClosed(const engine::Ref<AdmobRewardedInterstitialScript>& self) {
  admob::HandOver(self, [](AdmobRewardedInterstitialScript& adapter) {
    adapter.Ended("Admob Rewarded Interstitial Closed event received");
  });
}

void AdmobRewardedInterstitialScript::OnOpenedFailed(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                                     const device::AdMobAdError&) {
  admob::HandOver(self, [](AdmobRewardedInterstitialScript& adapter) {
    adapter.Ended("Admob Rewarded Interstitial Open Failed event received");
  });
}

// A close and a failed display end the advert the same way, each with its
// own line.
void AdmobRewardedInterstitialScript::Ended(const char* line) {
  Load();
  Print::Message({std::string(Print::servercallback), line});
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
}

void AdmobRewardedInterstitialScript::OnPaidEvent(const engine::Ref<AdmobRewardedInterstitialScript>& self,
                                                  const device::AdMobAdValue& value) {
  admob::HandOver(self, [value](AdmobRewardedInterstitialScript& adapter) { adapter.Paid(value); });
}

void AdmobRewardedInterstitialScript::Paid(const device::AdMobAdValue& value) {
  AnalyticsManager* analytics = AnalyticsManager::Instance.Get();
  if (!analytics) return;
  AdsManager* ads = admob::Ads();
  analytics->RewardedInterstitialAdmobEvent(value, ADID, ads ? ads->RewardedIntersititialPlacement : std::string());
}

void AdmobRewardedInterstitialScript::DisableAdsShowingBool() { AdsManager::IsAdShowing = false; }
