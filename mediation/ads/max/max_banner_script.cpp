#include "mediation/ads/max/max_banner_script.h"

#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/app_statics.h"

bool MaxBannerScript::SimpleBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&MaxBannerScript::ClearFlags);
}  // namespace

void MaxBannerScript::ClearFlags() { SimpleBannerIsShowing = false; }

void MaxBannerScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  device::MaxAdEvents events;
  events.loaded = max_adapter::OnMain(*this, &MaxBannerScript::OnLoaded);
  events.load_failed = max_adapter::OnMain(*this, &MaxBannerScript::OnFailed);
  events.revenue_paid = max_adapter::OnMain(*this, &MaxBannerScript::OnPaid);
  sdk->Subscribe(device::MaxAdFormat::Banner, std::move(events));
}

void MaxBannerScript::Load() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (StartupFlags::MaxMediationIsInitialized && sdk) {
    sdk->CreateBanner(ADID, device::MaxAdViewPosition::TopCenter);
    if (AdsManager* ads = max_adapter::Ads()) {
      // "false" on purpose: the app has always asked for the plain banner
      // height here, adaptive or not.
      if (ads->SimpleBannerSize == BannerSize::Adaptive)
        sdk->SetBannerExtraParameter(ADID, "adaptive_banner", "false");
      else if (ads->SimpleBannerSize == BannerSize::Simple_320x50)
        sdk->SetBannerWidth(ADID, 320);
    }
  }
  // A banner is created shown; it waits hidden until someone asks for it.
  Hide();
}

void MaxBannerScript::Show(int32_t position) {
  if (SimpleBannerIsShowing || !isloaded) return;
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  SimpleBannerIsShowing = true;
  sdk->ShowBanner(ADID);
  const auto code = static_cast<device::MaxAdViewPosition>(position);
  AdsManager* ads = max_adapter::Ads();
  if (ads && ads->UseSimpleBannerFixedPosition)
    sdk->UpdateBannerPosition(ADID, ads->SimpleBannerPosition.x, ads->SimpleBannerPosition.y);
  else
    sdk->UpdateBannerPosition(ADID, code);
  Print::Message({std::string(Print::adcall), "MAX Banner", Print::Text(isloaded), "Position",
                  std::string(device::MaxAdViewPositionName(code))});
}

void MaxBannerScript::Hide() {
  if (!SimpleBannerIsShowing) return;
  SimpleBannerIsShowing = false;
  if (device::MaxSdk* sdk = max_adapter::Sdk(*this)) sdk->HideBanner(ADID);
}

void MaxBannerScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  isloaded = true;
  callbackreceived = true;
  Print::Message({std::string(Print::servercallback), "MAX Banner ad loaded"});
}

void MaxBannerScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  callbackreceived = true;
  isloaded = false;
  Print::Message({std::string(Print::servercallback), "MAX Banner failed to load with error code: ",
                  std::string(device::MaxErrorCodeName(error.code))});
}

void MaxBannerScript::OnPaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX Banner revenue paid"});
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->BannerMaxEvent(info);
}
