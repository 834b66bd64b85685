#include "mediation/ads/admob/admob_app_open_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

void AdmobAppOpenScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  if (request_appOpenAd) {
    request_appOpenAd->Destroy();
    request_appOpenAd = nullptr;
  }
  Print::Message({std::string(Print::adcall), "Admob AppOpen Starting loading appopen ad"});
  device::AdMobSdk* sdk = admob::Sdk(*this);
  if (!sdk) return;
  const engine::Ref<AdmobAppOpenScript> self(this);
  sdk->Load(device::AdMobFormat::AppOpen, ADID,
            [self](std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error) {
              OnLoaded(self, std::move(ad), std::move(error));
            });
}

void AdmobAppOpenScript::OnLoaded(const engine::Ref<AdmobAppOpenScript>& self,
                                  std::shared_ptr<device::AdMobFullScreenAd> ad,
                                  std::optional<device::AdMobLoadError> error) {
  admob::HandOver(self, [ad = std::move(ad), error = std::move(error)](AdmobAppOpenScript& adapter) {
    adapter.Loaded(ad, error);
  });
}

void AdmobAppOpenScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                const std::optional<device::AdMobLoadError>& error) {
  if (error || !ad) {
    ++appopenRetryAttempt;
    Invoke("Load", admob::RetryDelay(appopenRetryAttempt), [this] { Load(); });
    if (!ad) Print::Message({std::string(Print::servercallback), "Admob AppOpen ad is null"});
    if (error) Print::Message({std::string(Print::servercallback), "Admob AppOpen error is not null", error->message});
    return;
  }
  request_appOpenAd = std::move(ad);
  const engine::Ref<AdmobAppOpenScript> self(this);
  device::AdMobFullScreenAd::Events events;
  events.closed = [self] { OnClosedEvent(self); };
  events.failed_to_show = [self](const device::AdMobAdError& e) { OnFailedToOpenEvent(self, e); };
  events.opened = [self] { OnOpennedEvent(self); };
  events.paid = [self](const device::AdMobAdValue& value) { OnPaidEvent(self, value); };
  request_appOpenAd->SetEvents(std::move(events));
  Print::Message({std::string(Print::servercallback), "Admob AppOpen Loaded"});
  loadTime = GetWorld().UtcNow();
}

bool AdmobAppOpenScript::IsAdAvailable() const {
  return request_appOpenAd && (GetWorld().UtcNow() - loadTime) / 3600.0 < kMaxAgeHours;
}

void AdmobAppOpenScript::Show() {
  const bool available = IsAdAvailable();
  if (!available || AdsManager::IsAdShowing) {
    Print::Message({std::string(Print::adcall), "Admob AppOpen not available", "IsAdAvailable",
                    Print::Text(available), "isShowingAd", Print::Text(AdsManager::IsAdShowing)});
    return;
  }
  Print::Message({std::string(Print::adcall), "Admob AppOpen shown"});
  AdsManager::IsAdShowing = true;
  engine::Guarded([&] { request_appOpenAd->Show(); },
                  [&](std::string_view failure) {
                    admob::ReportError(GetWorld(), "Error On ShowOpenAd: " + std::string(failure));
                    // No advert came up, so none will report its end: the
                    // flag is cleared as after a reported failed display.
                    Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
                  });
}

void AdmobAppOpenScript::OnClosedEvent(const engine::Ref<AdmobAppOpenScript>& self) {
  admob::HandOver(self, [](AdmobAppOpenScript& adapter) {
    Print::Message({std::string(Print::servercallback), "Admob AppOpen Closed"});
    adapter.Ended();
  });
}

void AdmobAppOpenScript::OnFailedToOpenEvent(const engine::Ref<AdmobAppOpenScript>& self,
                                             const device::AdMobAdError& error) {
  admob::HandOver(self, [error](AdmobAppOpenScript& adapter) {
    Print::Message({std::string(Print::servercallback), "Admob AppOpen Failed to present the ad", error.message});
    adapter.Ended();
  });
}

void AdmobAppOpenScript::Ended() {
  request_appOpenAd = nullptr;
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
  Load();
}

void AdmobAppOpenScript::OnOpennedEvent(const engine::Ref<AdmobAppOpenScript>& self) {
  admob::HandOver(self, [](AdmobAppOpenScript&) {
    Print::Message({std::string(Print::servercallback), "Admob AppOpen Displayed"});
  });
}

void AdmobAppOpenScript::OnPaidEvent(const engine::Ref<AdmobAppOpenScript>& self, const device::AdMobAdValue& value) {
  admob::HandOver(self, [value](AdmobAppOpenScript& adapter) { adapter.Paid(value); });
}

void AdmobAppOpenScript::Paid(const device::AdMobAdValue& value) {
  Print::Message({std::string(Print::servercallback), "Admob AppOpen Received paid event.", value.currency_code,
                  Print::Text(value.value_micros)});
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->AppOpenAdmobEvent(value, ADID);
}

void AdmobAppOpenScript::DisableAdsShowingBool() { AdsManager::IsAdShowing = false; }
