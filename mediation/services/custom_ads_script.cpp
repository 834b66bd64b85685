#include "mediation/services/custom_ads_script.h"

#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

engine::Ref<CustomAdsScript> CustomAdsScript::Instance;
namespace {
const engine::AppStatic kForgetInstance([] { CustomAdsScript::Instance = nullptr; });
}  // namespace

int32_t CustomAdsScript::SeassionNumber() const { return GetWorld().Prefs().GetInt(kSeassionNumberKey, 0); }
void CustomAdsScript::SetSeassionNumber(int32_t value) { GetWorld().Prefs().SetInt(kSeassionNumberKey, value); }
bool CustomAdsScript::ShowInternetDialogue() const { return GetWorld().Prefs().GetInt(kShowInternetDialogueKey, 0) == 1; }
void CustomAdsScript::SetShowInternetDialogue(bool value) {
  GetWorld().Prefs().SetInt(kShowInternetDialogueKey, value ? 1 : 0);
}

// The ads manager these forward to is not part of the app yet, so no
// instance of the facade is ever made and these are never reached; the game
// keeps its call sites so that the facade slots in unchanged.
void CustomAdsScript::ShowBanner(BannerType, BannerPosition, bool) {}
void CustomAdsScript::ShowIntersitial(const std::string&, InterstitialType, bool, bool) {}
void CustomAdsScript::ShowRewardedVideo(const std::string&, std::function<void()>) {}
