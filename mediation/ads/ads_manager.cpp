/*
 * Decides whether an advert may be shown, which network shows it and what is recorded about the
 * request. A full-screen request passes Refusal, finds a network with a loaded advert, goes to its
 * adapter through HandTo and leaves its outcome with TraceRequest. Update runs the countdown that
 * timed interstitials wait for, and the reward callbacks stay in the manager until an adapter
 * grants them. Banner requests are not traced; they hide what is up before they show anything. The
 * splash request also tells the start-up, through IsSplashAdShown, that it may go on.
 */
#include "mediation/ads/ads_manager.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>

#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/ads_trace.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/failure_report.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/common/print.h"
#include "mediation/services/request_time_out.h"
#include "mediation/services/sdk_manager.h"
#include "mediation/common/stored_keys.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

// Becomes true once the splash request has been dealt with, whether or not an advert appeared.
bool AdsManager::IsSplashAdShown = false;

namespace {

const engine::AppStatic kClearFlags(&AdsManager::ClearFlags);

namespace trace = ads_trace;
namespace ad = device::trace::ad;

// App open and splash failures are reported under this prefix too, not just those of
// interstitials.
constexpr const char* kShowMediationAdError = "Error On ShowMediationAd: ";
constexpr const char* kShowRewardedVideoError = "Error On ShowRewardedVideo: ";
constexpr const char* kShowRewardedInterstitialError = "Error On ShowRewardedInterstitial: ";
constexpr const char* kSplashPlacement = "AdmobSplashIntersitial";
constexpr const char* kNoVideoToast = "No Video Available";

// What became of one request, for its ad_request event.
struct Note {
  // The strings are views, so what they point at must last until TraceRequest returns; a Note is
  // not for keeping.
  std::string_view format;
  std::string_view placement;
  std::string_view outcome;
  std::string_view network = {};
  std::string_view advert = {};
  std::optional<double> seconds_left = {};
};

void TraceRequest(engine::World& world, const Note& note) {
  if (!world.Tracing()) return;
  // Three fields are written for every request and three more when they are set; n counts them and
  // bounds the span. A refused interstitial gives 3, one handed to MAX gives 4. A new kind of
  // field needs a larger array.
  std::array<engine::TraceField, 6> fields;
  size_t n = 0;
  fields[n++] = {trace::field::kFormat, note.format};
  fields[n++] = {trace::field::kPlacement, note.placement};
  fields[n++] = {trace::field::kOutcome, note.outcome};
  if (!note.network.empty()) fields[n++] = {trace::field::kNetwork, note.network};
  if (!note.advert.empty()) fields[n++] = {trace::field::kAdvert, note.advert};
  if (note.seconds_left) fields[n++] = {trace::field::kSecondsLeft, *note.seconds_left};
  world.Trace(trace::kAdRequest, std::span<const engine::TraceField>(fields.data(), n));
}

// The callback of the advert about to be handed to a network, in place of
// the last one's: that advert has ended, or has been rewarded, or no other
// could be shown now.
void Attach(RewardEvent& callbacks, engine::OwnedCallback callback) {
  // Without this, the callback of an earlier request would run again with the new one's reward.
  callbacks.RemoveAllListeners();
  callbacks.AddListener(std::move(callback));
}

// What the adapter's answer makes of a request handed to it.
std::string_view OutcomeOf(adapter_kit::ShowAnswer answer) {
  switch (answer) {
    case adapter_kit::ShowAnswer::kHandedOver:
      return trace::kShown;
    case adapter_kit::ShowAnswer::kNotReady:
      return trace::kNotReady;
    case adapter_kit::ShowAnswer::kScreenBusy:
      return trace::kAdapterBusy;
    case adapter_kit::ShowAnswer::kExpired:
      return trace::kExpired;
    case adapter_kit::ShowAnswer::kRaised:
      return trace::kFailed;
  }
  // Reached by an answer that none of the cases names; it is recorded as if nothing could be
  // shown.
  return trace::kNotReady;
}

// A request handed to an adapter: what became of it, and the failure's
// text when the network's show call raised through the adapter.
struct HandedOver {
  std::string_view outcome;
  // Set when the show call raised, and empty otherwise; the callers pass it to ShowFailed.
  std::optional<std::string> failure;
};

// The adapter's show, guarded.
template <class Show>
HandedOver HandTo(Show&& show) {
  HandedOver result;
  // A normal return overwrites this value. After a raise it plays no part, because the failure
  // alone makes the outcome kFailed.
  adapter_kit::ShowAnswer answer = adapter_kit::ShowAnswer::kHandedOver;
  engine::Guarded([&] { answer = show(); }, [&](std::string_view what) { result.failure = std::string(what); });
  result.outcome = result.failure ? trace::kFailed : OutcomeOf(answer);
  return result;
}

}  // namespace

void AdsManager::ClearFlags() { IsAdShowing = IsSplashAdShown = false; }

// Null when there is no SDKManager and also when that manager holds no ads manager, so callers
// must test the result.
AdsManager* AdsManager::Current() {
  SDKManager* manager = SDKManager::Instance.Get();
  return manager ? manager->adsManager.Get() : nullptr;
}

bool AdsManager::InReviewMode() {
  const CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  // Without a CustomAdsScript the app counts as not in review.
  return ads && ads->REVIEW_BOOL;
}

void AdsManager::Update() {
  // Not clamped: below zero it keeps counting, and only this update turns
  // it into CanShowAdNow, so a reset shows on the next frame.
  AdTimeExtra -= GetWorld().DeltaTime();
  // Zero itself is enough. With 0.010 s left and a frame of 0.016 s, AdTimeExtra becomes -0.006
  // and timed interstitials are allowed.
  CanShowAdNow = AdTimeExtra <= 0;
}

// ---------------------------------------------------------------- queries

bool AdsManager::IsAdsRemoved() const { return GetWorld().Prefs().GetInt(mediation_keys::kRemoveAds, 0) != 0; }

bool AdsManager::IsDeviceValid() const { return GetWorld().Device().system_memory_mb > 1024; }

// Needs the DeviceAbove2GB setting as well as the memory; with the setting off it is false on
// every device.
bool AdsManager::IsDeviceAbove2GB() const { return DeviceAbove2GB && GetWorld().Device().system_memory_mb > 2048; }

bool AdsManager::IsAdsAreRemovedOrReviewboolEnabled() const { return IsAdsRemoved() || IsReviewboolEnabled(); }

bool AdsManager::IsReviewboolEnabled() const { return InReviewMode(); }

bool AdsManager::IsSplashInterstitialLoaded() const {
  return AdmobManager && AdmobManager->IsSplashInterstitialLoaded();
}

bool AdsManager::IsAppOpenLoaded() const { return AdmobManager && AdmobManager->IsAppOpenLoaded(); }

bool AdsManager::IsInterstitialLoaded() const {
  // Either network will do here, but ShowIntersitial turns to MAX for the Mediation type alone.
  // Another type can still find nothing loaded when MAX is the one that has an advert.
  return (AdmobManager && AdmobManager->IsInterstitialLoaded()) || (maxAds && maxAds->IsInterstitialLoaded());
}

bool AdsManager::IsVideoLoaded() const {
  return (AdmobManager && AdmobManager->IsVideoLoaded()) || (maxAds && maxAds->IsVideoLoaded());
}

bool AdsManager::IsRewardedInterstitialLoaded() const {
  return AdmobManager && AdmobManager->IsRewardedInterstitialLoaded();
}

int32_t AdsManager::ConvertBannerPosition(BannerPosition bannerPosition, bool /*IsSqaureBanner*/,
                                          bool IsMediationBanners) {
  // The networks number their positions differently; both banner kinds
  // share each network's numbers.
  switch (bannerPosition) {
    // IsMediationBanners must match the network that receives the number: 1 is the top centre on
    // MAX but the bottom centre on AdMob.
    case BannerPosition::TopCenter:
      return IsMediationBanners ? 1 : 0;
    case BannerPosition::BottomCenter:
      return IsMediationBanners ? 7 : 1;
    case BannerPosition::TopLeft:
      return IsMediationBanners ? 0 : 2;
    case BannerPosition::TopRight:
      return IsMediationBanners ? 2 : 3;
  }
  return 0;  // top on AdMob, top left on MAX
}

// Gives the reason to turn a request away, or an empty view when it may go on. The order of the
// tests decides which reason is traced: with ads removed and review mode on, it is kRemoved. The
// flags let rewarded videos ignore removed ads and let the splash interstitial skip the busy test.
std::string_view AdsManager::Refusal(bool removed_counts, bool busy_counts) const {
  if (removed_counts && IsAdsRemoved()) return trace::kRemoved;
  if (IsReviewboolEnabled()) return trace::kReview;
  if (!IsDeviceValid()) return trace::kLowMemory;
  if (busy_counts && IsAdShowing) return trace::kBusy;
  return {};
}

// ---------------------------------------------------------------- countdown

void AdsManager::ResetTimerOnStartAdTime() {
  CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  const double start_ad_time = ads ? ads->START_AD_TIME : -1.0;
  const double ad_time = ads ? ads->AD_TIME : 20.0;
  // A positive START_AD_TIME counts in the first session, and AD_TIME otherwise. With 60 and 30,
  // session 1 waits 60 seconds and session 2 waits 30; with 0 and 30 both wait 30. Without
  // settings the wait is 20.
  AdTimeExtra = start_ad_time > 0 && ads && ads->SeassionNumber() == 1 ? start_ad_time : ad_time;
}

void AdsManager::ResetAdTimer() {
  CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  // START_AD_TIME has no part here, even in the first session: it sets the opening wait and later
  // ones use AD_TIME.
  AdTimeExtra = ads ? ads->AD_TIME : 20.0;
}

// ---------------------------------------------------------------- banners

void AdsManager::ShowBanners(BannerType bannerType, BannerPosition adPosition,
                             bool BannerOnBottomAndSqaureBannerOnTop) {
  // A refused request also takes down banners already on screen, so one shown before ads were
  // removed goes at the next request.
  if (IsAdsAreRemovedOrReviewboolEnabled() || !IsDeviceValid()) {
    HideBanner();
    HideSqaureBanner();
    return;
  }
  switch (bannerType) {
    case BannerType::SimpleBanner:
      ShowBanner(true, adPosition);
      // The kind that was not asked for is hidden, so a change of type leaves no banner of the
      // other kind behind.
      HideSqaureBanner();
      return;
    case BannerType::SqaureBanner:
      HideBanner();
      ShowSqaureBanner(true, adPosition);
      return;
    case BannerType::Both:
      // One at each end of the screen; the position asked for has no say.
      if (BannerOnBottomAndSqaureBannerOnTop) {
        ShowBanner(true, BannerPosition::BottomCenter);
        ShowSqaureBanner(true, BannerPosition::TopCenter);
      } else {
        ShowBanner(true, BannerPosition::TopCenter);
        ShowSqaureBanner(true, BannerPosition::BottomCenter);
      }
      return;
    case BannerType::NONE:
      break;
  }
  // NONE ends here, as does a value that no case names: both kinds go.
  HideBanner();
  HideSqaureBanner();
}

void AdsManager::ShowBanner(bool status, BannerPosition adPosition) {
  // Hiding first is what makes a repeated request show the banner again.
  HideBanner();
  if (!status) return;
  // MAX comes first and AdMob fills in. With neither loaded the screen stays without this banner,
  // since the old one is already hidden.
  if (maxAds && maxAds->IsBannerLoaded())
    maxAds->ShowBanner(ConvertBannerPosition(adPosition, false, true));
  else if (AdmobManager && AdmobManager->IsBannerLoaded())
    AdmobManager->ShowBanner(ConvertBannerPosition(adPosition, false, false));
}

void AdsManager::HideBanner() {
  // Both networks are told, because nothing here records which of them is showing the banner.
  if (maxAds) maxAds->HideBanner();
  if (AdmobManager) AdmobManager->HideBanner();
}

void AdsManager::ShowSqaureBanner(bool status, BannerPosition adPosition) {
  // The AdMob square banner answers a show while it is marked as shown with its "not ready" line,
  // so it has to be hidden before it can move or show again.
  HideSqaureBanner();
  if (!status) return;
  if (maxAds && maxAds->IsSqaureBannerLoaded())
    maxAds->ShowSquareBanner(ConvertBannerPosition(adPosition, true, true));
  else if (AdmobManager && AdmobManager->IsSqaureBannerLoaded())
    AdmobManager->ShowSquareBanner(ConvertBannerPosition(adPosition, true, false));
}

void AdsManager::HideSqaureBanner() {
  if (maxAds) maxAds->HideSquareBanner();
  if (AdmobManager) AdmobManager->HideSquareBanner();
}

// ---------------------------------------------------------------- full-screen adverts

void AdsManager::ShowFailed(std::string_view prefix, std::string_view failure) {
  const std::string text = std::string(prefix) + std::string(failure);
  mediation::ReportFailure(GetWorld(), text);
  // The adapter may have taken the screen before its call raised; unless it is released, Refusal
  // could go on answering kBusy. The take is read now, not when the delayed step runs, so the
  // release concerns this failed show and not a later one.
  Invoke("DisableAdsShowingBool", 1.0f, [take = LatestTake()] { ReleaseScreen(take); });
}

void AdsManager::ShowIntersitial(const std::string& placement, InterstitialType type, bool _withtimer,
                                 bool _resettimer) {
  engine::World& world = GetWorld();
  if (std::string_view refused = Refusal(true, true); !refused.empty()) {
    TraceRequest(world, {ad::kInterstitial, placement, refused});
    return;
  }
  // A request without _withtimer skips the wait. A refusal here leaves the countdown running as it
  // was, and the time left is traced rounded: 12.3456789 becomes 12.345679.
  if (_withtimer && !CanShowAdNow) {
    // To the microsecond, as the trace's clocks are.
    TraceRequest(world, {.format = ad::kInterstitial, .placement = placement, .outcome = trace::kCountdown,
                         .seconds_left = std::round(AdTimeExtra * 1e6) / 1e6});
    return;
  }
  InterstitialPlacement = placement;
  Print::Message({std::string(Print::adcall), "Interstitial Placement", placement});

  std::string_view network;
  // The Mediation type prefers MAX and falls back to AdMob; another type goes straight to AdMob.
  if (type == InterstitialType::Mediation && maxAds && maxAds->IsInterstitialLoaded())
    network = ad::kMax;
  else if (AdmobManager && AdmobManager->IsInterstitialLoaded())
    network = ad::kAdMob;
  std::string_view outcome = trace::kNothingLoaded;
  if (!network.empty()) {
    const bool max = network == ad::kMax;
    // A network is named only after its manager was found non-null and loaded, so the pointer used
    // here needs no further test.
    const HandedOver shown =
        HandTo([&] { return max ? maxAds->ShowInterstitial() : AdmobManager->ShowInterstitial(); });
    outcome = shown.outcome;
    if (shown.failure) ShowFailed(kShowMediationAdError, *shown.failure);
  }
  // Whether or not anything showed: a request that passed the rules starts
  // the countdown again.
  if (_resettimer) ResetAdTimer();
  TraceRequest(world, {ad::kInterstitial, placement, outcome, network});
}

void AdsManager::ShowRewardedVideo(const std::string& Placement, engine::OwnedCallback RewardCallBack) {
  engine::World& world = GetWorld();
  // Removed ads do not stop rewarded videos: the player asked for this one.
  if (std::string_view refused = Refusal(false, true); !refused.empty()) {
    TraceRequest(world, {ad::kRewarded, Placement, refused});
    return;
  }
  // Set before the show, because the AdMob adapter reads it when a payment for the advert is
  // reported.
  RewardedVideoPlacement = Placement;
  Print::Message({std::string(Print::adcall), "Video Placement", Placement});

  // MAX first here, unlike interstitials.
  std::string_view network;
  if (maxAds && maxAds->IsVideoLoaded())
    network = ad::kMax;
  else if (AdmobManager && AdmobManager->IsVideoLoaded())
    network = ad::kAdMob;
  if (network.empty()) {
    // The player asked for this video, so its absence is said on screen. The callback of an
    // earlier request stays attached, as Attach has not run.
    SDKManager::ShowToast(kNoVideoToast);
    TraceRequest(world, {ad::kRewarded, Placement, trace::kNothingLoaded});
    return;
  }
  // Attached before the network is called, so that the callback is in place by the time the
  // adapter's GiveReward reads it.
  Attach(RewardedVideoCallBack, std::move(RewardCallBack));
  const bool max = network == ad::kMax;
  const HandedOver shown =
      HandTo([&] { return max ? maxAds->ShowRewardedAd() : AdmobManager->ShowRewardBasedVideo(); });
  if (shown.failure) ShowFailed(kShowRewardedVideoError, *shown.failure);
  TraceRequest(world, {ad::kRewarded, Placement, shown.outcome, network});
}

void AdsManager::ShowRewardedInterstitial(const std::string& Placement, engine::OwnedCallback RewardCallBack) {
  engine::World& world = GetWorld();
  if (std::string_view refused = Refusal(true, true); !refused.empty()) {
    TraceRequest(world, {ad::kRewardedInterstitial, Placement, refused});
    return;
  }
  RewardedIntersititialPlacement = Placement;
  Print::Message({std::string(Print::adcall), "RewardedInterstitial Placement", Placement});

  // AdMob only, and silently dropped when it has none.
  if (!IsRewardedInterstitialLoaded()) {
    TraceRequest(world, {ad::kRewardedInterstitial, Placement, trace::kNothingLoaded});
    return;
  }
  // This event is separate from RewardedVideoCallBack, so a video's reward still waiting to be
  // granted keeps its callback.
  Attach(RewardedIntersititialCallBack, std::move(RewardCallBack));
  // The loaded test above also proved that AdmobManager is not null.
  const HandedOver shown = HandTo([&] { return AdmobManager->ShowRewardedInterstitial(); });
  if (shown.failure) ShowFailed(kShowRewardedInterstitialError, *shown.failure);
  TraceRequest(world, {ad::kRewardedInterstitial, Placement, shown.outcome, ad::kAdMob});
}

std::string_view AdsManager::TryShowAppOpen(bool& handed) {
  // Tells the caller whether the adapter was asked, not whether an advert appeared: a kNotReady
  // from the adapter still leaves it true, while a refusal or nothing loaded leaves it false.
  handed = false;
  if (std::string_view refused = Refusal(true, true); !refused.empty()) return refused;
  // Whether the advert is too old to show is the adapter's to say.
  if (!IsAppOpenLoaded()) return trace::kNothingLoaded;
  handed = true;
  const HandedOver shown = HandTo([&] { return AdmobManager->ShowOpenAd(); });
  if (shown.failure) ShowFailed(kShowMediationAdError, *shown.failure);
  return shown.outcome;
}

void AdsManager::ShowAppOpen() {
  bool handed = false;
  const std::string_view outcome = TryShowAppOpen(handed);
  // When the adapter was not asked the network is empty, and TraceRequest leaves that field out.
  TraceRequest(GetWorld(), {ad::kAppOpen, "", outcome, handed ? ad::kAdMob : std::string_view()});
}

void AdsManager::ShowSplashAd(int32_t sessionnumber, bool serverValue) {
  engine::World& world = GetWorld();
  // The first session gets no splash advert, whatever the other rules say.
  std::string_view refused = sessionnumber == 1 ? trace::kFirstLaunch : Refusal(true, false);
  if (!refused.empty()) {
    // No advert is coming, so the start-up may go on at once instead of after the one-second delay
    // below.
    IsSplashAdShown = true;
    TraceRequest(world, {trace::kSplash, "", refused});
    return;
  }
  Note note{trace::kSplash, "", trace::kNothingLoaded};
  // With serverValue false, or no splash interstitial loaded, an app open advert is tried instead.
  // If that is missing too, the note keeps its kNothingLoaded.
  if (serverValue && IsSplashInterstitialLoaded()) {
    InterstitialPlacement = kSplashPlacement;
    note.placement = kSplashPlacement;
    note.advert = ad::kInterstitial;
    note.network = ad::kAdMob;
    // Caught like every other show, so that the start-up still hears that
    // its advert was dealt with. No busy test here: the adapter makes its
    // own.
    const HandedOver shown = HandTo([&] { return AdmobManager->ShowSplashInterstitial(); });
    if (shown.failure) ShowFailed(kShowMediationAdError, *shown.failure);
    note.outcome = shown.outcome;
  } else if (IsAppOpenLoaded()) {
    note.advert = ad::kAppOpen;
    bool handed = false;
    // The rules are tested a second time here, now with the busy test. An advert already on screen
    // gives kBusy and leaves the network out of the event.
    note.outcome = TryShowAppOpen(handed);
    if (handed) note.network = ad::kAdMob;
  }
  // Whatever happened above, the start-up may go on a second later.
  Invoke("SplashAdIsShown", 1.0f, [this] { SplashAdIsShown(); });
  TraceRequest(world, note);
}

void AdsManager::SplashAdIsShown() { IsSplashAdShown = true; }

// ---------------------------------------------------------------- timers

void AdsManager::StartRequestTimeOut(const std::string& timerName, int32_t _time,
                                     std::function<void()> FinishedCallBack) {
  // Each call creates an object for its timer without looking for one of the same name, so a
  // second call does not restart or replace the first.
  engine::GameObject& timer = GetWorld().CreateObject(timerName);
  timer.AddComponent<RequestTimeOut>().StartTimer(_time, std::move(FinishedCallBack));
}
