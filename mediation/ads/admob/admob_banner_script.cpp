#include "mediation/ads/admob/admob_banner_script.h"

#include <cmath>

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/guarded.h"

bool AdmobBannerScript::SimpleBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&AdmobBannerScript::ClearFlags);
}  // namespace

void AdmobBannerScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  Destroy();
  device::AdMobSdk* sdk = admob::Sdk(*this);
  if (!sdk) return;
  AdsManager* ads = admob::Ads();
  const BannerSize size = ads ? ads->SimpleBannerSize : BannerSize::Adaptive;
  const device::AdMobAdSize ad_size =
      size == BannerSize::Simple_320x50 ? device::AdMobAdSize::Banner() : sdk->FullWidthAdaptiveBannerSize();
  _bannerView = sdk->CreateBannerView(ADID, ad_size, device::AdMobAdPosition::Bottom);
  if (!_bannerView) return;
  const engine::Ref<AdmobBannerScript> self(this);
  device::AdMobBannerView::Events events;
  events.loaded = [self] { OnLoaded(self); };
  events.load_failed = [self](const device::AdMobLoadError& error) { OnFailedToLoad(self, error); };
  events.paid = [self](const device::AdMobAdValue& value) { OnPaidEvent(self, value); };
  _bannerView->SetEvents(std::move(events));
  _bannerView->LoadAd();
  // A requested banner stays hidden until it is asked for.
  HideView();
}

void AdmobBannerScript::OnLoaded(const engine::Ref<AdmobBannerScript>& self) {
  admob::HandOver(self, [](AdmobBannerScript& adapter) { adapter.Loaded(); });
}

void AdmobBannerScript::Loaded() {
  Print::Message({std::string(Print::servercallback), "Admob Banner Loaded event received"});
  callbackreceived = true;
  HideOnLoadedCallback();
}

void AdmobBannerScript::HideOnLoadedCallback() {
  if (!_bannerView) return;
  // Even a banner shown before its load finished: the next request shows it.
  SimpleBannerIsShowing = false;
  HideView();
}

void AdmobBannerScript::OnFailedToLoad(const engine::Ref<AdmobBannerScript>& self,
                                       const device::AdMobLoadError& error) {
  admob::HandOver(self, [error](AdmobBannerScript& adapter) { adapter.FailedToLoad(error); });
}

void AdmobBannerScript::FailedToLoad(const device::AdMobLoadError& error) {
  callbackreceived = true;
  // The failed view stays until the retry replaces it.
  ++bannerRetryAttempt;
  Invoke("Load", admob::RetryDelay(bannerRetryAttempt), [this] { Load(); });
  std::vector<std::string> line = {std::string(Print::servercallback), "Admob Banner Low Failed To Load"};
  for (std::string& item : admob::LoadErrorItems(error)) line.push_back(std::move(item));
  Print::Message(line);
}

void AdmobBannerScript::Show(int32_t position) {
  if (admob::ReviewMode() || admob::LowMemory(GetWorld()) || !_bannerView) return;
  if (SimpleBannerIsShowing) {
    Print::Message({std::string(Print::adcall), "Admob Banner is not ready"});
    return;
  }
  engine::Guarded(
      [&] {
        SimpleBannerIsShowing = true;
        AdsManager* ads = admob::Ads();
        if (ads && ads->UseSimpleBannerFixedPosition)
          _bannerView->SetPosition(static_cast<int32_t>(std::trunc(ads->SimpleBannerPosition.x)),
                                   static_cast<int32_t>(std::trunc(ads->SimpleBannerPosition.y)));
        else
          _bannerView->SetPosition(static_cast<device::AdMobAdPosition>(position));
        _bannerView->Show();
        Print::Message({std::string(Print::adcall), "Admob Banner", Print::Text(callbackreceived), "Position",
                        admob::PositionName(position)});
      },
      [&](std::string_view failure) {
        admob::ReportError(GetWorld(), "Error On ShowBanner: " + std::string(failure));
      });
}

void AdmobBannerScript::Hide() {
  if (!_bannerView || !SimpleBannerIsShowing) return;
  SimpleBannerIsShowing = false;
  HideView();
}

void AdmobBannerScript::HideView() {
  engine::Guarded([&] { _bannerView->Hide(); },
                  [&](std::string_view failure) {
                    admob::ReportError(GetWorld(), "Error On HideBanner: " + std::string(failure));
                  });
}

void AdmobBannerScript::Destroy() {
  if (!_bannerView) return;
  SimpleBannerIsShowing = false;
  _bannerView->Destroy();
  _bannerView = nullptr;
}

void AdmobBannerScript::OnPaidEvent(const engine::Ref<AdmobBannerScript>& self, const device::AdMobAdValue& value) {
  admob::HandOver(self, [value](AdmobBannerScript& adapter) { adapter.Paid(value); });
}

void AdmobBannerScript::Paid(const device::AdMobAdValue& value) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->BannerAdmobEvent(value, ADID);
}
