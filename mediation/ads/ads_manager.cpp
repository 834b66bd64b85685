#include "mediation/ads/ads_manager.h"

#include "mediation/services/custom_ads_script.h"
#include "mediation/services/stored_keys.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

bool AdsManager::IsAdShowing = false;
bool AdsManager::IsSplashAdShown = false;

namespace {
const engine::AppStatic kClearFlags(&AdsManager::ClearFlags);
}  // namespace

void AdsManager::ClearFlags() { IsAdShowing = IsSplashAdShown = false; }

void AdsManager::Update() {
  // Not clamped: below zero it keeps counting, and only this update turns
  // it into CanShowAdNow, so a reset shows on the next frame.
  AdTimeExtra -= GetWorld().DeltaTime();
  CanShowAdNow = AdTimeExtra <= 0;
}

bool AdsManager::IsAdsRemoved() const { return GetWorld().Prefs().GetInt(mediation_keys::kRemoveAds, 0) != 0; }

bool AdsManager::IsDeviceValid() const { return GetWorld().Device().system_memory_mb > 1024; }

bool AdsManager::IsDeviceAbove2GB() const { return DeviceAbove2GB && GetWorld().Device().system_memory_mb > 2048; }

void AdsManager::ResetTimerOnStartAdTime() {
  CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  const double start_ad_time = ads ? ads->START_AD_TIME : -1.0;
  const double ad_time = ads ? ads->AD_TIME : 20.0;
  AdTimeExtra = start_ad_time > 0 && ads && ads->SeassionNumber() == 1 ? start_ad_time : ad_time;
}

void AdsManager::ResetAdTimer() {
  CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  AdTimeExtra = ads ? ads->AD_TIME : 20.0;
}
