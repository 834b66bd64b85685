/*
 * Runs AdMob's medium rectangle banner from request to removal. Load replaces the view and keeps
 * it hidden; the answer, handed to the main thread, hides it again or leads to another Load after
 * a failure. Show and Hide then switch it on and off. The static SqaureBannerIsShowing gates both:
 * a view marked as shown is not shown again, and one not marked is not hidden by Hide.
 */
#include "mediation/ads/admob/admob_sqaure_banner_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "platform/engine/app_statics.h"

bool AdmobSqaureBannerScript::SqaureBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&AdmobSqaureBannerScript::ClearFlags);
// The order is that of BannerTexts: name, not ready, show error, hide error. All four are plain
// strings, so a swapped pair would still compile.
constexpr admob::BannerTexts kTexts{"Admob Square Banner", "Admob Sqaure Banner is not ready",
                                    "Error On ShowSquareBanner: ", "Error On HideSquareBanner: "};
}  // namespace

void AdmobSqaureBannerScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  // This must come before the request, which overwrites sqaurebannerView: the old view would
  // otherwise be let go without its Destroy call.
  Detroy();
  const auto size = [](device::AdMobSdk&) { return device::AdMobAdSize::MediumRectangle(); };
  // A requested banner stays hidden until it is asked for.
  if (admob::RequestBanner(*this, sqaurebannerView, size, device::AdMobAdPosition::Top)) HideView();
}

void AdmobSqaureBannerScript::OnLoaded(const engine::Ref<AdmobSqaureBannerScript>& self) {
  // An empty error stands for success, so both load events can share Answered.
  adapter_kit::HandOver(self, [](AdmobSqaureBannerScript& adapter) { adapter.Answered(std::nullopt); });
}

void AdmobSqaureBannerScript::HideOnLoadedCallBack() {
  // The answer is queued, so Detroy may have emptied the view by now, and HideView dereferences it
  // untested.
  if (!sqaurebannerView) return;
  // As the standard banner does: the next request shows it.
  SqaureBannerIsShowing = false;
  HideView();
}

void AdmobSqaureBannerScript::OnFailedToLoad(const engine::Ref<AdmobSqaureBannerScript>& self, const device::AdMobLoadError& error) {
  adapter_kit::HandOver(self, [error](AdmobSqaureBannerScript& adapter) { adapter.Answered(error); });
}

void AdmobSqaureBannerScript::Answered(const std::optional<device::AdMobLoadError>& error) {
  // The member pointer is called after a load. A failure leads to Load again instead, which
  // destroys the failed view first.
  admob::BannerAnswered(*this, sqaurebannerRetryAttempt, error, "Admob Sqaure Banner Loaded event received", "Admob Sqaure Banner Low Failed To Load", &AdmobSqaureBannerScript::HideOnLoadedCallBack);
}

void AdmobSqaureBannerScript::Show(int32_t position) {
  AdsManager* ads = AdsManager::Current();
  // With the fixed setting on, the manager's SqaureBannerPosition places the view, and `position`
  // is left for the log line.
  const bool fixed = ads && ads->UseSqaureBannerFixPosition;
  // The line's value has always been whether a view is held, which it is
  // whenever the line is written.
  admob::ShowBanner(GetWorld(), sqaurebannerView.get(), SqaureBannerIsShowing, position,
                    fixed ? std::optional(ads->SqaureBannerPosition) : std::nullopt, true, kTexts);
}

void AdmobSqaureBannerScript::Hide() {
  if (!sqaurebannerView || !SqaureBannerIsShowing) return;
  SqaureBannerIsShowing = false;
  HideView();
}

void AdmobSqaureBannerScript::HideView() {
  // The caller must hold a view; each of the three callers makes sure of it first.
  admob::HideBanner(GetWorld(), *sqaurebannerView, kTexts.hide_error);
}

void AdmobSqaureBannerScript::Detroy() { admob::DestroyBanner(sqaurebannerView, SqaureBannerIsShowing); }

void AdmobSqaureBannerScript::OnPaidEvent(const engine::Ref<AdmobSqaureBannerScript>& self,
                                          const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobSqaureBannerScript& adapter) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get())
      analytics->SqaureBannerAdmobEvent(value, adapter.ADID);
  });
}
