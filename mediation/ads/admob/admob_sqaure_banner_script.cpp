#include "mediation/ads/admob/admob_sqaure_banner_script.h"

#include <cmath>

#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/guarded.h"

bool AdmobSqaureBannerScript::SqaureBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&AdmobSqaureBannerScript::ClearFlags);
}  // namespace

void AdmobSqaureBannerScript::Load() {
  if (!StartupFlags::AdmobIsInitialized) return;
  Detroy();
  device::AdMobSdk* sdk = admob::Sdk(*this);
  if (!sdk) return;
  sqaurebannerView =
      sdk->CreateBannerView(ADID, device::AdMobAdSize::MediumRectangle(), device::AdMobAdPosition::Top);
  if (!sqaurebannerView) return;
  const engine::Ref<AdmobSqaureBannerScript> self(this);
  device::AdMobBannerView::Events events;
  events.loaded = [self] { OnLoaded(self); };
  events.load_failed = [self](const device::AdMobLoadError& error) { OnFailedToLoad(self, error); };
  events.paid = [self](const device::AdMobAdValue& value) { OnPaidEvent(self, value); };
  sqaurebannerView->SetEvents(std::move(events));
  sqaurebannerView->LoadAd();
  // A requested banner stays hidden until it is asked for.
  HideView();
}

void AdmobSqaureBannerScript::OnLoaded(const engine::Ref<AdmobSqaureBannerScript>& self) {
  admob::HandOver(self, [](AdmobSqaureBannerScript& adapter) { adapter.Loaded(); });
}

void AdmobSqaureBannerScript::Loaded() {
  Print::Message({std::string(Print::servercallback), "Admob Sqaure Banner Loaded event received"});
  callbackreceived = true;
  HideOnLoadedCallBack();
}

void AdmobSqaureBannerScript::HideOnLoadedCallBack() {
  if (!sqaurebannerView) return;
  // Even a banner shown before its load finished: the next request shows it.
  SqaureBannerIsShowing = false;
  HideView();
}

void AdmobSqaureBannerScript::OnFailedToLoad(const engine::Ref<AdmobSqaureBannerScript>& self,
                                       const device::AdMobLoadError& error) {
  admob::HandOver(self, [error](AdmobSqaureBannerScript& adapter) { adapter.FailedToLoad(error); });
}

void AdmobSqaureBannerScript::FailedToLoad(const device::AdMobLoadError& error) {
  callbackreceived = true;
  // The failed view stays until the retry replaces it.
  ++sqaurebannerRetryAttempt;
  Invoke("Load", admob::RetryDelay(sqaurebannerRetryAttempt), [this] { Load(); });
  std::vector<std::string> line = {std::string(Print::servercallback), "Admob Sqaure Banner Low Failed To Load"};
  for (std::string& item : admob::LoadErrorItems(error)) line.push_back(std::move(item));
  Print::Message(line);
}

void AdmobSqaureBannerScript::Show(int32_t position) {
  if (admob::ReviewMode() || admob::LowMemory(GetWorld()) || !sqaurebannerView) return;
  if (SqaureBannerIsShowing) {
    Print::Message({std::string(Print::adcall), "Admob Sqaure Banner is not ready"});
    return;
  }
  engine::Guarded(
      [&] {
        SqaureBannerIsShowing = true;
        AdsManager* ads = admob::Ads();
        if (ads && ads->UseSqaureBannerFixPosition)
          sqaurebannerView->SetPosition(static_cast<int32_t>(std::trunc(ads->SqaureBannerPosition.x)),
                                   static_cast<int32_t>(std::trunc(ads->SqaureBannerPosition.y)));
        else
          sqaurebannerView->SetPosition(static_cast<device::AdMobAdPosition>(position));
        sqaurebannerView->Show();
        Print::Message({std::string(Print::adcall), "Admob Square Banner", Print::Text(sqaurebannerView != nullptr), "Position",
                        admob::PositionName(position)});
      },
      [&](std::string_view failure) {
        admob::ReportError(GetWorld(), "Error On ShowSquareBanner: " + std::string(failure));
      });
}

void AdmobSqaureBannerScript::Hide() {
  if (!sqaurebannerView || !SqaureBannerIsShowing) return;
  SqaureBannerIsShowing = false;
  HideView();
}

void AdmobSqaureBannerScript::HideView() {
  engine::Guarded([&] { sqaurebannerView->Hide(); },
                  [&](std::string_view failure) {
                    admob::ReportError(GetWorld(), "Error On HideSquareBanner: " + std::string(failure));
                  });
}

void AdmobSqaureBannerScript::Detroy() {
  if (!sqaurebannerView) return;
  SqaureBannerIsShowing = false;
  sqaurebannerView->Destroy();
  sqaurebannerView = nullptr;
}

void AdmobSqaureBannerScript::OnPaidEvent(const engine::Ref<AdmobSqaureBannerScript>& self, const device::AdMobAdValue& value) {
  admob::HandOver(self, [value](AdmobSqaureBannerScript& adapter) { adapter.Paid(value); });
}

void AdmobSqaureBannerScript::Paid(const device::AdMobAdValue& value) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->SqaureBannerAdmobEvent(value, ADID);
}
