/*
 * Ties the network's interstitial events to the shared full-screen lifecycle, which keeps the
 * retry delay, the screen flag and the request for the next advert. Load asks the network, its
 * answer goes to LoadAnswered, Show hands the advert over, and a close or failed display goes to
 * Ended, which calls Load again.
 */
#include "mediation/ads/max/max_intersititial_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"

using adapter_kit::FullScreenLifecycle;
using adapter_kit::OnMain;

void MaxIntersititialScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  device::MaxAdEvents events;
  events.loaded = OnMain(*this, &MaxIntersititialScript::OnLoaded);
  events.load_failed = OnMain(*this, &MaxIntersititialScript::OnFailed);
  events.display_failed = OnMain(*this, &MaxIntersititialScript::OnFailedToDisplay);
  events.hidden = OnMain(*this, &MaxIntersititialScript::OnDismissed);
  events.revenue_paid = OnMain(*this, &MaxIntersititialScript::OnRevenuePaid);
  sdk->Subscribe(device::MaxAdFormat::Interstitial, std::move(events));
}

// Before MAX has started the request is dropped: no failure is counted and no retry is scheduled.
void MaxIntersititialScript::Load() {
  if (StartupFlags::MaxMediationIsInitialized) max_adapter::Load(*this, max_adapter::kInterstitial, ADID);
}

// Asks the network each time instead of keeping a flag, and is false without the SDK.
bool MaxIntersititialScript::IsLoaded() const {
  return max_adapter::Ready(*this, max_adapter::kInterstitial, ADID);
}

// The empty second line means a refusal logs nothing. Under the MAX rules only readiness is tested
// here, so the answer is kHandedOver or kNotReady.
adapter_kit::ShowAnswer MaxIntersititialScript::Show() {
  return lifecycle_.Show(IsLoaded(), {std::string(Print::adcall), "Max Intersitial", Print::Text(true)}, {},
                         [this] { max_adapter::Show(*this, max_adapter::kInterstitial, ADID); });
}

void MaxIntersititialScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  lifecycle_.LoadAnswered(true, {std::string(Print::servercallback), "MAX Interstitial loaded"});
}

// The first failure in a row retries after 2 seconds, the second after 4, and from the sixth on
// after 64. OnLoaded sets the count back to 0.
void MaxIntersititialScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  lifecycle_.LoadAnswered(false, {std::string(Print::servercallback), "MAX Interstitial failed to load with error code",
                                  std::string(device::MaxErrorCodeName(error.code))});
}

// Handled like a close, since Show had already taken the screen: the flag must be released and
// another advert requested.
void MaxIntersititialScript::OnFailedToDisplay(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error,
                                               const device::MaxAdInfo& /*info*/) {
  lifecycle_.Ended({std::string(Print::servercallback), "MAX Interstitial failed to display with error code: ",
                    std::string(device::MaxErrorCodeName(error.code))});
}

void MaxIntersititialScript::OnDismissed(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  lifecycle_.Ended({std::string(Print::servercallback), "MAX Interstitial dismissed"});
}

void MaxIntersititialScript::OnRevenuePaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX Interstitial revenue paid"});
  if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get()) {
    // The placement is read when this event runs, not when the advert was shown, and is empty
    // without an ads manager.
    AdsManager* ads = AdsManager::Current();
    analytics->InterstitialMaxEvent(info, ads ? ads->InterstitialPlacement : std::string());
  }
}

// Releases at once, without the usual second's wait, but still only if no later advert has taken
// the screen.
void MaxIntersititialScript::DisableAdsShowingBool() { lifecycle_.Release(); }
