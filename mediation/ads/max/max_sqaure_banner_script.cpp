/*
 * Creates the MRec view in MAX and then only shows, hides and observes it. Load makes the view and
 * hides it at once, so Show is what first brings it on screen. The static showing flag is handed
 * to the shared show and hide helpers, while isloaded follows the load events and goes to the show
 * helper. HookCallBacks has to run before Load for the first answer to be seen.
 */
#include "mediation/ads/max/max_sqaure_banner_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/app_statics.h"

bool MaxSqaureBannerScript::SqaureBannerIsShowing = false;

namespace {
// Registers the reset, since a static flag would otherwise outlive the scene object it describes.
const engine::AppStatic kClearFlags(&MaxSqaureBannerScript::ClearFlags);
}  // namespace

void MaxSqaureBannerScript::ClearFlags() { SqaureBannerIsShowing = false; }

void MaxSqaureBannerScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  device::MaxAdEvents events;
  events.loaded = adapter_kit::OnMain(*this, &MaxSqaureBannerScript::OnLoaded);
  events.load_failed = adapter_kit::OnMain(*this, &MaxSqaureBannerScript::OnFailed);
  events.revenue_paid = adapter_kit::OnMain(*this, &MaxSqaureBannerScript::OnPaid);
  sdk->Subscribe(device::MaxAdFormat::MRec, std::move(events));
}

void MaxSqaureBannerScript::Load() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  // Needs both the start-up flag and an SDK; otherwise no view is created.
  if (StartupFlags::MaxMediationIsInitialized && sdk)
    sdk->CreateMRec(ADID, device::MaxAdViewPosition::BottomCenter);
  // Created shown; it waits hidden until someone asks for it.
  Hide();
}

void MaxSqaureBannerScript::Show(int32_t position) {
  AdsManager* ads = AdsManager::Current();
  // With the fixed setting on, the optional carries SqaureBannerPosition alongside the code;
  // otherwise, or without an ads manager, it is empty and only the code counts.
  const bool fixed = ads && ads->UseSqaureBannerFixPosition;
  max_adapter::ShowBanner(*this, max_adapter::kMRec, ADID, SqaureBannerIsShowing, isloaded, position,
                          fixed ? std::optional<engine::Vec2>(ads->SqaureBannerPosition) : std::nullopt,
                          "MAX SqaureBanner");
}

void MaxSqaureBannerScript::Hide() { max_adapter::HideBanner(*this, max_adapter::kMRec, ADID, SqaureBannerIsShowing); }

void MaxSqaureBannerScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  isloaded = true;
  callbackreceived = true;
  Print::Message({std::string(Print::servercallback), "MAX SqaureBanner ad loaded"});
}

void MaxSqaureBannerScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  callbackreceived = true;
  // A later failure also takes back an earlier success, so IsLoaded can go from true to false.
  isloaded = false;
  Print::Message({std::string(Print::servercallback), "MAX SqaureBanner ad failed to load with error code",
                  std::string(device::MaxErrorCodeName(error.code))});
}

void MaxSqaureBannerScript::OnPaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX SqaureBanner ad revenue paid"});
  if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get()) analytics->MrecMaxEvent(info);
}
