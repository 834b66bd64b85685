/*
 * Starts the MAX SDK and passes the ads manager's calls on to one adapter per format. Start-up is
 * asynchronous: InitializeMaxMediation configures the SDK, and only its answer, handed to the main
 * thread, raises MaxMediationIsInitialized and subscribes the adapters to their events. The loaded
 * tests are false until then. An adapter that is absent makes its calls do nothing, or answer
 * false or kNotReady.
 */
#include "mediation/ads/max/max_manager.h"

#include <string>
#include <vector>

#include "mediation/ads/common/hand_over.h"
#include "mediation/ads/max/max_adapter_common.h"
#include "mediation/ads/max/max_banner_script.h"
#include "mediation/ads/max/max_intersititial_script.h"
#include "mediation/ads/max/max_rewarded_video_script.h"
#include "mediation/ads/max/max_sqaure_banner_script.h"
#include "mediation/common/failure_report.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/guarded.h"

namespace {

constexpr int32_t kLastPositionCode = static_cast<int32_t>(device::MaxAdViewPosition::BottomRight);

// Positions come from the ads manager's conversion; anything else is a
// caller's mistake, told in one line rather than passed to the network.
bool IsPositionCode(engine::World& world, const char* operation, int32_t position) {
  // MaxBannerScript's Show casts the number to the SDK's enum without a test, so the range is
  // checked here first. A 9, for example, is logged with the operation's name and goes no further.
  if (position >= 0 && position <= kLastPositionCode) return true;
  world.LogFailure(std::string("MaxManager.") + operation + ": expected a MAX position code 0..8, got " +
                   std::to_string(position));
  return false;
}

}  // namespace

void MaxManager::InitializeMaxMediation() {
  // Lowered before anything else, so that a missing SDK or a failed start leaves it false.
  StartupFlags::MaxMediationIsInitialized = false;
  device::MaxSdk* sdk = max_adapter::Sdk(*this);
  // No MAX on this platform: it stays not started, as after a failed start.
  if (!sdk) return;
  // The weak reference is made here, on the main thread, because the SDK may call the handler on
  // another. The handler is added before InitializeSdk so that the answer cannot be missed, and it
  // copies the configuration, which the queued body reads after the SDK's call has returned.
  const engine::Ref<MaxManager> self(*this);
  sdk->AddSdkInitializedHandler([self](const device::MaxSdkConfiguration& configuration) {
    adapter_kit::HandOver(self,
                          [configuration](MaxManager& manager) { manager.OnSdkInitializedCallBack(configuration); });
  });
  engine::Guarded(
      [&] {
        // The key may throw too; it is a start-up failure like the others.
        sdk->SetSdkKey(MaxSdkKey);
        const std::string id = SDKManager::GetAndroidAdvertiserId();
        Print::Message({std::string(Print::analytics), "gadId", id});
        SDKManager* manager = SDKManager::Instance.Get();
        // The device is registered as a test device only in testing mode and with a non-empty id,
        // and before InitializeSdk, so that the setting is in place when the SDK starts.
        if (manager && manager->InTestingMode && !id.empty()) sdk->SetTestDeviceAdvertisingIdentifiers({id});
        sdk->InitializeSdk();
      },
      [&](std::string_view failure) {
        // A throw from any step above ends here: it is reported and the app carries on without
        // MAX.
        StartupFlags::MaxMediationIsInitialized = false;
        mediation::ReportFailure(GetWorld(), "Error On MaxSdk.InitializeSdk: " + std::string(failure));
      },
      "unknown failure");
}

void MaxManager::OnSdkInitializedCallBack(const device::MaxSdkConfiguration& /*configuration*/) {
  // Raised before the adapters are hooked, so a load asked for from here on is let through. No
  // advert is requested here; the loads come from separate calls.
  StartupFlags::MaxMediationIsInitialized = true;
  if (MaxBannerScript* banner = maxBannerScript.Get()) banner->HookCallBacks();
  if (MaxSqaureBannerScript* square = maxSqaureBannerScript.Get()) square->HookCallBacks();
  if (MaxIntersititialScript* interstitial = maxIntersititialScript.Get()) interstitial->HookCallBacks();
  if (MaxRewardedVideoScript* rewarded = maxRewardedVideoScript.Get()) rewarded->HookCallBacks();
}

void MaxManager::LoadBanner() {
  if (MaxBannerScript* banner = maxBannerScript.Get()) banner->Load();
}

void MaxManager::ShowBanner(int32_t position) {
  if (!IsPositionCode(GetWorld(), "ShowBanner", position)) return;
  if (MaxBannerScript* banner = maxBannerScript.Get()) banner->Show(position);
}

void MaxManager::HideBanner() {
  if (MaxBannerScript* banner = maxBannerScript.Get()) banner->Hide();
}

// Reads the adapter's stored answer, which a failed refresh turns back to false.
bool MaxManager::IsBannerLoaded() const {
  const MaxBannerScript* banner = maxBannerScript.Get();
  return StartupFlags::MaxMediationIsInitialized && banner && banner->isloaded;
}

// True after a failed load as well as a successful one. Together with IsBannerLoaded it tells a
// failure (true, false) from an answer still awaited (false, false).
bool MaxManager::IsAnyBannerCallBackReceived() const {
  const MaxBannerScript* banner = maxBannerScript.Get();
  return banner && banner->callbackreceived;
}

void MaxManager::LoadMRecAds() {
  if (MaxSqaureBannerScript* square = maxSqaureBannerScript.Get()) square->Load();
}

// Uses the same 0..8 check as the plain banner, but logs under its own name.
void MaxManager::ShowSquareBanner(int32_t position) {
  if (!IsPositionCode(GetWorld(), "ShowSquareBanner", position)) return;
  if (MaxSqaureBannerScript* square = maxSqaureBannerScript.Get()) square->Show(position);
}

void MaxManager::HideSquareBanner() {
  if (MaxSqaureBannerScript* square = maxSqaureBannerScript.Get()) square->Hide();
}

bool MaxManager::IsSqaureBannerLoaded() const {
  const MaxSqaureBannerScript* square = maxSqaureBannerScript.Get();
  return StartupFlags::MaxMediationIsInitialized && square && square->isloaded;
}

bool MaxManager::IsAnySqaureBannerCallBackReceived() const {
  const MaxSqaureBannerScript* square = maxSqaureBannerScript.Get();
  return square && square->callbackreceived;
}

void MaxManager::LoadInterstitial() {
  if (MaxIntersititialScript* interstitial = maxIntersititialScript.Get()) interstitial->Load();
}

// A missing adapter gives the same answer as one with no advert ready. What the network's show
// call throws is not caught here and reaches the caller.
adapter_kit::ShowAnswer MaxManager::ShowInterstitial() {
  MaxIntersititialScript* interstitial = maxIntersititialScript.Get();
  return interstitial ? interstitial->Show() : adapter_kit::ShowAnswer::kNotReady;
}

// The start-up flag is tested first, so the network is not asked about an advert before MAX has
// started.
bool MaxManager::IsInterstitialLoaded() const {
  const MaxIntersititialScript* interstitial = maxIntersititialScript.Get();
  return StartupFlags::MaxMediationIsInitialized && interstitial && interstitial->IsLoaded();
}

bool MaxManager::IsAnyInterstitialCallBackReceived() const {
  const MaxIntersititialScript* interstitial = maxIntersititialScript.Get();
  return interstitial && interstitial->callbackreceived;
}

void MaxManager::LoadRewardedAd() {
  if (MaxRewardedVideoScript* rewarded = maxRewardedVideoScript.Get()) rewarded->Load();
}

// As with the interstitial, kNotReady also stands for a missing adapter.
adapter_kit::ShowAnswer MaxManager::ShowRewardedAd() {
  MaxRewardedVideoScript* rewarded = maxRewardedVideoScript.Get();
  return rewarded ? rewarded->Show() : adapter_kit::ShowAnswer::kNotReady;
}

// Asks the adapter's IsLoaded, where the two banner tests read a stored field.
bool MaxManager::IsVideoLoaded() const {
  const MaxRewardedVideoScript* rewarded = maxRewardedVideoScript.Get();
  return StartupFlags::MaxMediationIsInitialized && rewarded && rewarded->IsLoaded();
}

// Does not look at the start-up flag: it reports only whether the adapter has recorded an answer.
bool MaxManager::IsAnyRewardedVideoCallBackReceived() const {
  const MaxRewardedVideoScript* rewarded = maxRewardedVideoScript.Get();
  return rewarded && rewarded->callbackreceived;
}
