/*
 * Runs one AdMob interstitial from request to replacement. The SDK's answer and later events
 * arrive in static handlers, cross to the main thread and, apart from the paid event, end in the
 * lifecycle object, which is given the retry counter, the callback flag and Load. A show passes
 * this adapter's own refusals first, then the SDK's readiness, then the lifecycle.
 */
#include "mediation/ads/admob/admob_intersititial_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"

using adapter_kit::FullScreenLifecycle;

void AdmobIntersititialScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  // Nothing is dropped before AdMob has started: an early call returns above and keeps what is
  // held.
  admob::Forget(interstitial);
  admob::Request(*this, device::AdMobFormat::Interstitial);
}

void AdmobIntersititialScript::OnLoaded(const engine::Ref<AdmobIntersititialScript>& self,
                                        std::shared_ptr<device::AdMobFullScreenAd> ad,
                                        std::optional<device::AdMobLoadError> error) {
  adapter_kit::HandOver(self, [ad = std::move(ad), error = std::move(error)](AdmobIntersititialScript& adapter) {
    // The captures are const in a lambda that is not mutable, so Loaded receives its own shared
    // copy of the advert and can move from that.
    adapter.Loaded(ad, error);
  });
}

void AdmobIntersititialScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                      const std::optional<device::AdMobLoadError>& error) {
  // Also when the answer brings neither an advert nor an error.
  const bool filled = !error && ad;
  if (filled) {
    interstitial = std::move(ad);
    interstitial->SetEvents(admob::EventsFor(engine::Ref<AdmobIntersititialScript>(this)));
  }
  // `error` can be empty on the failed path too, so the optional itself is passed on, not its
  // message.
  lifecycle_.LoadAnswered(filled, filled ? FullScreenLifecycle::Line{std::string(Print::servercallback),
                                                                     "Admob Interstitial Loaded event received"}
                                         : admob::LoadFailedLine("Admob Interstitial Low Failed To Load", error));
}

adapter_kit::ShowAnswer AdmobIntersititialScript::Show() {
  // These refusals end before the lifecycle is asked, so its not-ready line is not used for them.
  // The null test also guards the CanShowAd call below.
  if (AdsManager::InReviewMode() || admob::LowMemory(GetWorld()) || !interstitial)
    return adapter_kit::ShowAnswer::kNotReady;
  // Asked once, so the value that decides and the value printed agree.
  const bool can_show = interstitial->CanShowAd();
  return lifecycle_.Show(can_show, {std::string(Print::adcall), "Admob Intersitial", Print::Text(can_show)},
                         {std::string(Print::adcall), "Admob Intersitial is not ready"},
                         [this] { interstitial->Show(); });
}

// Stricter than holding an advert: one the SDK will not show counts as not loaded, though it stays
// held.
bool AdmobIntersititialScript::IsLoaded() const { return interstitial && interstitial->CanShowAd(); }

void AdmobIntersititialScript::OnClosed(const engine::Ref<AdmobIntersititialScript>& self) {
  adapter_kit::HandOver(self, [](AdmobIntersititialScript& adapter) { adapter.Closed(); });
}

// `interstitial` is left set here; it is the next Load that drops it, through Forget.
void AdmobIntersititialScript::Closed() {
  lifecycle_.Ended({std::string(Print::servercallback), "Admob Interstitial Closed event received"});
}

void AdmobIntersititialScript::OnOpenedFailed(const engine::Ref<AdmobIntersititialScript>& self,
                                              const device::AdMobAdError& error) {
  adapter_kit::HandOver(self, [error](AdmobIntersititialScript& adapter) { adapter.OpenedFailed(error); });
}

void AdmobIntersititialScript::OpenedFailed(const device::AdMobAdError& error) {
  // Ends the advert as a close does, with only the line differing. The braces widen the code and
  // would reject a narrowing conversion at compile time.
  lifecycle_.Ended({std::string(Print::servercallback), "Admob Interstitial Failed To Opened event received",
                    error.message, "Code", Print::Text(int64_t{error.code})});
}

void AdmobIntersititialScript::OnPaidEvent(const engine::Ref<AdmobIntersititialScript>& self,
                                           const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobIntersititialScript& adapter) { adapter.Paid(value); });
}

void AdmobIntersititialScript::Paid(const device::AdMobAdValue& value) {
  AnalyticsEvents* analytics = AnalyticsEvents::Current.Get();
  if (!analytics) return;
  // The splash instance reports the same way: its advert carries the
  // placement the ads manager set for the start-up advert.
  AdsManager* ads = AdsManager::Current();
  // Without an ads manager the event still goes out, with an empty placement; only missing
  // analytics drops it. The placement is read when the event is handled, not when the advert was
  // shown.
  analytics->InterstitialAdmobEvent(value, ADID, ads ? ads->InterstitialPlacement : std::string());
}

void AdmobIntersititialScript::DisableAdsShowingBool() { lifecycle_.Release(); }
