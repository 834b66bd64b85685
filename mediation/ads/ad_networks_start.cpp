/*
 * Takes AdMob and MAX through their start steps on one ads manager, then gives its loading pass to
 * the SDK manager. A step whose conditions fail clears that network's started flag, so no earlier
 * value survives.
 */
#include "mediation/ads/ad_networks_start.h"

#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation/services/sdk_manager.h"

void StartAdMob(AdsManager* ads) {
  if (ads && ads->IsDeviceValid() && ads->AdmobManager)
    ads->AdmobManager->InitializeAdmob();
  else
    StartupFlags::AdmobIsInitialized = false;
}

void StartMax(AdsManager* ads) {
  if (ads && ads->IsDeviceValid() && ads->IsDeviceAbove2GB() && ads->maxAds)
    ads->maxAds->InitializeMaxMediation();
  else
    StartupFlags::MaxMediationIsInitialized = false;
}

bool StartAdNetworks(SDKManager& manager, AdNetworks which) {
  AdsManager* ads = manager.adsManager.Get();
  if (!ads) return false;
  // Written as exclusions: Both passes this test and the next, a single network just one.
  if (which != AdNetworks::Max) StartAdMob(ads);
  if (which != AdNetworks::AdMob) StartMax(ads);
  manager.StartSequence(ads->StartLoadingAds());
  return true;
}
