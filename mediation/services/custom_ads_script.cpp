/*
 * Puts one object between the game and the mediation layer: most calls look up a manager through
 * its static instance, forward the request, and do nothing or answer false when a link in that
 * chain is missing. Managers are looked up again on every call, so one that appears or goes later
 * is taken into account. Tuning values live in public fields, offered as defaults by
 * AddRemoteConfigDefaultValues and overwritten by GetServerValues. The launch counter, the
 * internet dialog switch and the adverts-removed flag are kept in the preferences instead, so they
 * outlast the run.
 */
#include "mediation/services/custom_ads_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/analytics/analytics_manager.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation/services/game_links.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/common/print.h"
#include "mediation/services/remote_values_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

engine::Ref<CustomAdsScript> CustomAdsScript::Instance;
namespace {
// The handle is static, so it belongs to no single facade; this reset is what empties it apart
// from an Awake replacing it.
const engine::AppStatic kForgetInstance([] { CustomAdsScript::Instance = nullptr; });
}  // namespace

// The instance is assigned without a test, so the latest facade to wake wins, unlike
// GameLinks::Awake, which keeps the first.
void CustomAdsScript::Awake() {
  Instance = this;
  // Once the remote values are in, their switch decides whether the tagged
  // log is open.
  Print::SetVerboseGate([self = engine::Ref<CustomAdsScript>(this)]() -> engine::World* {
    // The handle is resolved each time the gate is asked, so the gate holds no raw pointer to a
    // facade that may be gone. A null world means closed, which is also the answer while
    // SHOW_VERBOSE has its initial false.
    CustomAdsScript* facade = self.Get();
    return facade && facade->SHOW_VERBOSE ? &facade->GetWorld() : nullptr;
  });
  engine::World& world = GetWorld();
  // Only a root can survive loads, and the facade's object may sit under
  // the mediation root.
  engine::GameObject* root = &Object();
  while (root->Parent()) root = root->Parent();
  // The loop above has climbed to the object with no parent: for a facade under A under B, B is
  // what is kept, along with everything beneath it.
  world.DontDestroyOnLoad(*root);
  ThreadDispatcher::Initialize(world);
}

// A missing key reads as 0, so the first StartMediationPlugin stores 1.
int32_t CustomAdsScript::SeassionNumber() const { return GetWorld().Prefs().GetInt(kSeassionNumberKey, 0); }
void CustomAdsScript::SetSeassionNumber(int32_t value) { GetWorld().Prefs().SetInt(kSeassionNumberKey, value); }
// Only a stored 1 means true; a missing key or any other number reads as false.
bool CustomAdsScript::ShowInternetDialogue() const { return GetWorld().Prefs().GetInt(kShowInternetDialogueKey, 0) == 1; }
void CustomAdsScript::SetShowInternetDialogue(bool value) {
  GetWorld().Prefs().SetInt(kShowInternetDialogueKey, value ? 1 : 0);
}

void CustomAdsScript::StartMediationPlugin() {
  // Counted first: the ads manager's first-launch rules read the counter.
  SetSeassionNumber(SeassionNumber() + 1);
  // With no SDK manager the launch has still been counted, but no services are started.
  if (SDKManager* manager = SDKManager::Instance.Get()) manager->StartMediationPlugin();
}

const std::function<bool()>& CustomAdsScript::IsPluginInitialized() {
  // Made once: a waiter may keep the object and test it every frame.
  if (!is_plugin_initialized_)
    is_plugin_initialized_ = [] { return PluginsInitializerScript::AllSDKInitialized && AdsManager::IsSplashAdShown; };
  // The reference is to a member, so it is good only as long as this component. A copy can outlive
  // it, because the lambda captures nothing and reads two static flags.
  return is_plugin_initialized_;
}

namespace {

// The remote keys, in the order the defaults are registered and the values
// read and logged.
constexpr const char* kReviewbool = "Reviewbool";
constexpr const char* kShowVerbose = "ShowVerbose";
constexpr const char* kStartAdTime = "StartAdTime";
constexpr const char* kAdTime = "AdTime";
constexpr const char* kDirectInGame = "DirectInGame";
constexpr const char* kAdsLoadingStrategy = "AdsLoadingStrategy";
constexpr const char* kAdmobInterOnStart = "AdmobInterOnStart";
constexpr const char* kRewardedInterTimer = "RewardedInterTimer";
constexpr const char* kShowInternetDialogue = "ShowInternetDialogue";
constexpr const char* kVideoDialogue = "VideoDialogue";
constexpr const char* kLimitedAd = "LimitedAd";

// Null when either the SDK manager or its remote values component is absent, so callers need a
// single test.
RemoteValuesScript* RemoteValues() {
  SDKManager* manager = SDKManager::Instance.Get();
  return manager ? manager->remotevaluesManager.Get() : nullptr;
}

}  // namespace

// Each default takes its kind from the field's C++ type. A new key has to be added here, in
// RemoteKeys and in GetServerValues, with the same kind in all three: a double field, for
// instance, goes with kDouble and DoubleValue.
std::vector<std::pair<std::string, device::FirebaseDefault>> CustomAdsScript::AddRemoteConfigDefaultValues() const {
  return {
      {kReviewbool, REVIEW_BOOL},
      {kShowVerbose, SHOW_VERBOSE},
      {kStartAdTime, START_AD_TIME},
      {kAdTime, AD_TIME},
      {kDirectInGame, DIRECT_IN_GAME},
      {kAdsLoadingStrategy, ADS_LOADING_STRATEGY},
      {kAdmobInterOnStart, AdmobInterOnStart},
      {kRewardedInterTimer, RewardedInterTimer},
      // The one value kept across launches: last launch's answer, or false.
      {kShowInternetDialogue, ShowInternetDialogue()},
      {kVideoDialogue, VideoDialogue},
      {kLimitedAd, LimitedAd},
  };
}

const std::vector<std::pair<std::string_view, CustomAdsScript::RemoteKind>>& CustomAdsScript::RemoteKeys() {
  using enum RemoteKind;
  // Built on the first call and shared afterwards; the views point at string literals, so they do
  // not dangle.
  static const std::vector<std::pair<std::string_view, RemoteKind>> keys = {
      {kReviewbool, kBool},
      {kShowVerbose, kBool},
      {kStartAdTime, kDouble},
      {kAdTime, kDouble},
      {kDirectInGame, kBool},
      {kAdsLoadingStrategy, kWholeNumber},
      {kAdmobInterOnStart, kBool},
      {kRewardedInterTimer, kDouble},
      {kShowInternetDialogue, kBool},
      {kVideoDialogue, kBool},
      {kLimitedAd, kBool},
  };
  return keys;
}

void CustomAdsScript::GetServerValues() {
  // Without the remote values component there is no configuration to read;
  // reading one anyway would put every type's zero over the defaults.
  if (!RemoteValues()) return;
  // From here every field is overwritten, with no test of whether a key really had a remote value;
  // what GetKey returns is taken as it is.
  REVIEW_BOOL = Get(kReviewbool).BooleanValue();
  SHOW_VERBOSE = Get(kShowVerbose).BooleanValue();
  START_AD_TIME = Get(kStartAdTime).DoubleValue();
  AD_TIME = Get(kAdTime).DoubleValue();
  DIRECT_IN_GAME = Get(kDirectInGame).BooleanValue();
  ADS_LOADING_STRATEGY = Get(kAdsLoadingStrategy).LongValue();
  AdmobInterOnStart = Get(kAdmobInterOnStart).BooleanValue();
  RewardedInterTimer = Get(kRewardedInterTimer).DoubleValue();
  // This value has no field: it goes straight to the preferences, and the log below reads it back
  // from there.
  SetShowInternetDialogue(Get(kShowInternetDialogue).BooleanValue());
  VideoDialogue = Get(kVideoDialogue).BooleanValue();
  LimitedAd = Get(kLimitedAd).BooleanValue();
  Print::Message({std::string(Print::firebase), kReviewbool, Print::Text(REVIEW_BOOL), kShowVerbose,
                  Print::Text(SHOW_VERBOSE), kStartAdTime, Print::Text(START_AD_TIME), kAdTime, Print::Text(AD_TIME),
                  kDirectInGame, Print::Text(DIRECT_IN_GAME), kAdsLoadingStrategy, Print::Text(ADS_LOADING_STRATEGY),
                  kAdmobInterOnStart, Print::Text(AdmobInterOnStart), kRewardedInterTimer,
                  Print::Text(RewardedInterTimer), kShowInternetDialogue, Print::Text(ShowInternetDialogue()),
                  kVideoDialogue, Print::Text(VideoDialogue), kLimitedAd, Print::Text(LimitedAd)});
}

// Without the component the caller gets a default-constructed value, not an error, which is why
// GetServerValues tests for the component first.
device::FirebaseConfigValue CustomAdsScript::Get(std::string_view Key) const {
  RemoteValuesScript* remote = RemoteValues();
  return remote ? remote->GetKey(Key) : device::FirebaseConfigValue{};
}

AdsManager* CustomAdsScript::Ads() {
  SDKManager* manager = SDKManager::Instance.Get();
  return manager ? manager->adsManager.Get() : nullptr;
}

void CustomAdsScript::ShowBanner(BannerType bannerType, BannerPosition adPosition,
                                 bool BannerOnBottomAndSqaureBannerOnTop) {
  if (AdsManager* ads = Ads()) ads->ShowBanners(bannerType, adPosition, BannerOnBottomAndSqaureBannerOnTop);
}

void CustomAdsScript::ShowIntersitial(const std::string& placement, InterstitialType type, bool WithTimer,
                                      bool ResetTimer) {
  if (AdsManager* ads = Ads()) ads->ShowIntersitial(placement, type, WithTimer, ResetTimer);
}

bool CustomAdsScript::IsInterstitialLoaded() const {
  const AdsManager* ads = Ads();
  return ads && ads->IsInterstitialLoaded();
}

// The callback is taken by value and moved on to the ads manager; with no manager it is not called
// here, so the player gets no reward.
void CustomAdsScript::ShowRewardedVideo(const std::string& EventTextToSend, engine::OwnedCallback RewardCallBack) {
  if (AdsManager* ads = Ads()) ads->ShowRewardedVideo(EventTextToSend, std::move(RewardCallBack));
}

bool CustomAdsScript::IsRewardedVideoLoaded() const {
  const AdsManager* ads = Ads();
  return ads && ads->IsVideoLoaded();
}

void CustomAdsScript::RemoveAds() {
  // The flag is written only when IsAdsRemoved says no, so a repeated call writes nothing once
  // that answer is yes.
  if (!IsAdsRemoved()) GetWorld().Prefs().SetInt(mediation_keys::kRemoveAds, 1);
}

bool CustomAdsScript::IsAdsRemoved() const {
  // The ads manager's own answer; without one, the same stored flag.
  if (const AdsManager* ads = Ads()) return ads->IsAdsRemoved();
  // Any number but 0 counts as removed, and a missing key reads as not removed.
  return GetWorld().Prefs().GetInt(mediation_keys::kRemoveAds, 0) != 0;
}

void CustomAdsScript::GameStartEvent() {
  AnalyticsManager* analytics = AnalyticsManager::Instance.Get();
  if (GameAnalyticsEventScript* ga = analytics ? analytics->gameAnalyticsEventScript.Get() : nullptr)
    ga->GameStartEvent();
}

void CustomAdsScript::SendLevel_Start(int32_t levelno, const std::string& LevelType) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get()) analytics->SendLevelStart(levelno, LevelType);
}

// Only the outcome and the mode are passed on; unlike the start event, the end events carry no
// level number.
void CustomAdsScript::SendLevel_EndWin(const std::string& LevelType) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
    analytics->SendLevelEnd(MissionOverValue::Win, LevelType);
}

void CustomAdsScript::SendLevel_EndLose(const std::string& LevelType) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.Get())
    analytics->SendLevelEnd(MissionOverValue::lose, LevelType);
}

void CustomAdsScript::TrackAdjustLevelEvent(int32_t levelnumber) {
  // The levels Adjust has events for: the first five, then every tenth to 50.
  switch (levelnumber) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 20:
    case 30:
    case 40:
    case 50:
      // Level 20 sends "level_20", while 6, 15 and 60 fall through to the default and send
      // nothing.
      TrackAdjustEvents("level_" + std::to_string(levelnumber));
      break;
    default:
      break;
  }
}

void CustomAdsScript::TrackAdjustEvents(const std::string& EventName) {
  AnalyticsManager* analytics = AnalyticsManager::Instance.Get();
  if (AdjustEventScript* adjust = analytics ? analytics->adjustEventScript.Get() : nullptr)
    adjust->TrackAdjustEvents(EventName);
}

// The three link calls end in GameLinks::Open, which logs and opens nothing when the scene left
// that address empty.
void CustomAdsScript::OpenLink_RateUs() {
  if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_RateUs();
}

void CustomAdsScript::OpenLink_MoreGames() {
  if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_MoreGames();
}

void CustomAdsScript::OpenLink_PrivacyPolicy() {
  if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_PrivacyPolicy();
}
