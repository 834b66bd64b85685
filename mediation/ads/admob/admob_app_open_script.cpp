/*
 * Keeps one AdMob app-open advert through request, display and replacement. Network events enter
 * through static handlers that hand their work to the main thread, where the held advert, its load
 * time and the lifecycle object are changed. A filled load attaches the events and stamps the
 * time; a show measures the advert's age against that stamp. A close or a failed display drops the
 * advert and reports the end to the lifecycle, which was given Load as its way to ask again.
 */
#include "mediation/ads/admob/admob_app_open_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/failure_report.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

using adapter_kit::FullScreenLifecycle;

void AdmobAppOpenScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  // Reached only once AdMob has started, so an early call leaves a held advert as it is.
  admob::Forget(request_appOpenAd);
  Print::Message({std::string(Print::adcall), "Admob AppOpen Starting loading appopen ad"});
  admob::Request(*this, device::AdMobFormat::AppOpen);
}

void AdmobAppOpenScript::OnLoaded(const engine::Ref<AdmobAppOpenScript>& self,
                                  std::shared_ptr<device::AdMobFullScreenAd> ad,
                                  std::optional<device::AdMobLoadError> error) {
  // The closure owns the advert and the error, so both outlast this call if the work runs later.
  adapter_kit::HandOver(self, [ad = std::move(ad), error = std::move(error)](AdmobAppOpenScript& adapter) {
    adapter.Loaded(ad, error);
  });
}

void AdmobAppOpenScript::Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad,
                                const std::optional<device::AdMobLoadError>& error) {
  // A fill needs an advert and no error. The two messages are tested separately: an answer with
  // neither prints the null line alone, one with an error and no advert prints both.
  if (error || !ad) {
    lifecycle_.LoadAnswered(false, {});
    if (!ad) Print::Message({std::string(Print::servercallback), "Admob AppOpen ad is null"});
    if (error) Print::Message({std::string(Print::servercallback), "Admob AppOpen error is not null", error->message});
    return;
  }
  request_appOpenAd = std::move(ad);
  // The events hold this engine reference instead of `this`, because the SDK may raise them after
  // the component has gone.
  const engine::Ref<AdmobAppOpenScript> self(this);
  device::AdMobFullScreenAd::Events events;
  events.closed = [self] { OnClosedEvent(self); };
  events.failed_to_show = [self](const device::AdMobAdError& e) { OnFailedToOpenEvent(self, e); };
  events.opened = [self] { OnOpennedEvent(self); };
  events.paid = [self](const device::AdMobAdValue& value) { OnPaidEvent(self, value); };
  request_appOpenAd->SetEvents(std::move(events));
  lifecycle_.LoadAnswered(true, {std::string(Print::servercallback), "Admob AppOpen Loaded"});
  // Stamped only on a fill, so the age IsAdAvailable measures is that of the advert just stored.
  loadTime = GetWorld().UtcNow();
}

bool AdmobAppOpenScript::IsAdAvailable() const {
  // Seconds become hours before the comparison: 14,399 s is just under 4.0 and passes, 14,400 s is
  // exactly 4.0 and does not. With no advert the stamp is not read.
  return request_appOpenAd && (GetWorld().UtcNow() - loadTime) / 3600.0 < kMaxAgeHours;
}

adapter_kit::ShowAnswer AdmobAppOpenScript::Show() {
  const bool available = IsAdAvailable();
  // Only fills in the refusal's line; nothing in this method tests it before the lifecycle is
  // asked.
  const bool showing = AdsManager::IsAdShowing;
  bool raised = false;
  const adapter_kit::ShowAnswer answer =
      lifecycle_.Show(available, {std::string(Print::adcall), "Admob AppOpen shown"},
                      {std::string(Print::adcall), "Admob AppOpen not available", "IsAdAvailable",
                       Print::Text(available), "isShowingAd", Print::Text(showing)},
                      [this, &raised] {
                        // The failure is caught inside the display step, so the lifecycle does not
                        // see it and its answer cannot tell of it. `raised` carries it out and is
                        // tested before that answer is used.
                        engine::Guarded([&] { request_appOpenAd->Show(); },
                                        [&](std::string_view failure) {
                                          raised = true;
                                          mediation::ReportFailure(GetWorld(),
                                                                   "Error On ShowOpenAd: " + std::string(failure));
                                          // No advert came up, so none will report its end:
                                          // the flag is cleared as after a reported failed
                                          // display.
                                          lifecycle_.ReleaseLater();
                                        });
                      });
  if (raised) return adapter_kit::ShowAnswer::kRaised;
  // Held, but not available: too old to show.
  if (answer == adapter_kit::ShowAnswer::kNotReady && request_appOpenAd) return adapter_kit::ShowAnswer::kExpired;
  return answer;
}

void AdmobAppOpenScript::OnClosedEvent(const engine::Ref<AdmobAppOpenScript>& self) {
  adapter_kit::HandOver(self, [](AdmobAppOpenScript& adapter) {
    adapter.Ended({std::string(Print::servercallback), "Admob AppOpen Closed"});
  });
}

void AdmobAppOpenScript::OnFailedToOpenEvent(const engine::Ref<AdmobAppOpenScript>& self,
                                             const device::AdMobAdError& error) {
  // The error is copied because the reference need not stay valid once this handler returns.
  adapter_kit::HandOver(self, [error](AdmobAppOpenScript& adapter) {
    adapter.Ended({std::string(Print::servercallback), "Admob AppOpen Failed to present the ad", error.message});
  });
}

void AdmobAppOpenScript::Ended(const FullScreenLifecycle::Line& line) {
  // Forgotten, not destroyed: the next Load has nothing to destroy.
  request_appOpenAd = nullptr;
  // Must follow the clearing above: the lifecycle asks again through Load, and a Load that still
  // found the old advert would destroy it while its last events may be due.
  lifecycle_.Ended(line);
}

void AdmobAppOpenScript::OnOpennedEvent(const engine::Ref<AdmobAppOpenScript>& self) {
  adapter_kit::HandOver(self, [](AdmobAppOpenScript&) {
    Print::Message({std::string(Print::servercallback), "Admob AppOpen Displayed"});
  });
}

void AdmobAppOpenScript::OnPaidEvent(const engine::Ref<AdmobAppOpenScript>& self, const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobAppOpenScript& adapter) { adapter.Paid(value); });
}

void AdmobAppOpenScript::Paid(const device::AdMobAdValue& value) {
  // The amount is in millionths of the currency unit: 2,500 is 0.0025. The line is printed even
  // when there is no analytics object to take the event.
  Print::Message({std::string(Print::servercallback), "Admob AppOpen Received paid event.", value.currency_code,
                  Print::Text(value.value_micros)});
  if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get()) analytics->AppOpenAdmobEvent(value, ADID);
}

void AdmobAppOpenScript::DisableAdsShowingBool() { lifecycle_.Release(); }
