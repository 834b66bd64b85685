// The analytics manager on the simulated services: which service gets what,
// in which order and form, for every paid impression, level event and error
// event; and what happens when a service refuses a call.
#include "mediation/analytics/analytics_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads_phone.h"
#include "analytics_phone.h"
#include "mediation/services/custom_ads_script.h"

namespace {

using mediation_test::AdmobPaid;
using mediation_test::AnalyticsPhone;
using mediation_test::MaxPaid;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// ---- paid impressions

struct PaidCase {
  const char* name;
  std::function<void(AnalyticsManager&)> report;
  std::vector<std::string> sent;  // AnalyticsPhone::Sent
  std::string line;               // the OnPaidCallbacks line's text
};
void PrintTo(const PaidCase& c, std::ostream* os) { *os << c.name; }

class PaidFanOut : public testing::TestWithParam<PaidCase> {};

TEST_P(PaidFanOut, ReachesItsServicesInOrderThenSaysSo) {
  const PaidCase& c = GetParam();
  AnalyticsPhone phone;
  c.report(*phone.analytics);
  EXPECT_THAT(phone.Sent(), ElementsAreArray(c.sent));
  EXPECT_THAT(phone.Tagged("OnPaidCallbacks"), ElementsAre("OnPaidCallbacks : " + c.line));
  EXPECT_THAT(phone.Tagged("Error In"), IsEmpty());
}

const std::string kUnit = "ca-app-pub-0000000000000000/0000000001";
const std::string kMaxAdjust = "adjust revenue applovin_max_sdk ";

INSTANTIATE_TEST_SUITE_P(
    Table, PaidFanOut,
    testing::Values(
        PaidCase{"admob_app_open", [](AnalyticsManager& a) { a.AppOpenAdmobEvent(AdmobPaid(), kUnit); },
                 {"adjust revenue admob_sdk", "appmetrica revenue other"}, "Admob AppOpen On Paid Event Sent"},
        PaidCase{"admob_banner", [](AnalyticsManager& a) { a.BannerAdmobEvent(AdmobPaid(), kUnit); },
                 {"adjust revenue admob_sdk", "appmetrica revenue banner"}, "Admob Banner On Paid Event Sent"},
        PaidCase{"admob_square_banner", [](AnalyticsManager& a) { a.SqaureBannerAdmobEvent(AdmobPaid(), kUnit); },
                 {"adjust revenue admob_sdk", "appmetrica revenue MREC"}, "Admob Sqaure banner On Paid Event Sent"},
        PaidCase{"admob_interstitial",
                 [](AnalyticsManager& a) { a.InterstitialAdmobEvent(AdmobPaid(), kUnit, "ReloadWeaponPopUpBtn"); },
                 {"adjust revenue admob_sdk", "appmetrica revenue interstitial at reloadweaponpopupbtn",
                  "ga ad show interstitial admob ReloadWeaponPopUpBtn"},
                 "Admob Interstitial On Paid Event Sent"},
        PaidCase{"admob_rewarded",
                 [](AnalyticsManager& a) { a.RewardedAdmobEvent(AdmobPaid(), kUnit, "OnGunUnlock2D"); },
                 {"adjust revenue admob_sdk", "appmetrica revenue rewarded at ongununlock2d",
                  "ga ad reward_received rewarded_video admob OnGunUnlock2D"},
                 "Admob Rewarded Video On Paid Event Sent"},
        // AppMetrica takes no placement for a rewarded interstitial.
        PaidCase{"admob_rewarded_interstitial",
                 [](AnalyticsManager& a) { a.RewardedInterstitialAdmobEvent(AdmobPaid(), kUnit, "VibrationButton"); },
                 {"adjust revenue admob_sdk", "appmetrica revenue other",
                  "ga ad reward_received rewarded_video admob VibrationButton"},
                 "Admob Rewarded Interstitial On Paid Event Sent"},
        PaidCase{"max_app_open", [](AnalyticsManager& a) { a.AppOpenMaxEvent(MaxPaid()); },
                 {kMaxAdjust + "AppOpen_00000000000000c1", "appmetrica revenue other", "firebase ad_impression"},
                 "Max AppOpen On Paid Event Sent"},
        PaidCase{"max_banner", [](AnalyticsManager& a) { a.BannerMaxEvent(MaxPaid()); },
                 {"firebase ad_impression", kMaxAdjust + "Banner_00000000000000c1", "appmetrica revenue banner"},
                 "Max Banner On Paid Event Sent"},
        PaidCase{"max_mrec", [](AnalyticsManager& a) { a.MrecMaxEvent(MaxPaid()); },
                 {"firebase ad_impression", kMaxAdjust + "SqaureBanner_00000000000000c1", "appmetrica revenue MREC"},
                 "Max Sqaure Banner On Paid Event Sent"},
        PaidCase{"max_interstitial", [](AnalyticsManager& a) { a.InterstitialMaxEvent(MaxPaid(), "VibrationButton"); },
                 {"firebase ad_impression", kMaxAdjust + "Interstitial_00000000000000c1",
                  "appmetrica revenue interstitial at vibrationbutton", "ga ad show interstitial max VibrationButton"},
                 "Max Interstitial On Paid Event Sent"},
        PaidCase{"max_rewarded", [](AnalyticsManager& a) { a.RewardedMaxEvent(MaxPaid(), "OnGunUnlock2D"); },
                 {"firebase ad_impression", kMaxAdjust + "Rewarded_00000000000000c1",
                  "appmetrica revenue rewarded at ongununlock2d",
                  "ga ad reward_received rewarded_video max OnGunUnlock2D"},
                 "Max Rewarded On Paid Event Sent"}),
    [](const testing::TestParamInfo<PaidCase>& info) { return std::string(info.param.name); });

// An answer with no amount in it would put a wrong figure into every
// service's totals: no revenue goes anywhere, the one line says what was
// expected, and the ad event (which carries no revenue) still goes.
TEST(PaidFanOut, AnAnswerWithoutAnAmountSendsNoRevenueAndSaysWhatWasExpected) {
  struct Bad {
    const char* name;
    std::function<void(AnalyticsManager&)> report;
    std::vector<std::string> sent;
    std::string error;
  };
  const Bad cases[] = {
      {"max_unknown_revenue", [](AnalyticsManager& a) { a.InterstitialMaxEvent(MaxPaid(-1), "Home"); },
       {"ga ad show interstitial max Home"},
       "Error In : AnalyticsManager InterstitialMaxEvent : MAX paid event's revenue -1 is not an amount (MAX gives -1 "
       "when it does not know it); expected dollars, 0 or more"},
      {"admob_negative_micros", [](AnalyticsManager& a) { a.BannerAdmobEvent(AdmobPaid(-5), kUnit); },
       {},
       "Error In : AnalyticsManager BannerAdmobEvent : AdMob paid value of -5 micros; expected 0 or more"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyticsPhone phone;
    c.report(*phone.analytics);
    EXPECT_THAT(phone.Sent(), ElementsAreArray(c.sent));
    EXPECT_THAT(phone.Tagged("Error In"), ElementsAre(c.error));
  }
}

// Each reporter may be called on its own, and each sends nothing for an
// absent paid value or ad information (Adjust's and Firebase's as much as
// AppMetrica's).
TEST(PaidFanOut, EveryReporterSendsNothingForAnAbsentPaidValue) {
  AnalyticsPhone phone;
  AnalyticsManager& a = *phone.analytics;
  a.adjustEventScript->AdjustPaidEventAdmob(nullptr);
  a.adjustEventScript->AdjustPaidEventMediation(nullptr, AdFormat::Banner);
  a.appmetricaEventScript->AdmobAdEvent(nullptr, AppmetricaAnalytics::AdFormat::Banner, kUnit, "");
  a.appmetricaEventScript->MaxAdEvent(nullptr, AppmetricaAnalytics::AdFormat::Interstitial, "Home");
  a.firebaseAnalyticsEventsScript->FirebaseMonotizationEventForMAx(nullptr);
  EXPECT_THAT(phone.Sent(), IsEmpty());
  EXPECT_THAT(phone.Tagged("Error In"), IsEmpty());
}

// ---- level events

TEST(LevelEvents, AStartAndItsEndGoToTheirServicesWithAndWithoutTheMode) {
  struct Case {
    bool modes;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {true,
       {R"(appmetrica event GameData {"Arcade":{"Level_3":"Start"}})", "ga progression start Start_Level_3_Arcade",
        R"(appmetrica event GameData {"Arcade":{"Level_3":"Complete"}})", "ga progression complete Win_Level_3_Arcade",
        "firebase Level_Finished"}},
      {false,
       {R"(appmetrica event GameData {"Level_3":"Start"})", "ga progression start Start_Level_3_Arcade",
        R"(appmetrica event GameData {"Level_3":"Complete"})", "ga progression complete Win_Level_3_Arcade",
        "firebase Level_Finished"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modes ? "with modes" : "without modes");
    AnalyticsPhone phone;
    phone.RemoteValuesIn();
    phone.analytics->GameContainsDifferentModes = c.modes;
    phone.analytics->SendLevelStart(3, "Arcade");
    phone.analytics->SendLevelEnd(MissionOverValue::Win, "Arcade");
    EXPECT_THAT(phone.Sent(), ElementsAreArray(c.sent));
    const auto firebase = phone.platform.Firebase().Events();
    ASSERT_EQ(firebase.size(), 1u);
    EXPECT_EQ(firebase[0].parameters, (std::vector<device::FirebaseParameter>{{"Complete", int64_t{3}}}));
    EXPECT_THAT(phone.Tagged("Analytics Call : Level"),
                ElementsAre("Analytics Call : Level_Started : 3 : Mode : Arcade",
                            "Analytics Call : Level_Finished : Win : Mode : Arcade"));
  }
}

TEST(LevelEvents, OneLevelIsOpenAtATime) {
  AnalyticsPhone phone;
  phone.RemoteValuesIn();
  AnalyticsManager& a = *phone.analytics;
  // An end with no level open: nothing at all.
  a.SendLevelEnd(MissionOverValue::lose, "Arcade");
  EXPECT_THAT(phone.Sent(), IsEmpty());
  EXPECT_THAT(phone.Tagged("Analytics Call"), IsEmpty());
  // A second start while one is open is ignored, level number and all.
  a.SendLevelStart(3, "m");
  a.SendLevelStart(4, "m");
  EXPECT_EQ(a.currentLevel, 3);
  a.SendLevelEnd(MissionOverValue::lose, "m");
  EXPECT_EQ(a.currentLevel, 0);
  EXPECT_FALSE(AnalyticsManager::LevelStartEventIsSent);
  // A lost level sends nothing to Firebase.
  EXPECT_THAT(phone.Sent(), ElementsAre(R"(appmetrica event GameData {"Level_3":"Start"})",
                                        "ga progression start Start_Level_3_m",
                                        R"(appmetrica event GameData {"Level_3":"Fail"})",
                                        "ga progression fail Lose_Level_3_m"));
  EXPECT_THAT(phone.Tagged("Analytics Call : Level"),
              ElementsAre("Analytics Call : Level_Started : 3 : Mode : m",
                          "Analytics Call : Level_Finished : lose : Mode : m"));
}

TEST(LevelEvents, AWinBeforeTheRemoteValuesAreInReachesAllButFirebase) {
  AnalyticsPhone phone;
  ASSERT_FALSE(StartupFlags::FirebaseInitialized);
  phone.analytics->SendLevelStart(1, "m");
  phone.analytics->SendLevelEnd(MissionOverValue::Win, "m");
  EXPECT_THAT(phone.Sent(), ElementsAre(R"(appmetrica event GameData {"Level_1":"Start"})",
                                        "ga progression start Start_Level_1_m",
                                        R"(appmetrica event GameData {"Level_1":"Complete"})",
                                        "ga progression complete Win_Level_1_m"));
}

TEST(LevelEvents, GameAnalyticsHearsNothingUntilItHasBeenStarted) {
  AnalyticsPhone phone;
  StartupFlags::GameAnalyticsInitialization = false;
  phone.facade->GameStartEvent();
  phone.analytics->SendLevelStart(1, "m");
  phone.analytics->SendErrorsEvent("x");
  for (const std::string& sent : phone.Sent()) EXPECT_FALSE(sent.starts_with("ga ")) << sent;
  StartupFlags::GameAnalyticsInitialization = true;
  phone.facade->GameStartEvent();
  EXPECT_EQ(phone.Sent().back(), "ga design Game_Started");
}

// The facade is the game's way in; it forwards each level event unchanged.
TEST(LevelEvents, TheFacadeForwardsTheLevelEventsAndOnlyTheLevelsAdjustKnows) {
  AnalyticsPhone phone;
  phone.facade->SendLevel_Start(2, "m");
  phone.facade->SendLevel_EndLose("m");
  phone.facade->SendLevel_Start(5, "m");
  phone.facade->SendLevel_EndWin("m");
  EXPECT_THAT(phone.Tagged("Analytics Call : Level"),
              ElementsAre("Analytics Call : Level_Started : 2 : Mode : m",
                          "Analytics Call : Level_Finished : lose : Mode : m",
                          "Analytics Call : Level_Started : 5 : Mode : m",
                          "Analytics Call : Level_Finished : Win : Mode : m"));
  // The test root has no Adjust events; the reporter's own table is what
  // the mediation file would give it.
  AdjustEventScript& adjust = *phone.analytics->adjustEventScript;
  adjust.UsingAdjustEvents = true;
  adjust.AdjustEvents.EventsNameAndTokkens = {{"level_20", "g4xd8k"}, {"level_6", "zz6zz6"}};
  for (int level : {6, 20, 21}) phone.facade->TrackAdjustLevelEvent(level);
  EXPECT_THAT(phone.Tagged("Analytics Call : EventName"),
              ElementsAre("Analytics Call : EventName : level_20 : TokkenID : g4xd8k"));
}

// ---- the error event

TEST(ErrorEvent, GoesToGameAnalyticsAndAppMetricaWithItsPrefix) {
  AnalyticsPhone phone;
  phone.analytics->SendErrorsEvent("x");
  EXPECT_THAT(phone.Sent(), ElementsAre("ga error critical all_try_catch_erros" + std::string("x"),
                                        R"(appmetrica event Extras {"all_try_catch_erros":"x"})"));
  EXPECT_THAT(phone.Tagged("Analytics Call"),
              ElementsAre(R"(Analytics Call : AppMetrica Call : {"all_try_catch_erros":"x"})",
                          "Analytics Call : All Try Catch Errors : Mediation_Plugin_Errorx"));
}

// The layer used to drop these "while no analytics manager exists": a
// failure the ads manager catches (a splash interstitial whose show raises)
// now reaches both services.
TEST(ErrorEvent, AFailureCaughtInTheAdsManagerReachesGameAnalyticsAndAppMetrica) {
  mediation_test::NetworkPhone phone;
  // The built analytics manager, not the rig's recorder, hears the layer.
  AnalyticsEvents::Current = AnalyticsManager::Instance;
  phone.Start(AdNetworks::AdMob);
  AnalyticsPhone::StartGameAnalytics(phone);
  phone.platform.AdMob().QueueShow("interstitial", sim::AdShowOutcome::Throw("activity gone"));
  phone.ads->ShowSplashAd(3, true);
  std::vector<std::string> errors;
  for (const auto& e : phone.trace.OfType("ga_event")) errors.push_back(e.value("message", ""));
  for (const auto& e : phone.trace.OfType("appmetrica_event")) errors.push_back(e.value("parameters", ""));
  EXPECT_THAT(errors, ElementsAre("all_try_catch_erros" + std::string("Error On ShowMediationAd: activity gone"),
                                  R"({"all_try_catch_erros":"Error On ShowMediationAd: activity gone"})"));
  EXPECT_THAT(phone.analytics->errors, IsEmpty()) << "the recorder was put aside";
}

// ---- a service that refuses

// A refused call loses that one event: the caller (an ad adapter, the game)
// goes on, the other services still get theirs, the failure is one line,
// and it is never an error event, which would go back through AppMetrica
// and fail again.
TEST(RefusedCall, StopsAtTheReporterAsOneLineAndNoErrorEvent) {
  AnalyticsPhone phone;
  phone.platform.AppMetrica().Faults().Fail("", "not activated");
  phone.analytics->InterstitialMaxEvent(MaxPaid(), "Home");
  phone.analytics->SendErrorsEvent("x");
  EXPECT_THAT(phone.Sent(), ElementsAre("firebase ad_impression", kMaxAdjust + "Interstitial_00000000000000c1",
                                        "ga ad show interstitial max Home", "ga error critical all_try_catch_errosx"));
  EXPECT_EQ(phone.trace.OfType("service_refused").size(), 2u);
  EXPECT_THAT(phone.Tagged("Error In"), ElementsAre("Error In : AppMetrica ReportAdRevenue : not activated",
                                                    "Error In : AppMetrica ReportEvent : not activated"));
  EXPECT_THAT(phone.Tagged("OnPaidCallbacks"), ElementsAre("OnPaidCallbacks : Max Interstitial On Paid Event Sent"));
}

// A second analytics manager removes itself; becoming active, it closes the
// open level as every manager does, so that level's end is not reported.
TEST(AnalyticsManagerInstance, ASecondOneGoesAndClosesTheOpenLevel) {
  AnalyticsPhone phone;
  phone.analytics->SendLevelStart(7, "m");
  engine::GameObject& other = phone.world.CreateObject("OtherAnalytics");
  other.AddComponent<AnalyticsManager>();
  phone.Frames(1);
  EXPECT_EQ(phone.world.Find("OtherAnalytics"), nullptr);
  EXPECT_EQ(AnalyticsManager::Instance.Get(), phone.analytics);
  EXPECT_EQ(AnalyticsEvents::Current.Get(), phone.analytics);
  const size_t sent = phone.Sent().size();
  phone.analytics->SendLevelEnd(MissionOverValue::lose, "m");
  EXPECT_EQ(phone.Sent().size(), sent) << "no level is open";
}

}  // namespace
