/*
 * Fans game and advert events out to the Adjust, AppMetrica, GameAnalytics and Firebase reporters,
 * skipping those whose reference is not set. Level events form a pair: SendLevelStart stores the
 * level and opens it, and SendLevelEnd needs it open, reports it and closes it. Paid impressions
 * are checked, sent on to the reporters chosen for their format and logged. The consent goes out
 * once, guarded by a stored preference. Awake keeps a single manager registered and also publishes
 * it as Current, through which the advert adapters reach it.
 */
#include "mediation/analytics/analytics_manager.h"

#include <vector>

#include "mediation/analytics/consent_forwarding.h"
#include "mediation/analytics/paid_value.h"
#include "mediation/analytics/service_call.h"
#include "mediation/common/failure_report.h"
#include "mediation/common/print.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/stored_keys.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

engine::Ref<AnalyticsManager> AnalyticsManager::Instance;
bool AnalyticsManager::LevelStartEventIsSent = false;
namespace {
// Puts both statics back to their starting values, since they do not belong to any one manager
// object.
const engine::AppStatic kForgetInstance([] {
  AnalyticsManager::Instance = nullptr;
  AnalyticsManager::LevelStartEventIsSent = false;
});
}  // namespace

// These names reach Adjust as the front of the revenue unit, so changing a spelling, even
// SqaureBanner, would split a format's figures between two units.
const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen:
      return "AppOpen";
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::SqaureBanner:
      return "SqaureBanner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::RewardedIntersititial:
      return "RewardedIntersititial";
  }
  // Reached only by a number that matches no case; leaving out default lets compilers warn when a
  // new format has no name.
  return "Unknown";
}

const char* MissionOverValueName(MissionOverValue value) {
  switch (value) {
    case MissionOverValue::Win:
      return "Win";
    case MissionOverValue::lose:
      return "lose";
  }
  return "Unknown";
}

namespace {

using MetricaFormat = AppmetricaAnalytics::AdFormat;

void Paid(const char* text) { Print::Message({std::string(Print::onpaid), text}); }

// One line for a paid value that cannot be revenue; the reporters leave it
// out by themselves.
template <class Value>
void CheckPaid(engine::World& world, std::string_view operation, const Value& value) {
  // An empty text means the value is usable. A problem is only reported here and the caller
  // carries on, so events that need no amount still go out.
  const std::string problem = analytics_detail::PaidValueProblem(value);
  if (!problem.empty())
    mediation::ReportFailure(world, "AnalyticsManager " + std::string(operation) + " : " + problem,
                             mediation::ErrorEvent::kNone);
}

}  // namespace

void AnalyticsManager::Awake() {
  LevelStartEventIsSent = false;
  // A second manager destroys its own object and leaves before touching Instance or Current, so
  // the first one stays in charge.
  if (Instance && Instance.Get() != this) {
    GetWorld().Destroy(Object());
    return;
  }
  Instance = this;
  Current = this;
}

void AnalyticsManager::OnDestroy() {
  // Both are compared with this, because a discarded duplicate is destroyed too and must not clear
  // the survivor's registration.
  if (Instance.Get() == this) Instance = nullptr;
  if (Current.Get() == this) Current = nullptr;
}

// ---- level events

void AnalyticsManager::LevelWords(const std::string& Mode, const std::string& status) {
  // Builds the event path from currentLevel, so callers must set it before and clear it only
  // afterwards. For level 7, mode Race and status Start the path is Race, Level_7, Start, or just
  // Level_7, Start when GameContainsDifferentModes is off.
  AppmetricaEventScript* metrica = appmetricaEventScript.Get();
  if (!metrica) return;
  const std::string level = "Level_" + std::to_string(currentLevel);
  metrica->DesignEvent(AnalyticsType::GameData, GameContainsDifferentModes
                                                    ? std::vector<std::string>{Mode, level, status}
                                                    : std::vector<std::string>{level, status});
}

void AnalyticsManager::SendLevelStart(int32_t levelno, const std::string& Mode) {
  // A repeated start is ignored until the open level ends, so a restart without an end keeps the
  // first level number.
  if (LevelStartEventIsSent) return;
  // Stored before LevelWords, which reads it, and kept for the end event, whose caller passes no
  // level.
  currentLevel = levelno;
  LevelWords(Mode, "Start");
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get())
    ga->MissionStart_Game_Analytic_calls(levelno, Mode);
  // Set even when no reporter is present, so the matching end is still accepted.
  LevelStartEventIsSent = true;
  Print::Message({std::string(Print::analytics), "Level_Started", std::to_string(levelno), "Mode", Mode});
}

void AnalyticsManager::SendLevelEnd(MissionOverValue value, const std::string& Mode) {
  // An end without an open start is dropped, which also stops a second end for the same level.
  if (!LevelStartEventIsSent) return;
  // An enum can hold a number outside its names. Such an end, 2 for instance, is reported and
  // returns before the level is closed, so a later Win or lose still counts.
  if (value != MissionOverValue::Win && value != MissionOverValue::lose) {
    mediation::ReportFailure(GetWorld(),
                             "AnalyticsManager SendLevelEnd : a level end of " +
                                 std::to_string(static_cast<int32_t>(value)) +
                                 "; expected Win (0) or lose (1), and the level stays open",
                             mediation::ErrorEvent::kNone);
    return;
  }
  const bool won = value == MissionOverValue::Win;
  LevelWords(Mode, won ? "Complete" : "Fail");
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get()) {
    if (won)
      ga->MissionWin_Game_Analytic_calls(currentLevel, Mode);
    else
      ga->MissionLose_Game_Analytic_calls(currentLevel, Mode);
  }
  if (FirebaseAnalyticsEventsScript* firebase = firebaseAnalyticsEventsScript.Get())
    firebase->FirebaseLevelCompleteEvent(value, currentLevel);
  // Cleared last, since the three reporters above all need the level number.
  currentLevel = 0;
  LevelStartEventIsSent = false;
  Print::Message({std::string(Print::analytics), "Level_Finished", MissionOverValueName(value), "Mode", Mode});
}

// ---- the error event

void AnalyticsManager::SendErrorsEvent(const std::string& error) {
  // The reporters' own failures send no event; this holds even if one
  // ever did, so an error event never sets off another.
  if (sending_error_) return;
  sending_error_ = true;
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get()) ga->GAErrorEvent(error);
  if (AppmetricaEventScript* metrica = appmetricaEventScript.Get())
    metrica->DesignEvent(AnalyticsType::Extras, {"all_try_catch_erros", error});
  sending_error_ = false;
  // The prefix appears in this line only; the reporters got the bare error text.
  Print::Message({std::string(Print::analytics), "All Try Catch Errors", "Mediation_Plugin_Error" + error});
}

// ---- the consent

void AnalyticsManager::ConsentCallBack() {
  // While this flag is down nothing is sent or stored, so a later call can still do the work.
  if (!StartupFlags::GDPRInitialization) return;
  engine::World& world = GetWorld();
  // A missing key reads as 0, not sent yet; any other value ends the call below.
  const int32_t sent = world.Prefs().GetInt(mediation_keys::kConsentWasGatheredAndSent, 0);
  Print::Message({std::string(Print::sdk), "ConsentWasGatheredAndSent", Print::Text(int64_t{sent})});
  if (sent != 0) return;

  bool taken = true;
  // In each of these steps the call stands to the left of && taken, so it runs even after a
  // refusal. If Firebase refuses, taken is false; Adjust is still asked, and its true && false
  // keeps the refusal.
  if (FirebaseAnalyticsEventsScript* firebase = firebaseAnalyticsEventsScript.Get())
    taken = firebase->SendFirebaseConsentDetail(ISPERSONALIZEDADS) && taken;
  // AdjustConsentEvent takes the first value as text, so a 1 is passed as the string "1".
  if (AdjustEventScript* adjust = adjustEventScript.Get())
    taken = adjust->AdjustConsentEvent(std::to_string(ISGDPRAPPLIES), ISPERSONALIZEDADS) && taken;
  if (device::MaxSdk* max = world.GetServices().Get<device::MaxSdk>())
    taken = analytics_detail::ServiceCall(world, "MAX SetHasUserConsent",
                                          [&] { max->SetHasUserConsent(mediation::kMaxHasUserConsent); }) &&
            taken;
  // Stored as sent even when a service refused: a later launch would have
  // only the values its own consent step hands over, and one that shows no
  // form hands over none, so a second try would send the wrong consent.
  world.Prefs().SetInt(mediation_keys::kConsentWasGatheredAndSent, 1);
  Print::Message({std::string(Print::sdk), taken ? "Consent Has Been Sent" : "Consent Not Taken By Every Service",
                  "ISGDPRAPPLIES", Print::Text(int64_t{ISGDPRAPPLIES}), "ISPERSONALIZEDADS",
                  Print::Text(ISPERSONALIZEDADS)});
}

// ---- paid impressions

void AnalyticsManager::AdmobRevenue(std::string_view operation, const device::AdMobAdValue& value,
                                    MetricaFormat format, const std::string& id, const std::string& placement) {
  // Shared by the AdMob formats. Only Adjust and AppMetrica get the amount; Firebase gets nothing
  // for AdMob, and GameAnalytics is told by the callers that have a placement.
  CheckPaid(GetWorld(), operation, value);
  if (AdjustEventScript* adjust = adjustEventScript.Get()) adjust->AdjustPaidEventAdmob(&value);
  if (AppmetricaEventScript* metrica = appmetricaEventScript.Get())
    metrica->AdmobAdEvent(&value, format, id, placement);
}

void AnalyticsManager::AppOpenAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) {
  // App open and the two banner formats take no placement, so an empty one is passed.
  AdmobRevenue("AppOpenAdmobEvent", value, MetricaFormat::AppOpen, _id, {});
  Paid("Admob AppOpen On Paid Event Sent");
}

void AnalyticsManager::BannerAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) {
  AdmobRevenue("BannerAdmobEvent", value, MetricaFormat::Banner, _id, {});
  Paid("Admob Banner On Paid Event Sent");
}

void AnalyticsManager::SqaureBannerAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) {
  AdmobRevenue("SqaureBannerAdmobEvent", value, MetricaFormat::MREC, _id, {});
  Paid("Admob Sqaure banner On Paid Event Sent");
}

void AnalyticsManager::InterstitialAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                                              const std::string& _placement) {
  AdmobRevenue("InterstitialAdmobEvent", value, MetricaFormat::Interstitial, _id, _placement);
  // This call carries no amount, so it is made even when CheckPaid found a problem.
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get())
    ga->GAInterstitialEvent(AdsType::Admob, _placement);
  Paid("Admob Interstitial On Paid Event Sent");
}

void AnalyticsManager::RewardedAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                                          const std::string& _placement) {
  AdmobRevenue("RewardedAdmobEvent", value, MetricaFormat::Rewarded, _id, _placement);
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get()) ga->GARewardedVideoEvent("admob", _placement);
  Paid("Admob Rewarded Video On Paid Event Sent");
}

void AnalyticsManager::RewardedInterstitialAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                                                      const std::string& _placement) {
  AdmobRevenue("RewardedInterstitialAdmobEvent", value, MetricaFormat::RewardedInterstitial, _id, _placement);
  // Uses the same call and network name as RewardedAdmobEvent, so GameAnalytics can tell the two
  // formats apart only by placement.
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get()) ga->GARewardedVideoEvent("admob", _placement);
  Paid("Admob Rewarded Interstitial On Paid Event Sent");
}

// Unlike the AdMob events, the MAX ones also go to Firebase. GameAnalytics is left out for app
// open and both banners.
void AnalyticsManager::AppOpenMaxEvent(const device::MaxAdInfo& info) {
  CheckPaid(GetWorld(), "AppOpenMaxEvent", info);
  if (AdjustEventScript* adjust = adjustEventScript.Get()) adjust->AdjustPaidEventMediation(&info, AdFormat::AppOpen);
  if (AppmetricaEventScript* metrica = appmetricaEventScript.Get())
    metrica->MaxAdEvent(&info, MetricaFormat::AppOpen, {});
  if (FirebaseAnalyticsEventsScript* firebase = firebaseAnalyticsEventsScript.Get())
    firebase->FirebaseMonotizationEventForMAx(&info);
  Paid("Max AppOpen On Paid Event Sent");
}

void AnalyticsManager::BannerMaxEvent(const device::MaxAdInfo& info) {
  CheckPaid(GetWorld(), "BannerMaxEvent", info);
  if (FirebaseAnalyticsEventsScript* firebase = firebaseAnalyticsEventsScript.Get())
    firebase->FirebaseMonotizationEventForMAx(&info);
  if (AdjustEventScript* adjust = adjustEventScript.Get()) adjust->AdjustPaidEventMediation(&info, AdFormat::Banner);
  if (AppmetricaEventScript* metrica = appmetricaEventScript.Get())
    metrica->MaxAdEvent(&info, MetricaFormat::Banner, {});
  Paid("Max Banner On Paid Event Sent");
}

void AnalyticsManager::MrecMaxEvent(const device::MaxAdInfo& info) {
  CheckPaid(GetWorld(), "MrecMaxEvent", info);
  if (FirebaseAnalyticsEventsScript* firebase = firebaseAnalyticsEventsScript.Get())
    firebase->FirebaseMonotizationEventForMAx(&info);
  // One format under two names: SqaureBanner for Adjust, MREC for AppMetrica.
  if (AdjustEventScript* adjust = adjustEventScript.Get())
    adjust->AdjustPaidEventMediation(&info, AdFormat::SqaureBanner);
  if (AppmetricaEventScript* metrica = appmetricaEventScript.Get()) metrica->MaxAdEvent(&info, MetricaFormat::MREC, {});
  Paid("Max Sqaure Banner On Paid Event Sent");
}

void AnalyticsManager::InterstitialMaxEvent(const device::MaxAdInfo& info, const std::string& _placement) {
  CheckPaid(GetWorld(), "InterstitialMaxEvent", info);
  if (FirebaseAnalyticsEventsScript* firebase = firebaseAnalyticsEventsScript.Get())
    firebase->FirebaseMonotizationEventForMAx(&info);
  if (AdjustEventScript* adjust = adjustEventScript.Get())
    adjust->AdjustPaidEventMediation(&info, AdFormat::Interstitial);
  if (AppmetricaEventScript* metrica = appmetricaEventScript.Get())
    metrica->MaxAdEvent(&info, MetricaFormat::Interstitial, _placement);
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get())
    ga->GAInterstitialEvent(AdsType::Mediation, _placement);
  Paid("Max Interstitial On Paid Event Sent");
}

void AnalyticsManager::RewardedMaxEvent(const device::MaxAdInfo& info, const std::string& _placement) {
  CheckPaid(GetWorld(), "RewardedMaxEvent", info);
  if (FirebaseAnalyticsEventsScript* firebase = firebaseAnalyticsEventsScript.Get())
    firebase->FirebaseMonotizationEventForMAx(&info);
  if (AdjustEventScript* adjust = adjustEventScript.Get()) adjust->AdjustPaidEventMediation(&info, AdFormat::Rewarded);
  if (AppmetricaEventScript* metrica = appmetricaEventScript.Get())
    metrica->MaxAdEvent(&info, MetricaFormat::Rewarded, _placement);
  // The network goes as text here, max or admob, while interstitials pass an AdsType.
  if (GameAnalyticsEventScript* ga = gameAnalyticsEventScript.Get()) ga->GARewardedVideoEvent("max", _placement);
  Paid("Max Rewarded On Paid Event Sent");
}
