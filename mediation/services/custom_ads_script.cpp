#include "mediation/services/custom_ads_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/analytics/thread_dispatcher.h"
#include "mediation/services/game_links.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

engine::Ref<CustomAdsScript> CustomAdsScript::Instance;
namespace {
const engine::AppStatic kForgetInstance([] { CustomAdsScript::Instance = nullptr; });
}  // namespace

void CustomAdsScript::Awake() {
  Instance = this;
  engine::World& world = GetWorld();
  // Only a root can survive loads, and the facade's object may sit under
  // the mediation root.
  engine::GameObject* root = &Object();
  while (root->Parent()) root = root->Parent();
  world.DontDestroyOnLoad(*root);
  ThreadDispatcher::Initialize(world);
}

int32_t CustomAdsScript::SeassionNumber() const { return GetWorld().Prefs().GetInt(kSeassionNumberKey, 0); }
void CustomAdsScript::SetSeassionNumber(int32_t value) { GetWorld().Prefs().SetInt(kSeassionNumberKey, value); }
bool CustomAdsScript::ShowInternetDialogue() const { return GetWorld().Prefs().GetInt(kShowInternetDialogueKey, 0) == 1; }
void CustomAdsScript::SetShowInternetDialogue(bool value) {
  GetWorld().Prefs().SetInt(kShowInternetDialogueKey, value ? 1 : 0);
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

void CustomAdsScript::ShowRewardedVideo(const std::string& EventTextToSend, engine::OwnedCallback RewardCallBack) {
  if (AdsManager* ads = Ads()) ads->ShowRewardedVideo(EventTextToSend, std::move(RewardCallBack));
}

bool CustomAdsScript::IsRewardedVideoLoaded() const {
  const AdsManager* ads = Ads();
  return ads && ads->IsVideoLoaded();
}

void CustomAdsScript::RemoveAds() {
  if (!IsAdsRemoved()) GetWorld().Prefs().SetInt(mediation_keys::kRemoveAds, 1);
}

bool CustomAdsScript::IsAdsRemoved() const {
  // The ads manager's own answer; without one, the same stored flag.
  if (const AdsManager* ads = Ads()) return ads->IsAdsRemoved();
  return GetWorld().Prefs().GetInt(mediation_keys::kRemoveAds, 0) != 0;
}

void CustomAdsScript::OpenLink_RateUs() {
  if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_RateUs();
}

void CustomAdsScript::OpenLink_MoreGames() {
  if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_MoreGames();
}

void CustomAdsScript::OpenLink_PrivacyPolicy() {
  if (GameLinks* links = GameLinks::Instance.Get()) links->OpenLink_PrivacyPolicy();
}
