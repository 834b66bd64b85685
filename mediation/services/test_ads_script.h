#pragma once

#include <cstdint>
#include <string>

#include "mediation/common/ads_types.h"
#include "platform/engine/owned_callback.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/widgets.h"

class AdsManager;
class CustomAdsScript;
class GDPRConsentHandler;

// The ads test panel: a developer screen with one button per advertising
// operation of both networks, the level events, the consent reset and the
// interstitial test's three parameters, and four texts that say what every
// service and ad format is doing, refreshed every UpdateTextTimer seconds of
// game time (never every frame, so a developer can read them).
//
// It needs the services started (the ads test's start waits for them) and
// reaches them through the facade where the facade has the operation, and
// through SDKManager::Instance otherwise. A part it finds missing is one
// caught-failure line naming it, and the operation does nothing.
class TestAdsScript : public engine::Component {
 public:
  void Start() override;
  void Update() override;

  // ---- scene data; the code never sets these
  engine::Ref<engine::Button> removeads;
  engine::Ref<engine::Button> showappopen;
  engine::Ref<engine::Button> showbanner;
  engine::Ref<engine::Button> showsqaurebanner;
  engine::Ref<engine::Button> showbothbanner;
  engine::Ref<engine::Button> hideallbanners;
  engine::Ref<engine::Button> interstitialtimetest;
  engine::Ref<engine::Button> interstitialtypetest;
  engine::Ref<engine::Button> rewardded;
  engine::Ref<engine::Button> rewardedinterstitial;
  engine::Ref<engine::Button> levelstart;
  engine::Ref<engine::Button> levelcomplete;
  engine::Ref<engine::Button> levelfail;
  engine::Ref<engine::Button> resetgdpr;
  engine::Ref<engine::Button> toggleintersititialtimer;
  engine::Ref<engine::Button> toggleintersititialresettimer;
  engine::Ref<engine::Button> toggleintersititialtype;
  // Placed on the panel; the panel gives it no operation.
  engine::Ref<engine::Button> privacypolicy;
  engine::Ref<engine::Text> InitializationText;
  engine::Ref<engine::Text> AdsStatus;
  engine::Ref<engine::Text> TimeText;
  engine::Ref<engine::Text> intersititialtestvalues;
  float UpdateTextTimer = 1;
  int32_t LevelNumber = 1;
  std::string Mode = "normal";

  // The interstitial test's parameters: they start from the scene data and
  // change only through the toggles.
  bool interstitialwithtimer = false;
  bool interstitialresettimer = false;
  InterstitialType interstitialtype = InterstitialType::Mediation;

  // The texts as a refresh writes them now.
  static std::string InitializationLine();
  std::string AdsStatusLine() const;
  std::string TestValuesLine() const;

 private:
  void RemoveAds();
  void ShowAppOpen();
  void ShowBanner();
  void ShowSqaureBanner();
  void ShowBothBanner();
  void HideAllBanner();
  void InterstitialTimeTest();
  void InterstitialTypeTest();
  void RewardedTest();
  void RewardedInterstitial();
  void LevelStart();
  void LevelComplete();
  void LevelFail();
  void GdprReset();
  void InterstitialTimerToggle();
  void InterstitialResetTimerToggle();
  void InterstitialTypeToggle();

  void RefreshTexts();
  void Wire(const engine::Ref<engine::Button>& button, void (TestAdsScript::*operation)());
  // The parts the operations call; null, with a caught-failure line naming
  // what is missing, when the ads test was opened without them.
  CustomAdsScript* Facade() const;
  AdsManager* Ads() const;
  GDPRConsentHandler* Consent() const;

  float temptimer = 0;
  // Made once: every later request hands the same callbacks over.
  engine::OwnedCallback rewarded_reward_;
  engine::OwnedCallback rewarded_interstitial_reward_;
};
