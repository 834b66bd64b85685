/*
 * Each step either hands over to its network's manager or clears that network's static flag, so a
 * refused network reads as not initialised. StartAdNetworks checks the ads manager once, before
 * any flag is touched.
 */
#include "mediation/services/ad_networks_start.h"

#include "mediation/ads/admob_manager.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max_manager.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/sdk_manager.h"

void StartAdMob(AdsManager* ads) {
  if (ads && ads->IsDeviceValid() && ads->AdmobManager)
    ads->AdmobManager->InitializeAdmob();
  else
    PluginsInitializerScript::AdmobIsInitialized = false;
}

void StartMax(AdsManager* ads) {
  if (ads && ads->IsDeviceValid() && ads->IsDeviceAbove2GB() && ads->maxAds)
    ads->maxAds->InitializeMaxMediation();
  else
    PluginsInitializerScript::MaxMediationIsInitialized = false;
}

bool StartAdNetworks(SDKManager& manager, AdNetworks which) {
  AdsManager* ads = manager.adsManager.Get();
  if (!ads) return false;
  // Both satisfies this test and the next, so AdMob starts before MAX; Max skips this step.
  if (which != AdNetworks::Max) StartAdMob(ads);
  if (which != AdNetworks::AdMob) StartMax(ads);
  manager.StartSequence(ads->StartLoadingAds());
  return true;
}
