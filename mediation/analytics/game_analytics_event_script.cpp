/*
 * Logs the GameAnalytics settings and sends the game's design, progression, advert, error and
 * business events. Each event method first asks Started for the SDK, and a null answer drops the
 * event without queuing it; otherwise the call goes through ServiceCall. The settings printout
 * goes round Started, so it works before the SDK has been initialised.
 */
#include "mediation/analytics/game_analytics_event_script.h"

#include <optional>
#include <string>

#include "mediation/analytics/service_call.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "platform/device/outside_services.h"

namespace {

void Line(const std::string& text) { Print::Message({std::string(Print::sdk), text}); }

// "Label: value" for a value that is there and not empty, else "Label: " and
// what stands for a missing one.
void Named(const std::string& label, const std::optional<std::string>& value, const std::string& missing) {
  // The test for presence comes before the dereference; a studio that is absent or empty prints
  // "GA Studio: Is Not Set".
  Line(label + ": " + (value && !value->empty() ? *value : missing));
}

}  // namespace

void GameAnalyticsEventScript::PrintGAConfigValues(engine::World& world) {
  // Without an SDK these settings stay at their defaults, and the same lines are still printed
  // from them.
  device::GameAnalyticsSettings settings;
  if (const auto* ga = world.GetServices().Get<device::GameAnalyticsSdk>()) settings = ga->Settings();
  // Only an Android build is a right one for this app.
  if (!settings.platforms.empty() && settings.platforms.front() == "Android")
    Line("GA Platform: Android");
  else
    Line("GA Platform: Is either not set or have incorrect platform");
  Named("GA Organization", settings.organization, "Is Not Set");
  Named("GA Studio", settings.studio, "Is Not Set");
  Named("GA GameName", settings.game, "Is Not Set");
  // Only the first build is shown. An empty list is turned into a missing value so that front() is
  // not called on it, and it prints "GA Version: -".
  Named("GA Version",
        settings.build.empty() ? std::nullopt : std::optional<std::string>(settings.build.front()), "-");
}

// The gate for every event here: null until the startup flag is set, and null after that if the
// world has no GameAnalytics. Callers must test the result before using it.
device::GameAnalyticsSdk* GameAnalyticsEventScript::Started() const {
  if (!StartupFlags::GameAnalyticsInitialization) return nullptr;
  return GetWorld().GetServices().Get<device::GameAnalyticsSdk>();
}

void GameAnalyticsEventScript::GameStartEvent() {
  if (device::GameAnalyticsSdk* ga = Started())
    analytics_detail::ServiceCall(GetWorld(), "GameAnalytics NewDesignEvent",
                                  [&] { ga->NewDesignEvent("Game_Started"); });
}

// Shared by the three mission methods, which differ only in the status and in the first word of
// the name.
void GameAnalyticsEventScript::Progression(device::GAProgressionStatus status, const std::string& name) {
  if (device::GameAnalyticsSdk* ga = Started())
    analytics_detail::ServiceCall(GetWorld(), "GameAnalytics NewProgressionEvent",
                                  [&] { ga->NewProgressionEvent(status, name); });
}

void GameAnalyticsEventScript::MissionStart_Game_Analytic_calls(int32_t MissionNumber, const std::string& mode) {
  // Level 5 in mode "Easy" becomes "Start_Level_5_Easy". An empty mode leaves the last underscore
  // in place, as "Start_Level_5_"; the win and lose names are built the same way.
  Progression(device::GAProgressionStatus::Start, "Start_Level_" + std::to_string(MissionNumber) + "_" + mode);
}

void GameAnalyticsEventScript::MissionWin_Game_Analytic_calls(int32_t MissionNumber, const std::string& mode) {
  Progression(device::GAProgressionStatus::Complete, "Win_Level_" + std::to_string(MissionNumber) + "_" + mode);
}

void GameAnalyticsEventScript::MissionLose_Game_Analytic_calls(int32_t MissionNumber, const std::string& mode) {
  Progression(device::GAProgressionStatus::Fail, "Lose_Level_" + std::to_string(MissionNumber) + "_" + mode);
}

// The source text is passed on as given, unlike in GAInterstitialEvent, which derives it from an
// enum; type fills the argument where that method passes its placement.
void GameAnalyticsEventScript::GARewardedVideoEvent(const std::string& adsounrce, const std::string& type) {
  if (device::GameAnalyticsSdk* ga = Started())
    analytics_detail::ServiceCall(GetWorld(), "GameAnalytics NewAdEvent", [&] {
      ga->NewAdEvent(device::GAAdAction::RewardReceived, device::GAAdType::RewardedVideo, adsounrce, type);
    });
}

void GameAnalyticsEventScript::GAInterstitialEvent(AdsType adsType, const std::string& _placement) {
  if (device::GameAnalyticsSdk* ga = Started()) {
    // Anything other than Mediation is reported as "admob".
    const std::string sdk = adsType == AdsType::Mediation ? "max" : "admob";
    analytics_detail::ServiceCall(GetWorld(), "GameAnalytics NewAdEvent", [&] {
      ga->NewAdEvent(device::GAAdAction::Show, device::GAAdType::Interstitial, sdk, _placement);
    });
  }
}

void GameAnalyticsEventScript::GAErrorEvent(const std::string& error) {
  if (device::GameAnalyticsSdk* ga = Started())
    analytics_detail::ServiceCall(GetWorld(), "GameAnalytics NewErrorEvent", [&] {
      // The error follows the prefix with no separator, so a caller that wants one must put it at
      // the start of its text.
      ga->NewErrorEvent(device::GAErrorSeverity::Critical, "all_try_catch_erros" + error);
    });
}

void GameAnalyticsEventScript::IAPDesignEventsForGA(const std::string& currency, int32_t amount,
                                                    const std::string& itemType, const std::string& itemId,
                                                    const std::string& cartType, const std::string& receipt,
                                                    const std::string& signature) {
  if (device::GameAnalyticsSdk* ga = Started()) {
    // The fields are filled by position, and six of the seven are strings, so two swapped
    // arguments would still compile and send the wrong data.
    const device::GABusinessEvent event{currency, amount, itemType, itemId, cartType, receipt, signature};
    analytics_detail::ServiceCall(GetWorld(), "GameAnalytics NewBusinessEventGooglePlay",
                                  [&] { ga->NewBusinessEventGooglePlay(event); }, {receipt, signature});
  }
}
