#include "mediation/ads/admob/admob_sqaure_banner_script.h"

#include <cmath>

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/back_off.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "platform/engine/app_statics.h"

bool AdmobSqaureBannerScript::SqaureBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&AdmobSqaureBannerScript::ClearFlags);
}  // namespace

void AdmobSqaureBannerScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  Detroy();
  const auto size = [](device::AdMobSdk&) { return device::AdMobAdSize::MediumRectangle(); };
  // A requested banner stays hidden until it is asked for.
  if (admob::RequestBanner(*this, sqaurebannerView, size, device::AdMobAdPosition::Top)) HideView();
}

void AdmobSqaureBannerScript::OnLoaded(const engine::Ref<AdmobSqaureBannerScript>& self) {
  adapter_kit::HandOver(self, [](AdmobSqaureBannerScript& adapter) {
    Print::Message({std::string(Print::servercallback), "Admob Sqaure Banner Loaded event received"});
    adapter.callbackreceived = true;
    adapter.HideOnLoadedCallBack();
  });
}

void AdmobSqaureBannerScript::HideOnLoadedCallBack() {
  if (!sqaurebannerView) return;
  // As the standard banner does: the next request shows it.
  SqaureBannerIsShowing = false;
  HideView();
}

void AdmobSqaureBannerScript::OnFailedToLoad(const engine::Ref<AdmobSqaureBannerScript>& self,
                                             const device::AdMobLoadError& error) {
  adapter_kit::HandOver(self, [error](AdmobSqaureBannerScript& adapter) {
    adapter.callbackreceived = true;
    // The failed view stays until the retry replaces it.
    adapter_kit::RetryLater(adapter, adapter.sqaurebannerRetryAttempt, [&adapter] { adapter.Load(); });
    Print::Message(admob::LoadFailedLine("Admob Sqaure Banner Low Failed To Load", error));
  });
}

void AdmobSqaureBannerScript::Show(int32_t position) {
  if (AdsManager::InReviewMode() || admob::LowMemory(GetWorld()) || !sqaurebannerView) return;
  if (SqaureBannerIsShowing) {
    Print::Message({std::string(Print::adcall), "Admob Sqaure Banner is not ready"});
    return;
  }
  admob::BannerPlace place{position, std::nullopt};
  AdsManager* ads = AdsManager::Current();
  if (ads && ads->UseSqaureBannerFixPosition)
    place.fixed = {static_cast<int32_t>(std::trunc(ads->SqaureBannerPosition.x)),
                   static_cast<int32_t>(std::trunc(ads->SqaureBannerPosition.y))};
  // The line's value has always been whether a view is held, which it is.
  admob::ShowBanner(GetWorld(), *sqaurebannerView, SqaureBannerIsShowing, place, "Admob Square Banner", true,
                    "Error On ShowSquareBanner: ");
}

void AdmobSqaureBannerScript::Hide() {
  if (!sqaurebannerView || !SqaureBannerIsShowing) return;
  SqaureBannerIsShowing = false;
  HideView();
}

void AdmobSqaureBannerScript::HideView() {
  admob::HideBanner(GetWorld(), *sqaurebannerView, "Error On HideSquareBanner: ");
}

void AdmobSqaureBannerScript::Detroy() {
  if (!sqaurebannerView) return;
  SqaureBannerIsShowing = false;
  sqaurebannerView->Destroy();
  sqaurebannerView = nullptr;
}

void AdmobSqaureBannerScript::OnPaidEvent(const engine::Ref<AdmobSqaureBannerScript>& self,
                                          const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobSqaureBannerScript& adapter) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
      analytics->SqaureBannerAdmobEvent(value, adapter.ADID);
  });
}
