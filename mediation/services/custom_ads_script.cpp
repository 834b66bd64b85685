#include "mediation/services/custom_ads_script.h"

engine::Ref<CustomAdsScript> CustomAdsScript::Instance;

// The ads manager these forward to is not part of the app yet, so no
// instance of the facade is ever made and these are never reached; the game
// keeps its call sites so that the facade slots in unchanged.
void CustomAdsScript::ShowBanner(BannerType, BannerPosition, bool) {}
void CustomAdsScript::ShowIntersitial(const std::string&, InterstitialType, bool, bool) {}
void CustomAdsScript::ShowRewardedVideo(const std::string&, std::function<void()>) {}
