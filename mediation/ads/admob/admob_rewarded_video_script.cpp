#include "mediation/ads/admob/admob_rewarded_video_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/guarded.h"

void AdmobRewardedVideoScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  if (rewardBasedVideo) {
    rewardBasedVideo->Destroy();
    rewardBasedVideo = nullptr;
  }
  device::AdMobSdk* sdk = admob::Sdk(*this);
  if (!sdk) return;
  const engine::Ref<AdmobRewardedVideoScript> self(this);
  sdk->Load(device::AdMobFormat::Rewarded, ADID,
            [self](std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error) {
              OnLoaded(self, std::move(ad), std::move(error));
            });
}

void AdmobRewardedVideoScript::OnLoaded(const engine::Ref<AdmobRewardedVideoScript>& self,
                                        std::shared_ptr<device::AdMobFullScreenAd> ad,
                                        std::optional<device::AdMobLoadError> error) {
  admob::HandOver(self, [ad = std::move(ad), error = std::move(error)](AdmobRewardedVideoScript& adapter) {
    adapter.Loaded(ad, error);
  });
}

void AdmobRewardedVideoScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                      const std::optional<device::AdMobLoadError>& error) {
  callbackreceived = true;
  if (!error && ad) {
    rewardBasedVideo = std::move(ad);
    const engine::Ref<AdmobRewardedVideoScript> self(this);
    device::AdMobFullScreenAd::Events events;
    events.failed_to_show = [self](const device::AdMobAdError& e) { OnOpenedFailed(self, e); };
    events.closed = [self] { OnClosed(self); };
    events.paid = [self](const device::AdMobAdValue& value) { OnPaidEvent(self, value); };
    rewardBasedVideo->SetEvents(std::move(events));
    Print::Message({std::string(Print::servercallback), "Admob Rewarded Video Loaded event received"});
    return;
  }
  // Also when the answer brings neither an advert nor an error: there is
  // nothing to show, so it is a failure like any other.
  ++rewardedRetryAttempt;
  Invoke("Load", admob::RetryDelay(rewardedRetryAttempt), [this] { Load(); });
  std::vector<std::string> line = {std::string(Print::servercallback),
                                   "Admob Rewarded Video Low FailedToLoad event received with message"};
  for (std::string& item : admob::LoadErrorItems(error)) line.push_back(std::move(item));
  Print::Message(line);
}

void AdmobRewardedVideoScript::Show() {
  if (admob::ReviewMode() || admob::LowMemory(GetWorld()) || !rewardBasedVideo) return;
  const bool can_show = rewardBasedVideo->CanShowAd();
  if (can_show && !AdsManager::IsAdShowing) {
    AdsManager::IsAdShowing = true;
    Print::Message({std::string(Print::adcall), "Admob Rewarded Video", Print::Text(can_show)});
    const engine::Ref<AdmobRewardedVideoScript> self(this);
    rewardBasedVideo->Show([self](const device::AdMobReward& reward) { OnRewarded(self, reward); });
  } else {
    Print::Message({std::string(Print::adcall), "Admob Rewarded Video is not ready"});
  }
}

bool AdmobRewardedVideoScript::IsLoaded() const { return rewardBasedVideo && rewardBasedVideo->CanShowAd(); }

void AdmobRewardedVideoScript::OnRewarded(const engine::Ref<AdmobRewardedVideoScript>& self,
                                          const device::AdMobReward& reward) {
  admob::HandOver(self, [reward](AdmobRewardedVideoScript& adapter) { adapter.Rewarded(reward); });
}

void AdmobRewardedVideoScript::Rewarded(const device::AdMobReward& reward) {
  Print::Message({std::string(Print::servercallback), "Admob Rewarded Video Rewarded event received for ",
                  admob::Number(reward.amount), reward.type});
  // The flag is cleared a second after the reward even while the advert is
  // still on screen: the close may never come.
  Invoke("GiveReward", 0.5f, [this] { GiveReward(); });
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
}

void AdmobRewardedVideoScript::GiveReward() {
  AdsManager* ads = admob::Ads();
  if (!ads) return;
  ads->ResetAdTimer();
  try {
    // A callback whose owner has gone is skipped by the event; clearing
    // afterwards makes a second reward event for the same advert find none.
    ads->RewardedVideoCallBack.Invoke();
    ads->RewardedVideoCallBack.RemoveAllListeners();
  } catch (const std::exception& e) {
    ads->RewardedVideoCallBack.RemoveAllListeners();
    admob::ReportError(GetWorld(), std::string("GiveReward_Admob : ") + e.what());
  } catch (...) {
    ads->RewardedVideoCallBack.RemoveAllListeners();
    admob::ReportError(GetWorld(), std::string("GiveReward_Admob : ") + std::string(engine::kUnknownFailure));
  }
}

void AdmobRewardedVideoScript::OnClosed(const engine::Ref<AdmobRewardedVideoScript>& self) {
  admob::HandOver(self, [](AdmobRewardedVideoScript& adapter) { adapter.Closed(); });
}

void AdmobRewardedVideoScript::OnOpenedFailed(const engine::Ref<AdmobRewardedVideoScript>& self,
                                              const device::AdMobAdError&) {
  // A failed display ends the advert as a close does, with the same line.
  admob::HandOver(self, [](AdmobRewardedVideoScript& adapter) { adapter.Closed(); });
}

void AdmobRewardedVideoScript::Closed() {
  Load();
  Print::Message({std::string(Print::servercallback), "Admob Rewarded Video Closed event received"});
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
}

void AdmobRewardedVideoScript::OnPaidEvent(const engine::Ref<AdmobRewardedVideoScript>& self,
                                           const device::AdMobAdValue& value) {
  admob::HandOver(self, [value](AdmobRewardedVideoScript& adapter) { adapter.Paid(value); });
}

void AdmobRewardedVideoScript::Paid(const device::AdMobAdValue& value) {
  AnalyticsManager* analytics = AnalyticsManager::Instance.Get();
  if (!analytics) return;
  AdsManager* ads = admob::Ads();
  analytics->RewardedAdmobEvent(value, ADID, ads ? ads->RewardedVideoPlacement : std::string());
}

void AdmobRewardedVideoScript::DisableAdsShowingBool() { AdsManager::IsAdShowing = false; }
