#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mediation/analytics/adjust_event_script.h"
#include "mediation/analytics/analytics_types.h"
#include "mediation/analytics/appmetrica_event_script.h"
#include "mediation/analytics/firebase_analytics_events_script.h"
#include "mediation/analytics/game_analytics_event_script.h"
#include "mediation/common/analytics_events.h"
#include "platform/engine/scene_object.h"

// The one entry point of analytics: level events from the game (through
// the facade), paid impressions from the ad adapters and caught failures
// from every part of the layer, each turned into events for the four
// services through their reporters, and the consent forwarding. The
// floors below reach it as AnalyticsEvents::Current, which it sets when it
// becomes the instance.
//
// A paid impression goes to the services in the order of its row, then the
// line "OnPaidCallbacks : <text>" (AppMetrica's format in brackets; a
// placement only where the row has one):
//
//   AppOpenAdmobEvent        Adjust, AppMetrica (AppOpen)
//   BannerAdmobEvent         Adjust, AppMetrica (Banner)
//   SqaureBannerAdmobEvent   Adjust, AppMetrica (MREC)
//   InterstitialAdmobEvent   Adjust, AppMetrica (Interstitial), GameAnalytics show "admob"
//   RewardedAdmobEvent       Adjust, AppMetrica (Rewarded), GameAnalytics reward "admob"
//   RewardedInterstitialAdmobEvent
//                            Adjust, AppMetrica (RewardedInterstitial), GameAnalytics reward "admob"
//   AppOpenMaxEvent          Adjust, AppMetrica (AppOpen), Firebase
//   BannerMaxEvent           Firebase, Adjust, AppMetrica (Banner)
//   MrecMaxEvent             Firebase, Adjust, AppMetrica (MREC)
//   InterstitialMaxEvent     Firebase, Adjust, AppMetrica (Interstitial), GameAnalytics show "max"
//   RewardedMaxEvent         Firebase, Adjust, AppMetrica (Rewarded), GameAnalytics reward "max"
//
// A paid value whose amount is not one (analytics_detail::PaidValueProblem)
// is one "Error In" line, and no service gets revenue for it; the
// GameAnalytics ad event, which carries none, still goes. MAX has no
// app-open adapter, so nothing calls AppOpenMaxEvent.
//
// A level is open from an accepted SendLevelStart to the next SendLevelEnd:
// while one is open further starts are ignored, while none is, ends are.
// Main thread only; a reporter the scene did not give is skipped.
class AnalyticsManager : public AnalyticsEvents {
 public:
  // The first to become active is the instance (and the layer's Current)
  // and closes any level left open; a later one removes its own object.
  void Awake() override;
  void OnDestroy() override;

  static engine::Ref<AnalyticsManager> Instance;
  // A level start has been reported and its end not yet.
  static bool LevelStartEventIsSent;

  // ---- scene data; the code never sets these
  engine::Ref<AdjustEventScript> adjustEventScript;
  engine::Ref<AppmetricaEventScript> appmetricaEventScript;
  engine::Ref<FirebaseAnalyticsEventsScript> firebaseAnalyticsEventsScript;
  engine::Ref<GameAnalyticsEventScript> gameAnalyticsEventScript;
  // The running level's number.
  int32_t currentLevel = 0;
  // ISGDPRAPPLIES and ISPERSONALIZEDADS are AnalyticsEvents'.
  // Level events carry the game mode as an outer level of nesting.
  bool GameContainsDifferentModes = false;

  // ---- level events (the facade's)
  // AppMetrica "GameData" [Mode,] "Level_<n>", "Start"; GameAnalytics'
  // progression start; the line "Analytics Call : Level_Started : <n> :
  // Mode : <Mode>".
  void SendLevelStart(int32_t levelno, const std::string& Mode);
  // AppMetrica "GameData" [Mode,] "Level_<n>", "Complete" or "Fail";
  // GameAnalytics' progression complete or fail; Firebase's won level;
  // the line "Analytics Call : Level_Finished : Win|lose : Mode : <Mode>".
  void SendLevelEnd(MissionOverValue value, const std::string& Mode);

  // ---- the error event: GameAnalytics' critical error, AppMetrica
  // "Extras" {"all_try_catch_erros":"<error>"}, the line "Analytics Call :
  // All Try Catch Errors : Mediation_Plugin_Error<error>". One that comes
  // while another is being sent (from a reporter's own failure) is dropped.
  void SendErrorsEvent(const std::string& error) override;

  // ---- the consent, once per installation, after a consent step that
  // gathered it: Firebase's four consent values, Adjust's data sharing,
  // MAX's consent flag, then "ConsentWasGatheredAndSent" stored as 1 and
  // "Consent Has Been Sent" logged. A service that refuses is one "Error
  // In" line, the others still get theirs, and the last line says it was
  // not taken by every service.
  void ConsentCallBack() override;

  // ---- paid impressions (the table above)
  void AppOpenAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) override;
  void BannerAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) override;
  void SqaureBannerAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) override;
  void InterstitialAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                              const std::string& _placement) override;
  void RewardedAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                          const std::string& _placement) override;
  void RewardedInterstitialAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                                      const std::string& _placement) override;
  void AppOpenMaxEvent(const device::MaxAdInfo& info);
  void BannerMaxEvent(const device::MaxAdInfo& info) override;
  void MrecMaxEvent(const device::MaxAdInfo& info) override;
  void InterstitialMaxEvent(const device::MaxAdInfo& info, const std::string& _placement) override;
  void RewardedMaxEvent(const device::MaxAdInfo& info, const std::string& _placement) override;

 private:
  // AdMob's part of every AdMob row: Adjust, then AppMetrica.
  void AdmobRevenue(std::string_view operation, const device::AdMobAdValue& value,
                    AppmetricaAnalytics::AdFormat format, const std::string& id, const std::string& placement);
  // The level event's AppMetrica words.
  void LevelWords(const std::string& Mode, const std::string& status);

  bool sending_error_ = false;
};
