/*
 * Keeps one AdMob banner view and a flag telling whether it has been shown. Loading replaces the
 * view and hides the new one; the answer crosses from a static handler to the main thread and goes
 * to a shared helper, along with the step that hides the view again. Showing, hiding and
 * destroying also go through shared helpers, which work on this adapter's view, flag and texts.
 */
#include "mediation/ads/admob/admob_banner_script.h"

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "platform/engine/app_statics.h"

bool AdmobBannerScript::SimpleBannerIsShowing = false;

namespace {
// The showing flag is static and outlives each adapter, so its reset is registered with the engine
// and not tied to an instance.
const engine::AppStatic kClearFlags(&AdmobBannerScript::ClearFlags);
constexpr admob::BannerTexts kTexts{"Admob Banner", "Admob Banner is not ready",
                                    "Error On ShowBanner: ", "Error On HideBanner: "};
}  // namespace

void AdmobBannerScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  Destroy();
  // Passed as a function because the adaptive size needs the SDK object, which the helper
  // supplies. Without an ads manager, or with a setting other than Simple_320x50, the banner is
  // full width.
  const auto size = [](device::AdMobSdk& sdk) {
    AdsManager* ads = AdsManager::Current();
    return ads && ads->SimpleBannerSize == BannerSize::Simple_320x50 ? device::AdMobAdSize::Banner()
                                                                      : sdk.FullWidthAdaptiveBannerSize();
  };
  // A requested banner stays hidden until it is asked for.
  if (admob::RequestBanner(*this, _bannerView, size, device::AdMobAdPosition::Bottom)) HideView();
}

void AdmobBannerScript::OnLoaded(const engine::Ref<AdmobBannerScript>& self) {
  adapter_kit::HandOver(self, [](AdmobBannerScript& adapter) { adapter.Answered(std::nullopt); });
}

void AdmobBannerScript::HideOnLoadedCallback() {
  // HideView dereferences the view without a test of its own, so a view already gone must stop
  // here.
  if (!_bannerView) return;
  // Even a banner shown before its load finished: the next request shows it.
  SimpleBannerIsShowing = false;
  HideView();
}

void AdmobBannerScript::OnFailedToLoad(const engine::Ref<AdmobBannerScript>& self, const device::AdMobLoadError& error) {
  adapter_kit::HandOver(self, [error](AdmobBannerScript& adapter) { adapter.Answered(error); });
}

void AdmobBannerScript::Answered(const std::optional<device::AdMobLoadError>& error) {
  admob::BannerAnswered(*this, bannerRetryAttempt, error, "Admob Banner Loaded event received", "Admob Banner Low Failed To Load", &AdmobBannerScript::HideOnLoadedCallback);
}

void AdmobBannerScript::Show(int32_t position) {
  AdsManager* ads = AdsManager::Current();
  const bool fixed = ads && ads->UseSimpleBannerFixedPosition;
  // The view goes in as a plain pointer, null before the first Load, with the not-ready text
  // beside it. An empty optional leaves the caller's `position` in force.
  admob::ShowBanner(GetWorld(), _bannerView.get(), SimpleBannerIsShowing, position,
                    fixed ? std::optional(ads->SimpleBannerPosition) : std::nullopt, callbackreceived, kTexts);
}

void AdmobBannerScript::Hide() {
  // A repeated Hide stops here and does not reach the SDK. The flag then falls before the SDK
  // call, so it is down even if hiding raises a failure.
  if (!_bannerView || !SimpleBannerIsShowing) return;
  SimpleBannerIsShowing = false;
  HideView();
}

void AdmobBannerScript::HideView() { admob::HideBanner(GetWorld(), *_bannerView, kTexts.hide_error); }

void AdmobBannerScript::Destroy() { admob::DestroyBanner(_bannerView, SimpleBannerIsShowing); }

void AdmobBannerScript::OnPaidEvent(const engine::Ref<AdmobBannerScript>& self, const device::AdMobAdValue& value) {
  adapter_kit::HandOver(self, [value](AdmobBannerScript& adapter) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get())
      analytics->BannerAdmobEvent(value, adapter.ADID);
  });
}
