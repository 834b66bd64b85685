/*
 * Drives the MAX banner of one ad unit: Load creates and sizes it, and Show and Hide go through
 * the shared max_adapter helpers. The network's answers set isloaded, which Show needs to be true
 * before it does anything. The on-screen flag is static and passed to the helpers by reference, so
 * they are what changes it during a run.
 */
#include "mediation/ads/max/max_banner_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/app_statics.h"

bool MaxBannerScript::SimpleBannerIsShowing = false;

namespace {
const engine::AppStatic kClearFlags(&MaxBannerScript::ClearFlags);
}  // namespace

void MaxBannerScript::ClearFlags() { SimpleBannerIsShowing = false; }

// Each handler holds a weak reference, so an event that arrives after this component has gone is
// dropped.
void MaxBannerScript::HookCallBacks() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (!sdk) return;
  device::MaxAdEvents events;
  events.loaded = adapter_kit::OnMain(*this, &MaxBannerScript::OnLoaded);
  events.load_failed = adapter_kit::OnMain(*this, &MaxBannerScript::OnFailed);
  events.revenue_paid = adapter_kit::OnMain(*this, &MaxBannerScript::OnPaid);
  sdk->Subscribe(device::MaxAdFormat::Banner, std::move(events));
}

void MaxBannerScript::Load() {
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  if (StartupFlags::MaxMediationIsInitialized && sdk) {
    sdk->CreateBanner(ADID, device::MaxAdViewPosition::TopCenter);
    // Without an ads manager, or with another size setting, the banner keeps the size it was
    // created with.
    if (AdsManager* ads = AdsManager::Current()) {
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

// Does nothing while the banner is up, so a new position needs a Hide first. The code is passed on
// even when a fixed place is used, because the log line still names it.
void MaxBannerScript::Show(int32_t position) {
  AdsManager* ads = AdsManager::Current();
  const bool fixed = ads && ads->UseSimpleBannerFixedPosition;
  max_adapter::ShowBanner(*this, max_adapter::kBanner, ADID, SimpleBannerIsShowing, isloaded, position,
                          fixed ? std::optional<engine::Vec2>(ads->SimpleBannerPosition) : std::nullopt, "MAX Banner");
}

void MaxBannerScript::Hide() { max_adapter::HideBanner(*this, max_adapter::kBanner, ADID, SimpleBannerIsShowing); }

void MaxBannerScript::OnLoaded(const std::string& /*ad_unit*/, const device::MaxAdInfo& /*info*/) {
  isloaded = true;
  callbackreceived = true;
  Print::Message({std::string(Print::servercallback), "MAX Banner ad loaded"});
}

// The on-screen flag is left alone: a banner that is up can still be hidden, but cannot be shown
// again until a load succeeds.
void MaxBannerScript::OnFailed(const std::string& /*ad_unit*/, const device::MaxErrorInfo& error) {
  callbackreceived = true;
  isloaded = false;
  Print::Message({std::string(Print::servercallback), "MAX Banner failed to load with error code: ",
                  std::string(device::MaxErrorCodeName(error.code))});
}

void MaxBannerScript::OnPaid(const std::string& /*ad_unit*/, const device::MaxAdInfo& info) {
  Print::Message({std::string(Print::servercallback), "MAX Banner revenue paid"});
  if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get()) analytics->BannerMaxEvent(info);
}
