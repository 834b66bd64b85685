#pragma once

#include <cstdint>
#include <string>

#include "mediation/analytics/analytics_types.h"
#include "platform/device/outside_services.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

// The analytics manager's GameAnalytics reporter: the game's start, level
// progression, the adverts shown and rewarded, the error event and
// purchases, sent to the world's device::GameAnalyticsSdk. Every event
// waits for the start-up to have started GameAnalytics
// (StartupFlags::GameAnalyticsInitialization) and is dropped before; a call
// GameAnalytics refuses is one "Error In" line. Main thread only.
class GameAnalyticsEventScript : public engine::Component {
 public:
  // Design event "Game_Started".
  void GameStartEvent();
  // Progression events "Start_Level_<n>_<mode>", "Win_Level_<n>_<mode>" and
  // "Lose_Level_<n>_<mode>", with the status start, complete and fail.
  void MissionStart_Game_Analytic_calls(int32_t MissionNumber, const std::string& mode);
  void MissionWin_Game_Analytic_calls(int32_t MissionNumber, const std::string& mode);
  void MissionLose_Game_Analytic_calls(int32_t MissionNumber, const std::string& mode);
  // Ad event: a rewarded video's reward received, from the SDK named
  // `adsounrce`, at the placement `type`.
  void GARewardedVideoEvent(const std::string& adsounrce, const std::string& type);
  // Ad event: an interstitial shown, by "max" (Mediation) or "admob".
  void GAInterstitialEvent(AdsType adsType, const std::string& _placement);
  // Error event, critical: "all_try_catch_erros" followed by the text.
  void GAErrorEvent(const std::string& error);
  // Business event of a Google Play purchase. Nothing in the app calls it
  // yet.
  void IAPDesignEventsForGA(const std::string& currency, int32_t amount, const std::string& itemType,
                            const std::string& itemId, const std::string& cartType, const std::string& receipt,
                            const std::string& signature);

  // Five lines tagged "SDK Initialization" saying what the service's
  // settings object holds for this app: platform, organisation, studio,
  // game and version, or that each is not set. Needs no analytics manager
  // (the start-up prints it before one may exist): it reads the world's
  // GameAnalytics service, and a phone without one has nothing set.
  static void PrintGAConfigValues(engine::World& world);

 private:
  // The service, while GameAnalytics has been started; null otherwise.
  device::GameAnalyticsSdk* Started() const;
  void Progression(device::GAProgressionStatus status, const std::string& name);
};
