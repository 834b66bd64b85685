#include "mediation/ads/admob/admob_intersititial_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"

void AdmobIntersititialScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  if (interstitial) {
    interstitial->Destroy();
    interstitial = nullptr;
  }
  device::AdMobSdk* sdk = admob::Sdk(*this);
  if (!sdk) return;
  const engine::Ref<AdmobIntersititialScript> self(this);
  sdk->Load(device::AdMobFormat::Interstitial, ADID,
            [self](std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error) {
              OnLoaded(self, std::move(ad), std::move(error));
            });
}

void AdmobIntersititialScript::OnLoaded(const engine::Ref<AdmobIntersititialScript>& self,
                                        std::shared_ptr<device::AdMobFullScreenAd> ad,
                                        std::optional<device::AdMobLoadError> error) {
  admob::HandOver(self, [ad = std::move(ad), error = std::move(error)](AdmobIntersititialScript& adapter) {
    adapter.Loaded(ad, error);
  });
}

void AdmobIntersititialScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                      const std::optional<device::AdMobLoadError>& error) {
  callbackreceived = true;
  if (!error && ad) {
    interstitial = std::move(ad);
    const engine::Ref<AdmobIntersititialScript> self(this);
    device::AdMobFullScreenAd::Events events;
    events.closed = [self] { OnClosed(self); };
    events.failed_to_show = [self](const device::AdMobAdError& e) { OnOpenedFailed(self, e); };
    events.paid = [self](const device::AdMobAdValue& value) { OnPaidEvent(self, value); };
    interstitial->SetEvents(std::move(events));
    Print::Message({std::string(Print::servercallback), "Admob Interstitial Loaded event received"});
    return;
  }
  // Also when the answer brings neither an advert nor an error.
  ++interstitialRetryAttempt;
  Invoke("Load", admob::RetryDelay(interstitialRetryAttempt), [this] { Load(); });
  std::vector<std::string> line = {std::string(Print::servercallback), "Admob Interstitial Low Failed To Load"};
  for (std::string& item : admob::LoadErrorItems(error)) line.push_back(std::move(item));
  Print::Message(line);
}

void AdmobIntersititialScript::Show() {
  if (admob::ReviewMode() || admob::LowMemory(GetWorld()) || !interstitial) return;
  const bool can_show = interstitial->CanShowAd();
  if (can_show && !AdsManager::IsAdShowing) {
    AdsManager::IsAdShowing = true;
    Print::Message({std::string(Print::adcall), "Admob Intersitial", Print::Text(can_show)});
    interstitial->Show();
  } else {
    Print::Message({std::string(Print::adcall), "Admob Intersitial is not ready"});
  }
}

bool AdmobIntersititialScript::IsLoaded() const { return interstitial && interstitial->CanShowAd(); }

void AdmobIntersititialScript::OnClosed(const engine::Ref<AdmobIntersititialScript>& self) {
  admob::HandOver(self, [](AdmobIntersititialScript& adapter) { adapter.Closed(); });
}

void AdmobIntersititialScript::Closed() {
  Print::Message({std::string(Print::servercallback), "Admob Interstitial Closed event received"});
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
  Load();
}

void AdmobIntersititialScript::OnOpenedFailed(const engine::Ref<AdmobIntersititialScript>& self,
                                              const device::AdMobAdError& error) {
  admob::HandOver(self, [error](AdmobIntersititialScript& adapter) { adapter.OpenedFailed(error); });
}

void AdmobIntersititialScript::OpenedFailed(const device::AdMobAdError& error) {
  Print::Message({std::string(Print::servercallback), "Admob Interstitial Failed To Opened event received",
                  error.message, "Code", Print::Text(int64_t{error.code})});
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
  Load();
}

void AdmobIntersititialScript::OnPaidEvent(const engine::Ref<AdmobIntersititialScript>& self,
                                           const device::AdMobAdValue& value) {
  admob::HandOver(self, [value](AdmobIntersititialScript& adapter) { adapter.Paid(value); });
}

void AdmobIntersititialScript::Paid(const device::AdMobAdValue& value) {
  AnalyticsManager* analytics = AnalyticsManager::Instance.Get();
  if (!analytics) return;
  // The splash instance reports the same way: its advert carries the
  // placement the ads manager set for the start-up advert.
  AdsManager* ads = admob::Ads();
  analytics->InterstitialAdmobEvent(value, ADID, ads ? ads->InterstitialPlacement : std::string());
}

void AdmobIntersititialScript::DisableAdsShowingBool() { AdsManager::IsAdShowing = false; }
