/*
 * Starts AdMob and passes each request, show and query to the adapter kept for that kind of
 * advert. The start clears the shared started flag, settles the ad units and asks the SDK to
 * initialize; the completion crosses to the main thread, where the flag is set and the first two
 * adverts are requested. The forwarders test their adapter reference first, so with no adapter a
 * request does nothing, a query is false and a full-screen show is not ready.
 */
#include "mediation/ads/admob/admob_manager.h"

#include "mediation/ads/admob/admob_app_open_script.h"
#include "mediation/ads/admob/admob_banner_script.h"
#include "mediation/ads/admob/admob_intersititial_script.h"
#include "mediation/ads/admob/admob_rewarded_interstitial_script.h"
#include "mediation/ads/admob/admob_rewarded_video_script.h"
#include "mediation/ads/admob/admob_sqaure_banner_script.h"
#include "mediation/ads/admob/admob_support.h"
#include "mediation/ads/common/hand_over.h"
#include "mediation/common/failure_report.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation/common/startup_flags.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/guarded.h"

void AdMobManager::InitializeAdmob() {
  // Cleared ahead of the early return and the SDK call, so adapters that test the flag send
  // nothing until the completion, also when the start is repeated.
  StartupFlags::AdmobIsInitialized = false;
  // Comes before the SDK is started: the completion asks for the splash advert at once, and its
  // ADID must be settled by then.
  SetAdIDs();
  device::AdMobSdk* sdk = admob::Sdk(*this);
  // No SDK on this platform: AdMob never starts, as after a failed start,
  // though nothing failed to report.
  if (!sdk) return;
  // Set before Initialize so that it is in force before the first advert is requested.
  sdk->RaiseAdEventsOnMainThread(true);
  const engine::Ref<AdMobManager> self(this);
  engine::Guarded(
      [&] {
        // The completion may come on any thread, and after the manager has
        // gone.
        sdk->Initialize(
            [self] { adapter_kit::HandOver(self, [](AdMobManager& manager) { manager.OnInitialized(); }); });
      },
      [&](std::string_view failure) {
        StartupFlags::AdmobIsInitialized = false;
        // The completion may already be on its way when the failure arrives; this makes
        // OnInitialized ignore it. Nothing in this class sets it back, so the completion of a
        // repeated start on the same manager is ignored too.
        start_failed_ = true;
        mediation::ReportFailure(GetWorld(), "Error On MobileAds.Initialize: " + std::string(failure));
      });
}

void AdMobManager::OnInitialized() {
  if (start_failed_) return;
  // Whatever the adapters' status: the network has started.
  StartupFlags::AdmobIsInitialized = true;
  // The started flag must be up by now: the interstitial's Load returns without a request while it
  // is down.
  if (AdmobIntersititialScript* splash = splashInterstitialScript.Get()) splash->Load();
  // The half second runs from the start, not from the splash advert's answer, so the app-open
  // request does not depend on how that load ends.
  Invoke("LoadOpenAd", 0.5f, [this] { LoadOpenAd(); });
}

void AdMobManager::SetAdIDs() {
  SDKManager* manager = SDKManager::Instance.Get();
  // Without an SDK manager, or outside testing mode, the scene's units stay. In testing mode they
  // are overwritten and no copy is kept.
  if (!manager || !manager->InTestingMode) return;
  if (auto* a = appOpenScript.Get()) a->ADID = TestAdUnits.app_open;
  if (auto* a = bannerScript.Get()) a->ADID = TestAdUnits.banner;
  if (auto* a = sqaureBannerScript.Get()) a->ADID = TestAdUnits.banner;
  if (auto* a = intersititialScript.Get()) a->ADID = TestAdUnits.interstitial;
  if (auto* a = splashInterstitialScript.Get()) a->ADID = TestAdUnits.interstitial;
  if (auto* a = rewardedVideoScript.Get()) a->ADID = TestAdUnits.rewarded;
  if (auto* a = rewardedInterstitialScript.Get()) a->ADID = TestAdUnits.rewarded_interstitial;
}

// A missing adapter gives the same answer as an advert that is not ready, so callers need no
// separate case.
adapter_kit::ShowAnswer AdMobManager::ShowSplashInterstitial() {
  auto* a = splashInterstitialScript.Get();
  return a ? a->Show() : adapter_kit::ShowAnswer::kNotReady;
}

bool AdMobManager::IsSplashInterstitialLoaded() const {
  const auto* a = splashInterstitialScript.Get();
  return a && a->IsLoaded();
}

void AdMobManager::LoadOpenAd() {
  if (auto* a = appOpenScript.Get()) a->Load();
}

adapter_kit::ShowAnswer AdMobManager::ShowOpenAd() {
  auto* a = appOpenScript.Get();
  return a ? a->Show() : adapter_kit::ShowAnswer::kNotReady;
}

// True for an advert of any age, since the adapter tests only the pointer; ShowOpenAd can still
// answer expired.
bool AdMobManager::IsAppOpenLoaded() const {
  const auto* a = appOpenScript.Get();
  return a && a->IsLoaded();
}

void AdMobManager::LoadBanner() {
  if (auto* a = bannerScript.Get()) a->Load();
}

void AdMobManager::ShowBanner(int32_t position) {
  if (auto* a = bannerScript.Get()) a->Show(position);
}

void AdMobManager::HideBanner() {
  if (auto* a = bannerScript.Get()) a->Hide();
}

// True as soon as a view exists, even before its load is answered, whereas the interstitial query
// asks the SDK whether the advert can be shown.
bool AdMobManager::IsBannerLoaded() const {
  const auto* a = bannerScript.Get();
  return a && a->IsLoaded();
}

bool AdMobManager::IsAnyBannerCallBackReceived() const {
  const auto* a = bannerScript.Get();
  return a && a->IsAnyCallBackReceived();
}

void AdMobManager::LoadSqaureBanners() {
  if (auto* a = sqaureBannerScript.Get()) a->Load();
}

void AdMobManager::ShowSquareBanner(int32_t position) {
  if (auto* a = sqaureBannerScript.Get()) a->Show(position);
}

void AdMobManager::HideSquareBanner() {
  if (auto* a = sqaureBannerScript.Get()) a->Hide();
}

bool AdMobManager::IsSqaureBannerLoaded() const {
  const auto* a = sqaureBannerScript.Get();
  return a && a->IsLoaded();
}

bool AdMobManager::IsAnySqaureBannerCallBackReceived() const {
  const auto* a = sqaureBannerScript.Get();
  return a && a->IsAnyCallBackReceived();
}

void AdMobManager::RequestInterstitial() {
  if (auto* a = intersititialScript.Get()) a->Load();
}

// Nothing is caught here: a failure the SDK raises during the show passes through to the caller.
adapter_kit::ShowAnswer AdMobManager::ShowInterstitial() {
  auto* a = intersititialScript.Get();
  return a ? a->Show() : adapter_kit::ShowAnswer::kNotReady;
}

bool AdMobManager::IsInterstitialLoaded() const {
  const auto* a = intersititialScript.Get();
  return a && a->IsLoaded();
}

bool AdMobManager::IsAnyInterstitialCallBackReceived() const {
  const auto* a = intersititialScript.Get();
  return a && a->IsAnyCallBackReceived();
}

void AdMobManager::RequestRewardBasedVideo() {
  if (auto* a = rewardedVideoScript.Get()) a->Load();
}

adapter_kit::ShowAnswer AdMobManager::ShowRewardBasedVideo() {
  auto* a = rewardedVideoScript.Get();
  return a ? a->Show() : adapter_kit::ShowAnswer::kNotReady;
}

bool AdMobManager::IsVideoLoaded() const {
  const auto* a = rewardedVideoScript.Get();
  return a && a->IsLoaded();
}

bool AdMobManager::IsAnyRewardedVideoCallBackReceived() const {
  const auto* a = rewardedVideoScript.Get();
  return a && a->IsAnyCallBackReceived();
}

// Does not wait for the started flag: this adapter sends its request even before OnInitialized has
// run.
void AdMobManager::LoadRewardedInterstitial() {
  if (auto* a = rewardedInterstitialScript.Get()) a->Load();
}

adapter_kit::ShowAnswer AdMobManager::ShowRewardedInterstitial() {
  auto* a = rewardedInterstitialScript.Get();
  return a ? a->Show() : adapter_kit::ShowAnswer::kNotReady;
}

bool AdMobManager::IsRewardedInterstitialLoaded() const {
  const auto* a = rewardedInterstitialScript.Get();
  return a && a->IsLoaded();
}

bool AdMobManager::IsAnyRewardedInterstitialCallBackReceived() const {
  const auto* a = rewardedInterstitialScript.Get();
  return a && a->IsAnyCallBackReceived();
}
