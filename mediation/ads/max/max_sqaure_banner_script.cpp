#include "mediation/ads/max/max_sqaure_banner_script.h"

#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/app_statics.h"

bool MaxSqaureBannerScript::SqaureBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&MaxSqaureBannerScript::ClearFlags);
}  // namespace

void MaxSqaureBannerScript::ClearFlags() { SqaureBannerIsShowing = false; }

void MaxSqaureBannerScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  device::MaxAdEvents events;
  events.loaded = max_adapter::OnMain(*this, &MaxSqaureBannerScript::OnLoaded);
  events.load_failed = max_adapter::OnMain(*this, &MaxSqaureBannerScript::OnFailed);
  events.revenue_paid = max_adapter::OnMain(*this, &MaxSqaureBannerScript::OnPaid);
  sdk->Subscribe(device::MaxAdFormat::MRec, std::move(events));
}

void MaxSqaureBannerScript::Load() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (StartupFlags::MaxMediationIsInitialized && sdk)
    sdk->CreateMRec(ADID, device::MaxAdViewPosition::BottomCenter);
  // Created shown; it waits hidden until someone asks for it.
  Hide();
}

void MaxSqaureBannerScript::Show(int32_t position) {
  if (SqaureBannerIsShowing || !isloaded) return;
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  SqaureBannerIsShowing = true;
  sdk->ShowMRec(ADID);
  const auto code = static_cast<device::MaxAdViewPosition>(position);
  AdsManager* ads = max_adapter::Ads();
  if (ads && ads->UseSqaureBannerFixPosition)
    sdk->UpdateMRecPosition(ADID, ads->SqaureBannerPosition.x, ads->SqaureBannerPosition.y);
  else
    sdk->UpdateMRecPosition(ADID, code);
  Print::Message({std::string(Print::adcall), "MAX SqaureBanner", Print::Text(isloaded), "Position",
                  std::string(device::MaxAdViewPositionName(code))});
}

void MaxSqaureBannerScript::Hide() {
  if (!SqaureBannerIsShowing) return;
  SqaureBannerIsShowing = false;
  if (device::MaxSdk* sdk = max_adapter::Sdk(*this)) sdk->HideMRec(ADID);
}

void MaxSqaureBannerScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  isloaded = true;
  callbackreceived = true;
  Print::Message({std::string(Print::servercallback), "MAX SqaureBanner ad loaded"});
}

void MaxSqaureBannerScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  callbackreceived = true;
  isloaded = false;
  Print::Message({std::string(Print::servercallback), "MAX SqaureBanner ad failed to load with error code",
                  std::string(device::MaxErrorCodeName(error.code))});
}

void MaxSqaureBannerScript::OnPaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX SqaureBanner ad revenue paid"});
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->MrecMaxEvent(info);
}
