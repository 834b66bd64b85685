#include "mediation/ads/admob/admob_banner_script.h"

#include <cmath>

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/back_off.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "platform/engine/app_statics.h"

bool AdmobBannerScript::SimpleBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&AdmobBannerScript::ClearFlags);
}  // namespace

void AdmobBannerScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  Destroy();
  const auto size = [](device::AdMobSdk& sdk) {
    AdsManager* ads = AdsManager::Current();
    return ads && ads->SimpleBannerSize == BannerSize::Simple_320x50 ? device::AdMobAdSize::Banner()
                                                                      : sdk.FullWidthAdaptiveBannerSize();
  };
  // A requested banner stays hidden until it is asked for.
  if (admob::RequestBanner(*this, _bannerView, size, device::AdMobAdPosition::Bottom)) HideView();
}

void AdmobBannerScript::OnLoaded(const engine::Ref<AdmobBannerScript>& self) {
  adapter_kit::HandOver(self, [](AdmobBannerScript& adapter) {
    Print::Message({std::string(Print::servercallback), "Admob Banner Loaded event received"});
    adapter.callbackreceived = true;
    adapter.HideOnLoadedCallback();
  });
}

void AdmobBannerScript::HideOnLoadedCallback() {
  if (!_bannerView) return;
  // Even a banner shown before its load finished: the next request shows it.
  SimpleBannerIsShowing = false;
  HideView();
}

void AdmobBannerScript::OnFailedToLoad(const engine::Ref<AdmobBannerScript>& self,
                                       const device::AdMobLoadError& error) {
  adapter_kit::HandOver(self, [error](AdmobBannerScript& adapter) {
    adapter.callbackreceived = true;
    // The failed view stays until the retry replaces it.
    adapter_kit::RetryLater(adapter, adapter.bannerRetryAttempt, [&adapter] { adapter.Load(); });
    Print::Message(admob::LoadFailedLine("Admob Banner Low Failed To Load", error));
  });
}

void AdmobBannerScript::Show(int32_t position) {
  if (AdsManager::InReviewMode() || admob::LowMemory(GetWorld()) || !_bannerView) return;
  if (SimpleBannerIsShowing) {
    Print::Message({std::string(Print::adcall), "Admob Banner is not ready"});
    return;
  }
  admob::BannerPlace place{position, std::nullopt};
  AdsManager* ads = AdsManager::Current();
  if (ads && ads->UseSimpleBannerFixedPosition)
    place.fixed = {static_cast<int32_t>(std::trunc(ads->SimpleBannerPosition.x)),
                   static_cast<int32_t>(std::trunc(ads->SimpleBannerPosition.y))};
  admob::ShowBanner(GetWorld(), *_bannerView, SimpleBannerIsShowing, place, "Admob Banner", callbackreceived,
                    "Error On ShowBanner: ");
}

void AdmobBannerScript::Hide() {
  if (!_bannerView || !SimpleBannerIsShowing) return;
  SimpleBannerIsShowing = false;
  HideView();
}

void AdmobBannerScript::HideView() { admob::HideBanner(GetWorld(), *_bannerView, "Error On HideBanner: "); }

void AdmobBannerScript::Destroy() {
  if (!_bannerView) return;
  SimpleBannerIsShowing = false;
  _bannerView->Destroy();
  _bannerView = nullptr;
}

void AdmobBannerScript::OnPaidEvent(const engine::Ref<AdmobBannerScript>& self, const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobBannerScript& adapter) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->BannerAdmobEvent(value, adapter.ADID);
  });
}
