#include "mediation/ads/application_pause_ad_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/owned_callback.h"
#include "platform/engine/world.h"

namespace {
constexpr float kNoticeSeconds = 2.0f;
constexpr float kThanksSeconds = 2.0f;
// The placement the revenue events name for this advert.
constexpr const char* kPlacement = "OnAppPauseReward";
// The launch counter the start-up advert's rules are asked with on resume:
// any launch after the first, so that only removed ads, review mode and
// memory can refuse it.
constexpr int32_t kResumeSession = 3;
}  // namespace

void ApplicationPauseADScript::Awake() {
  // Only a root can survive loads, and this object sits under the
  // mediation root.
  engine::GameObject* root = &Object();
  while (root->Parent()) root = root->Parent();
  GetWorld().DontDestroyOnLoad(*root);
}

void ApplicationPauseADScript::Update() {
  RITimer -= GetWorld().DeltaTime();
  CanShowRI = RITimer <= 0;
}

void ApplicationPauseADScript::OnApplicationPause(bool pause) {
  if (pause) return;
  // Back from an advert (a click-through): that advert is still the one
  // on screen.
  if (AdsManager::IsAdShowing) return;
  if (CanShowRewardedInterstitial()) {
    if (engine::GameObject* notice = BeforeRIPanel.Get()) notice->SetActive(true);
    Invoke("ShowRewardedInterstitial", kNoticeSeconds, [this] { ShowRewardedInterstitial(); });
    return;
  }
  AdsManager* ads = AdsManager::Current();
  if (!ads) return;
  if (ads->IsSplashInterstitialLoaded())
    ads->ShowSplashAd(kResumeSession, true);
  else if (ads->IsAppOpenLoaded())
    ads->ShowAppOpen();
}

bool ApplicationPauseADScript::CanShowRewardedInterstitial() const {
  // Review mode is left to the ads manager, which refuses the advert itself.
  const CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  const AdsManager* ads = AdsManager::Current();
  return facade && ads && ads->IsRewardedInterstitialLoaded() && CanShowRI && facade->RewardedInterTimer >= 0 &&
         facade->SeassionNumber() >= 2 && !facade->IsAdsRemoved();
}

void ApplicationPauseADScript::ResetAdTimer() {
  if (const CustomAdsScript* facade = CustomAdsScript::Instance.Get()) RITimer = facade->RewardedInterTimer;
}

void ApplicationPauseADScript::ShowRewardedInterstitial() {
  if (engine::GameObject* notice = BeforeRIPanel.Get()) notice->SetActive(false);
  if (AdsManager* ads = AdsManager::Current())
    ads->ShowRewardedInterstitial(kPlacement, engine::OwnedCallback(*this, [this] { RIReward(); }));
  // Whether or not the advert came: a refused or vanished advert must not
  // be offered again at the very next resume.
  ResetAdTimer();
}

void ApplicationPauseADScript::RIReward() { StartSequence(EnableAfterRIRewardPanel()); }

engine::Sequence ApplicationPauseADScript::EnableAfterRIRewardPanel() {
  if (engine::GameObject* thanks = AfterRIPanel.Get()) thanks->SetActive(true);
  co_await engine::WaitSeconds{kThanksSeconds};
  if (engine::GameObject* thanks = AfterRIPanel.Get()) thanks->SetActive(false);
}
