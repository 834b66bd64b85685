#include "mediation/ads/max/max_intersititial_script.h"

#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"

void MaxIntersititialScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  device::MaxAdEvents events;
  events.loaded = max_adapter::OnMain(*this, &MaxIntersititialScript::OnLoaded);
  events.load_failed = max_adapter::OnMain(*this, &MaxIntersititialScript::OnFailed);
  events.display_failed = max_adapter::OnMain(*this, &MaxIntersititialScript::OnFailedToDisplay);
  events.hidden = max_adapter::OnMain(*this, &MaxIntersititialScript::OnDismissed);
  events.revenue_paid = max_adapter::OnMain(*this, &MaxIntersititialScript::OnRevenuePaid);
  sdk->Subscribe(device::MaxAdFormat::Interstitial, std::move(events));
}

void MaxIntersititialScript::Load() {
  if (!StartupFlags::MaxMediationIsInitialized) return;
  if (device::MaxSdk* sdk = max_adapter::Sdk(*this)) sdk->LoadInterstitial(ADID);
}

bool MaxIntersititialScript::IsLoaded() const {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  return sdk && sdk->IsInterstitialReady(ADID);
}

void MaxIntersititialScript::Show() {
  if (!IsLoaded()) return;
  Print::Message({std::string(Print::adcall), "Max Intersitial", Print::Text(true)});
  AdsManager::IsAdShowing = true;
  max_adapter::Sdk(*this)->ShowInterstitial(ADID);
}

void MaxIntersititialScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  callbackreceived = true;
  Print::Message({std::string(Print::servercallback), "MAX Interstitial loaded"});
  interstitialRetryAttempt = 0;
}

void MaxIntersititialScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  callbackreceived = true;
  ++interstitialRetryAttempt;
  Print::Message({std::string(Print::servercallback), "MAX Interstitial failed to load with error code",
                  std::string(device::MaxErrorCodeName(error.code))});
  Invoke("Load", max_adapter::RetryDelaySeconds(interstitialRetryAttempt), [this] { Load(); });
}

void MaxIntersititialScript::OnFailedToDisplay(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error,
                                               const device::MaxAdInfo& /*info*/) {
  Print::Message({std::string(Print::servercallback), "MAX Interstitial failed to display with error code: ",
                  std::string(device::MaxErrorCodeName(error.code))});
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
  Load();
}

void MaxIntersititialScript::OnDismissed(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  Print::Message({std::string(Print::servercallback), "MAX Interstitial dismissed"});
  Load();
  Invoke("DisableAdsShowingBool", 1.0f, [this] { DisableAdsShowingBool(); });
}

void MaxIntersititialScript::OnRevenuePaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX Interstitial revenue paid"});
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) {
    AdsManager* ads = max_adapter::Ads();
    analytics->InterstitialMaxEvent(info, ads ? ads->InterstitialPlacement : std::string());
  }
}

void MaxIntersititialScript::DisableAdsShowingBool() { AdsManager::IsAdShowing = false; }
