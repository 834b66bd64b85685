/*
 * Turns button presses on a developer panel into calls on the ad services, and writes those
 * services' state back as text. Start makes the two reward callbacks and attaches one operation to
 * each button; from then on the panel is driven by clicks and by Update's countdown. An operation
 * looks its target up at the moment of the click, through Facade, Ads or Consent, and ends quietly
 * when the lookup gives null. The three toggles only change fields, which the next interstitial
 * test passes on and the next text refresh shows.
 */
#include "mediation/services/test_ads_script.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/gdpr_consent_handler.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace {

// The separator goes in before every pair but the first, so two pairs give "A: " and its value, "
// | ", then "B: " and its value. Labels bring their own colon and space, and an empty list gives
// empty text.
std::string Joined(const std::vector<std::pair<std::string_view, bool>>& flags) {
  std::string line;
  for (const auto& [label, value] : flags) {
    if (!line.empty()) line += " | ";
    line += label;
    line += Print::Text(value);
  }
  return line;
}

// Anything other than Admob reads as "Mediation", so a further enum value would need a case of its
// own here.
std::string_view InterstitialTypeName(InterstitialType type) {
  return type == InterstitialType::Admob ? "Admob" : "Mediation";
}

}  // namespace

void TestAdsScript::Start() {
  Print::Message({"Time Created"});
  // Starting from a full interval means the texts keep their scene contents until UpdateTextTimer
  // seconds have passed.
  temptimer = UpdateTextTimer;
  // Both callbacks are made before any button is wired, so no click can hand over an empty one.
  // They only print, which is how a tester sees that the reward arrived.
  rewarded_reward_ = engine::OwnedCallback(*this, [] { Print::Message({std::string(Print::adcall), "Reward Given"}); });
  rewarded_interstitial_reward_ = engine::OwnedCallback(
      *this, [] { Print::Message({std::string(Print::adcall), "Reward Given On Rewarded Interstitial"}); });
  Wire(removeads, &TestAdsScript::RemoveAds);
  Wire(showappopen, &TestAdsScript::ShowAppOpen);
  Wire(showbanner, &TestAdsScript::ShowBanner);
  Wire(showsqaurebanner, &TestAdsScript::ShowSqaureBanner);
  Wire(showbothbanner, &TestAdsScript::ShowBothBanner);
  Wire(hideallbanners, &TestAdsScript::HideAllBanner);
  Wire(interstitialtimetest, &TestAdsScript::InterstitialTimeTest);
  Wire(interstitialtypetest, &TestAdsScript::InterstitialTypeTest);
  Wire(rewardded, &TestAdsScript::RewardedTest);
  Wire(rewardedinterstitial, &TestAdsScript::RewardedInterstitial);
  Wire(levelstart, &TestAdsScript::LevelStart);
  Wire(levelcomplete, &TestAdsScript::LevelComplete);
  Wire(levelfail, &TestAdsScript::LevelFail);
  Wire(resetgdpr, &TestAdsScript::GdprReset);
  Wire(toggleintersititialtimer, &TestAdsScript::InterstitialTimerToggle);
  Wire(toggleintersititialresettimer, &TestAdsScript::InterstitialResetTimerToggle);
  Wire(toggleintersititialtype, &TestAdsScript::InterstitialTypeToggle);
}

void TestAdsScript::Update() {
  temptimer -= static_cast<float>(GetWorld().DeltaTime());
  if (temptimer > 0) return;
  RefreshTexts();
  // The countdown restarts from the full interval and drops the overshoot. With an interval of 1
  // and frames of 0.3 s it runs 0.7, 0.4, 0.1, -0.2, so the refresh comes at 1.2 s and the next
  // count starts at 1 again. An interval of zero or less would refresh on every frame that
  // advances time.
  temptimer = UpdateTextTimer;
}

void TestAdsScript::RefreshTexts() {
  if (InitializationText) InitializationText->SetText(InitializationLine());
  if (AdsStatus) AdsStatus->SetText(AdsStatusLine());
  if (intersititialtestvalues) intersititialtestvalues->SetText(TestValuesLine());
  // Past its end the countdown runs negative; the text keeps the last time
  // it showed, so the panel never reads "Timer: -3.2".
  AdsManager* ads = Ads();
  // The null test on the manager must come first, since the next condition reads through it. A
  // remaining time of exactly 0 is still written, as "Timer: 0.0".
  if (!ads || ads->AdTimeExtraForDebug() < 0 || !TimeText) return;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", ads->AdTimeExtraForDebug());
  TimeText->SetText(std::string("Timer: ") + seconds);
}

std::string TestAdsScript::InitializationLine() {
  return Joined({{"FireBase: ", StartupFlags::FirebaseInitialized},
                 {"Admob: ", StartupFlags::AdmobIsInitialized},
                 {"MAX: ", StartupFlags::MaxMediationIsInitialized},
                 {"GA: ", StartupFlags::GameAnalyticsInitialization},
                 {"GDPR: ", StartupFlags::GDPRInitialization},
                 {"Adjust: ", StartupFlags::AdjustInitialization}});
}

std::string TestAdsScript::AdsStatusLine() const {
  AdsManager* ads = Ads();
  // A network that is not there has nothing loaded.
  const AdMobManager* admob = ads ? ads->AdmobManager.Get() : nullptr;
  const MaxManager* max = ads ? ads->maxAds.Get() : nullptr;
  // Each helper takes a pointer to one of the manager's loaded checks and calls it only when the
  // manager exists. A missing network therefore reads the same as one with nothing loaded.
  auto a = [admob](bool (AdMobManager::*loaded)() const) { return admob && (admob->*loaded)(); };
  auto m = [max](bool (MaxManager::*loaded)() const) { return max && (max->*loaded)(); };
  return Joined({{"AdmobAppOpenCallBack: ", a(&AdMobManager::IsAppOpenLoaded)},
                 {"AdmobBannerCallBack: ", a(&AdMobManager::IsBannerLoaded)},
                 {"AdmobSquareBannerCallBack: ", a(&AdMobManager::IsSqaureBannerLoaded)},
                 {"AdmobIntersitialCallBack: ", a(&AdMobManager::IsInterstitialLoaded)},
                 {"AdmobSplashIntersitialCallBack: ", a(&AdMobManager::IsSplashInterstitialLoaded)},
                 {"AdmobRewardedCallBack Remote: ", a(&AdMobManager::IsVideoLoaded)},
                 {"MaxBannerCallBack: ", m(&MaxManager::IsBannerLoaded)},
                 {"MaxSquareBannerCallBack: ", m(&MaxManager::IsSqaureBannerLoaded)},
                 {"MaxIntersitialCallBack Remote: ", m(&MaxManager::IsInterstitialLoaded)},
                 {"MaxRewardedCallBack Remote: ", m(&MaxManager::IsVideoLoaded)}});
}

std::string TestAdsScript::TestValuesLine() const {
  return " With Timer: " + Print::Text(interstitialwithtimer) + " |  Reset Timer: " +
         Print::Text(interstitialresettimer) + " |  Type : " + std::string(InterstitialTypeName(interstitialtype));
}

// A button left unset in the scene is skipped, so a panel may carry only some of them. The
// listener holds a Ref instead of a bare this and asks it again at each click, so a click that
// finds no panel does nothing.
void TestAdsScript::Wire(const engine::Ref<engine::Button>& button, void (TestAdsScript::*operation)()) {
  if (!button) return;
  engine::Ref<TestAdsScript> self(*this);
  button->onClick.AddListener([self, operation] {
    if (TestAdsScript* panel = self.Get()) (panel->*operation)();
  });
}

CustomAdsScript* TestAdsScript::Facade() const {
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  if (!facade) GetWorld().LogFailure("The ads test panel found no ads facade (CustomAdsScript)");
  return facade;
}

AdsManager* TestAdsScript::Ads() const {
  // Instance is tested before its field is read; a missing SDK manager and an unset adsManager
  // both end in the same log line.
  AdsManager* ads = SDKManager::Instance ? SDKManager::Instance->adsManager.Get() : nullptr;
  if (!ads) GetWorld().LogFailure("The ads test panel found no ads manager (SDKManager::Instance->adsManager)");
  return ads;
}

GDPRConsentHandler* TestAdsScript::Consent() const {
  GDPRConsentHandler* consent = SDKManager::Instance ? SDKManager::Instance->gDPRConsentHandler.Get() : nullptr;
  if (!consent)
    GetWorld().LogFailure("The ads test panel found no consent handler (SDKManager::Instance->gDPRConsentHandler)");
  return consent;
}

void TestAdsScript::RemoveAds() {
  if (CustomAdsScript* facade = Facade()) facade->RemoveAds();
}

// Goes straight to the ads manager, as RewardedInterstitial does, while the other advert buttons
// go through the facade.
void TestAdsScript::ShowAppOpen() {
  if (AdsManager* ads = Ads()) ads->ShowAppOpen();
}

void TestAdsScript::ShowBanner() {
  if (CustomAdsScript* facade = Facade())
    facade->ShowBanner(BannerType::SimpleBanner, BannerPosition::BottomCenter, true);
}

void TestAdsScript::ShowSqaureBanner() {
  if (CustomAdsScript* facade = Facade())
    facade->ShowBanner(BannerType::SqaureBanner, BannerPosition::BottomCenter, true);
}

void TestAdsScript::ShowBothBanner() {
  if (CustomAdsScript* facade = Facade()) facade->ShowBanner(BannerType::Both, BannerPosition::BottomCenter, true);
}

// Hiding is a banner request too: the type NONE is what sets it apart from the three show
// operations.
void TestAdsScript::HideAllBanner() {
  if (CustomAdsScript* facade = Facade()) facade->ShowBanner(BannerType::NONE, BannerPosition::BottomCenter, true);
}

// Keeps the type fixed at Mediation and varies the two timer flags; InterstitialTypeTest does the
// reverse, fixing the flags at false and true and varying the type. The type toggle therefore has
// no effect here, nor the timer toggles there.
void TestAdsScript::InterstitialTimeTest() {
  if (CustomAdsScript* facade = Facade())
    facade->ShowIntersitial("Time Test Interstitial", InterstitialType::Mediation, interstitialwithtimer,
                            interstitialresettimer);
}

void TestAdsScript::InterstitialTypeTest() {
  if (CustomAdsScript* facade = Facade())
    facade->ShowIntersitial("Type Test Interstitial", interstitialtype, false, true);
}

void TestAdsScript::RewardedTest() {
  if (CustomAdsScript* facade = Facade()) facade->ShowRewardedVideo("Test Rewarded", rewarded_reward_);
}

void TestAdsScript::RewardedInterstitial() {
  if (AdsManager* ads = Ads())
    ads->ShowRewardedInterstitial("Test Rewarded Interstitial", rewarded_interstitial_reward_);
}

void TestAdsScript::LevelStart() {
  if (CustomAdsScript* facade = Facade()) facade->SendLevel_Start(LevelNumber, Mode);
}

// The level number goes out only with LevelStart; both end events carry just the mode.
void TestAdsScript::LevelComplete() {
  if (CustomAdsScript* facade = Facade()) facade->SendLevel_EndWin(Mode);
}

void TestAdsScript::LevelFail() {
  if (CustomAdsScript* facade = Facade()) facade->SendLevel_EndLose(Mode);
}

void TestAdsScript::GdprReset() {
  if (GDPRConsentHandler* consent = Consent()) consent->ResetConsentInformation();
}

// The new value shows in the panel's text at the next refresh, not at the click.
void TestAdsScript::InterstitialTimerToggle() { interstitialwithtimer = !interstitialwithtimer; }

void TestAdsScript::InterstitialResetTimerToggle() { interstitialresettimer = !interstitialresettimer; }

// Flips between two values: Mediation becomes Admob, and whatever else is set becomes Mediation.
void TestAdsScript::InterstitialTypeToggle() {
  interstitialtype =
      interstitialtype == InterstitialType::Mediation ? InterstitialType::Admob : InterstitialType::Mediation;
}
