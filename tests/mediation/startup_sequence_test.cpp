// The start-up of the outside services as the splash sets it going: when
// each service is started, when the status check lets the start-up advert
// go, and when the splash may go on. The consent form and the ad networks
// answer on their worker threads, as on the phone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mediation/services/internet_checker.h"
#include "startup_phone.h"

namespace {

using mediation_test::StartupPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every frame lands on a multiple of 1/60 s; the waits end on the frame that
// reaches their time, so these readings are exact but for rounding.
constexpr double kExact = 1e-6;
constexpr double kFrame = 1.0 / 60;

bool Ready(StartupPhone& phone) { return phone.facade->IsPluginInitialized()(); }

// The server's ShowVerbose on, so that the tagged log stays open once the
// remote values are in and its lines can be timed.
void Verbose(StartupPhone& phone) { phone.platform.Firebase().SetServerValue("ShowVerbose", "true"); }

TEST(StartupSequence, StartsAServiceASecondAndIssuesEveryStepBySixSeconds) {
  StartupPhone phone;
  Verbose(phone);
  phone.Start();
  EXPECT_FALSE(PluginsInitializerScript::AllSDKInitialized);
  const double all = phone.RunUntil([] { return PluginsInitializerScript::AllSDKInitialized; });
  EXPECT_NEAR(all, 6, kExact);
  struct Step {
    const char* what;
    double at;
  };
  const Step steps[] = {
      {"consent", phone.At("consent_update")},
      {"firebase", phone.At("firebase_check")},
      {"admob", phone.At("ad_start", "network", "admob")},
      {"gameanalytics", phone.At("service_start", "service", "GameAnalytics")},
      {"gameanalytics max hook", phone.At("service_hook", "service", "GameAnalytics")},
      {"max", phone.At("ad_start", "network", "max")},
      {"adjust", phone.At("service_start", "service", "Adjust")},
  };
  const double expected[] = {0, 1, 2, 3, 3, 4, 5};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].what);
    EXPECT_NEAR(steps[i].at, expected[i], kExact);
  }
  EXPECT_NEAR(phone.LineAt("SDK Initialization : Initializing......."), 0, kExact);
  EXPECT_NEAR(phone.LineAt("SDK Initialization : Adjust Environment : Sandbox"), 5, kExact);
  EXPECT_NEAR(phone.At("memory", "action", "collect"), 6, kExact);
  EXPECT_TRUE(PluginsInitializerScript::GameAnalyticsInitialization);
  EXPECT_TRUE(PluginsInitializerScript::AdjustInitialization);
  EXPECT_TRUE(PluginsInitializerScript::AdmobIsInitialized);
  EXPECT_TRUE(PluginsInitializerScript::MaxMediationIsInitialized);
}

// When the consent step ends decides when the status check lets the
// start-up advert go: never before every step is issued (6 s), then half a
// second on. The loading bar holds the check one more real second.
TEST(StartupSequence, TheStartUpAdvertWaitsForTheConsentStepAndTheSplashGoesOnRightAfterIt) {
  struct Case {
    const char* name;
    std::function<void(StartupPhone&)> phone;
    double consent_over;  // when the consent step ended, after Start
    bool gathered;
    double checked;       // the "All Plugins" line
  };
  const Case cases[] = {
      {"form loaded, consent not required", [](StartupPhone&) {}, 0.6, true, 6},
      {"no network: timed out at once",
       [](StartupPhone& p) { p.world.SetReachability(engine::NetworkReachability::NotReachable); }, 0, false, 6},
      {"no form for this user: the 8-second time-out",
       [](StartupPhone& p) { p.platform.ConsentForm().SetFormAvailable(false); }, 8, false, 8},
      {"the service never answers: the 8-second time-out",
       [](StartupPhone& p) { p.platform.ConsentForm().QueueUpdate(sim::ConsentOutcome::Silent()); }, 8, false, 8},
      {"consent required: the user takes 10 s over the form",
       [](StartupPhone& p) {
         p.platform.ConsentForm().SetUserStatus(device::ConsentStatus::Required);
         p.platform.ConsentForm().SetUserAnswer({"11111111111", 1, 10});
       },
       10.6, true, 10.6},
      {"consent required: the user answers in 2 s, before the steps are done",
       [](StartupPhone& p) {
         p.platform.ConsentForm().SetUserStatus(device::ConsentStatus::Required);
         p.platform.ConsentForm().SetUserAnswer({"11111111111", 1, 2});
       },
       2.6, true, 6},
      {"the loading bar in use",
       [](StartupPhone& p) { p.LoadingBar(true); }, 0.6, true, 7},
      {"the loading bar in use, no form: its second passes inside the time-out",
       [](StartupPhone& p) {
         p.LoadingBar(true);
         p.platform.ConsentForm().SetFormAvailable(false);
       },
       8, false, 8},
      {"the loading bar there but not in use",
       [](StartupPhone& p) { p.LoadingBar(false); }, 0.6, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupPhone phone;
    Verbose(phone);
    c.phone(phone);
    phone.Start();
    const double over = phone.RunUntil([&] {
      return PluginsInitializerScript::GDPRInitialization || phone.consent->IsTimedOut;
    });
    EXPECT_NEAR(over, c.consent_over, kFrame + kExact);
    const double ready = phone.RunUntil([&] { return Ready(phone); });
    EXPECT_EQ(PluginsInitializerScript::GDPRInitialization, c.gathered);
    EXPECT_NEAR(phone.LineAt("SDK Initialization : All Plugins : True"), c.checked, kFrame + kExact);
    EXPECT_EQ(phone.analytics->consent_callbacks, 1) << "the consent forwarded once, when the check passed";
    // The first launch has no start-up advert: it is dealt with at once.
    const double advert = phone.At("ad_request", "format", "splash");
    EXPECT_NEAR(advert - phone.LineAt("SDK Initialization : All Plugins : True"), 0.5, kExact);
    EXPECT_NEAR(ready, advert, kExact);
    EXPECT_TRUE(InternetChecker::StartCheckingInternetConnection);
  }
}

TEST(StartupSequence, TheUserOnTheFormHoldsTheSplashForAsLongAsTheyTake) {
  StartupPhone phone;
  Verbose(phone);
  phone.platform.ConsentForm().SetUserStatus(device::ConsentStatus::Required);
  phone.platform.ConsentForm().SetUserAnswer({"11111111111", 1, 120});
  phone.Start();
  phone.Seconds(100);
  EXPECT_TRUE(PluginsInitializerScript::AllSDKInitialized);
  EXPECT_FALSE(Ready(phone));
  EXPECT_FALSE(phone.consent->IsTimedOut) << "the form is on screen: the time-out no longer applies";
  EXPECT_EQ(phone.analytics->consent_callbacks, 0);
  EXPECT_EQ(phone.At("ad_request", "format", "splash"), -1);
  EXPECT_FALSE(InternetChecker::StartCheckingInternetConnection);
  const double ready = phone.RunUntil([&] { return Ready(phone); });
  EXPECT_NEAR(ready, phone.At("consent_dismissed") + 0.5, kFrame + kExact);
  EXPECT_EQ(phone.analytics->consent_callbacks, 1);
}

TEST(StartupSequence, AnswersAfterTheTimeOutChangeNothing) {
  StartupPhone phone;
  Verbose(phone);
  // The service answers 12 s late, with a form this user must fill in.
  phone.platform.ConsentForm().SetUserStatus(device::ConsentStatus::Required);
  phone.platform.ConsentForm().QueueUpdate(sim::ConsentOutcome::Ok(12));
  phone.Start();
  const double ready = phone.RunUntil([&] { return Ready(phone); });
  EXPECT_NEAR(ready, 8.5, kFrame + kExact);
  phone.Seconds(10);
  EXPECT_GT(phone.At("consent_updated"), 11.9) << "the late answer came";
  EXPECT_EQ(phone.At("consent_load"), -1) << "and no form was loaded for it";
  EXPECT_EQ(phone.At("consent_show"), -1);
  EXPECT_FALSE(PluginsInitializerScript::GDPRInitialization);
  EXPECT_EQ(phone.analytics->consent_callbacks, 1);
  EXPECT_EQ(phone.trace.OfType("ad_request").size(), 1u) << "one start-up advert decision";
}

// Which networks a phone may run: AdMob above 1024 MB, MAX above 2048 MB
// too. The start-up issues every step all the same.
TEST(StartupSequence, SmallPhonesSkipTheNetworksTheyCannotRunAndStillFinish) {
  struct Case {
    int32_t memory_mb;
    bool admob;
    bool max;
  };
  const Case cases[] = {{1024, false, false}, {1025, true, false}, {2048, true, false}, {2049, true, true},
                        {3072, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory_mb);
    StartupPhone phone(c.memory_mb);
    phone.Start();
    const double ready = phone.RunUntil([&] { return Ready(phone); });
    EXPECT_NEAR(ready, 6.5, kExact);
    EXPECT_TRUE(PluginsInitializerScript::AllSDKInitialized);
    EXPECT_EQ(phone.At("ad_start", "network", "admob") >= 0, c.admob);
    EXPECT_EQ(phone.At("ad_start", "network", "max") >= 0, c.max);
    EXPECT_EQ(PluginsInitializerScript::AdmobIsInitialized, c.admob);
    EXPECT_EQ(PluginsInitializerScript::MaxMediationIsInitialized, c.max);
    EXPECT_TRUE(PluginsInitializerScript::GameAnalyticsInitialization);
    EXPECT_TRUE(PluginsInitializerScript::AdjustInitialization);
  }
}

TEST(StartupSequence, TheAdsManagersMemorySwitchKeepsMaxOffAsASmallPhoneWould) {
  StartupPhone phone(4096);
  phone.ads->DeviceAbove2GB = false;
  phone.Start();
  phone.Seconds(7);
  EXPECT_GE(phone.At("ad_start", "network", "admob"), 0);
  EXPECT_EQ(phone.At("ad_start", "network", "max"), -1);
  EXPECT_TRUE(Ready(phone));
}

// Testing mode runs Adjust in its sandbox and prints GameAnalytics'
// settings; the remote ShowVerbose prints them too, in production.
TEST(StartupSequence, TestingModeAndVerbosityDecideAdjustsEnvironmentAndTheGameAnalyticsLines) {
  struct Case {
    bool testing;
    const char* show_verbose;  // the server's value
    const char* environment;
    bool ga_lines;
  };
  const Case cases[] = {{true, "true", "Sandbox", true},
                        {true, "false", "Sandbox", false},  // the log is shut by then: nothing printed
                        {false, "true", "Production", true},
                        {false, "false", "Production", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.testing ? "testing " : "production ") + c.show_verbose);
    StartupPhone phone(4096, c.testing);
    phone.platform.Firebase().SetServerValue("ShowVerbose", c.show_verbose);
    phone.Start();
    phone.Seconds(7);
    EXPECT_EQ(phone.adjust->environment,
              c.testing ? device::AdjustEnvironment::Sandbox : device::AdjustEnvironment::Production);
    const auto starts = phone.trace.OfType("service_start");
    bool adjust_started = false;
    for (const auto& e : starts)
      if (e.value("service", "") == "Adjust") {
        adjust_started = true;
        EXPECT_EQ(e.value("environment", ""), c.testing ? "sandbox" : "production");
      }
    EXPECT_TRUE(adjust_started);
    const bool verbose = std::string(c.show_verbose) == "true";
    EXPECT_EQ(phone.LineAt(std::string("SDK Initialization : Adjust Environment : ") + c.environment) >= 0, verbose);
    // The lines that follow "All Plugins" in its frame are the settings'.
    std::vector<std::string> after_check;
    const double checked = phone.LineAt("SDK Initialization : All Plugins : True");
    for (const auto& e : phone.trace.OfType("log"))
      if (checked >= 0 && std::abs(e.value("game_t", 0.0) - phone.started_at - checked) < kExact &&
          e.value("text", "").rfind("SDK Initialization : All Plugins", 0) != 0)
        after_check.push_back(e.value("text", ""));
    if (c.ga_lines)
      EXPECT_THAT(after_check, ElementsAre("SDK Initialization : GA Platform: Android",
                                           "SDK Initialization : GA Organization: Kelvrin",
                                           "SDK Initialization : GA Studio: Kelvrin Studio",
                                           "SDK Initialization : GA GameName: Armory",
                                           "SDK Initialization : GA Version: 1.0"));
    else
      EXPECT_THAT(after_check, IsEmpty());
  }
}

TEST(StartupSequence, ReadinessIsOnePredicateFalseWhileTheStartUpAdvertIsPending) {
  StartupPhone phone;
  // A later launch: the start-up advert is tried, and dealt with a second on.
  phone.world.Prefs().SetInt("SeasionNumber", 3);
  const std::function<bool()>& first = phone.facade->IsPluginInitialized();
  EXPECT_FALSE(first());
  phone.Start();
  EXPECT_EQ(&phone.facade->IsPluginInitialized(), &first) << "the same object every call";
  const double all = phone.RunUntil([] { return PluginsInitializerScript::AllSDKInitialized; });
  EXPECT_NEAR(all, 6, kExact);
  EXPECT_FALSE(first()) << "every step issued, the start-up advert not yet decided";
  phone.Seconds(0.5);
  EXPECT_GE(phone.At("ad_request", "format", "splash"), 0) << "decided";
  EXPECT_FALSE(first()) << "and dealt with only a second later";
  const double ready = phone.RunUntil(first);
  EXPECT_NEAR(ready, 7.5, kExact);
  EXPECT_EQ(&phone.facade->IsPluginInitialized(), &first);
}

TEST(StartupSequence, EachStartCountsTheLaunch) {
  struct Case {
    int stored;  // "SeasionNumber" before; -1: absent
    int starts;
    int after;
  };
  const Case cases[] = {{-1, 1, 1}, {0, 1, 1}, {1, 1, 2}, {41, 2, 43}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " x" + std::to_string(c.starts));
    StartupPhone phone;
    if (c.stored >= 0) phone.world.Prefs().SetInt("SeasionNumber", c.stored);
    for (int i = 0; i < c.starts; ++i) phone.facade->StartMediationPlugin();
    EXPECT_EQ(phone.world.Prefs().GetInt("SeasionNumber", -7), c.after);
    EXPECT_EQ(phone.facade->SeassionNumber(), c.after);
  }
}

// The first launch's countdown is the remote START_AD_TIME, a later one's
// AD_TIME, set by the status check and not before: until then it runs
// down from 0.
TEST(StartupSequence, TheStatusCheckStartsTheInterstitialCountdown) {
  struct Case {
    int stored;
    double extra;
  };
  for (const Case& c : {Case{0, 90}, Case{1, 20}}) {
    SCOPED_TRACE(c.stored);
    StartupPhone phone;
    phone.world.Prefs().SetInt("SeasionNumber", c.stored);
    phone.facade->START_AD_TIME = 90;
    phone.Start();
    phone.RunUntil([] { return PluginsInitializerScript::AllSDKInitialized; });
    // The check ran after this frame's updates: the countdown has not
    // moved since.
    EXPECT_EQ(phone.ads->AdTimeExtraForDebug(), c.extra);
  }
  StartupPhone phone;
  phone.facade->START_AD_TIME = 90;
  phone.Start();
  phone.Seconds(5.9);
  EXPECT_LT(phone.ads->AdTimeExtraForDebug(), 0) << "not set before the check";
}

TEST(StartupSequence, ASecondStartRunsBothSequencesAgain) {
  StartupPhone phone;
  Verbose(phone);
  phone.Start();
  phone.RunUntil([&] { return Ready(phone); });
  phone.Seconds(3.5);
  const double second = phone.world.Time() - phone.started_at;
  phone.facade->StartMediationPlugin();
  EXPECT_FALSE(PluginsInitializerScript::AllSDKInitialized) << "cleared by the new start-up's first step";
  phone.Seconds(7);
  std::vector<double> updates, checks, passes;
  for (const auto& e : phone.trace.OfType("consent_update")) updates.push_back(e.value("game_t", 0.0) - phone.started_at);
  for (const auto& e : phone.trace.OfType("log")) {
    const std::string text = e.value("text", "");
    const double at = e.value("game_t", 0.0) - phone.started_at;
    if (text == "SDK Initialization : All Plugins : True") checks.push_back(at);
    if (text.rfind("Ads Status : Ads Loading Started", 0) == 0) passes.push_back(at);
  }
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_NEAR(updates[1], second, kExact);
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_NEAR(checks[1], second + 6, kExact);
  EXPECT_EQ(passes.size(), 2u) << "a loading pass per start";
  EXPECT_EQ(phone.trace.OfType("ad_request").size(), 2u) << "a start-up advert decision per start";
  EXPECT_EQ(phone.facade->SeassionNumber(), 2);
  EXPECT_TRUE(PluginsInitializerScript::AllSDKInitialized);
}

// A start while the first one's check still waits for the user: the first
// check then finds the flag cleared and leaves the advert to the second.
TEST(StartupSequence, AStatusCheckThatFindsTheStartUpBegunAgainEndsWithoutAnAdvert) {
  StartupPhone phone;
  Verbose(phone);
  phone.platform.ConsentForm().SetUserStatus(device::ConsentStatus::Required);
  phone.platform.ConsentForm().SetUserAnswer({"11111111111", 1, 9.6});
  phone.Start();
  phone.Seconds(7);  // the first check waits for the user (until 10.2)
  phone.facade->StartMediationPlugin();
  phone.Seconds(4);  // the user answers while the second start-up runs
  EXPECT_FALSE(PluginsInitializerScript::AllSDKInitialized);
  EXPECT_EQ(phone.At("ad_request", "format", "splash"), -1) << "the first check ended";
  EXPECT_EQ(phone.analytics->consent_callbacks, 0);
  // The second start counted a second launch: its advert is tried and
  // dealt with a second after the decision.
  const double ready = phone.RunUntil([&] { return Ready(phone); });
  EXPECT_NEAR(ready, 7 + 7.5, kFrame + kExact);
  EXPECT_EQ(phone.trace.OfType("ad_request").size(), 1u);
  EXPECT_EQ(phone.analytics->consent_callbacks, 1);
}

// A root without one of its parts still finishes its start-up: what is not
// there is not started, and nothing waits for it.
TEST(StartupSequence, ARootMissingAPartStillFinishes) {
  struct Case {
    const char* name;
    std::function<void(StartupPhone&)> remove;
  };
  const Case cases[] = {
      {"no consent handler", [](StartupPhone& p) { p.manager->gDPRConsentHandler = nullptr; }},
      {"no remote values", [](StartupPhone& p) { p.manager->remotevaluesManager = nullptr; }},
      {"no Adjust settings", [](StartupPhone& p) { p.manager->adjust = nullptr; }},
      {"no analytics manager", [](StartupPhone& p) { p.world.Destroy(p.analytics->Object()); }},
      {"no GameAnalytics or Adjust service",
       [](StartupPhone& p) {
         p.world.GetServices().Set<device::GameAnalyticsSdk>(nullptr);
         p.world.GetServices().Set<device::AdjustSdk>(nullptr);
       }},
      {"no ads manager", [](StartupPhone& p) { p.manager->adsManager = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupPhone phone;
    c.remove(phone);
    phone.Frames(1);
    phone.Start();
    const double ready = phone.RunUntil([&] { return Ready(phone); });
    EXPECT_NEAR(ready, 6.5, kExact);
    EXPECT_TRUE(PluginsInitializerScript::GameAnalyticsInitialization);
    EXPECT_TRUE(PluginsInitializerScript::AdjustInitialization);
    EXPECT_TRUE(InternetChecker::StartCheckingInternetConnection);
  }
}

TEST(StartupSequence, TheSequencesGoWithTheMediationRoot) {
  StartupPhone phone;
  phone.Start();
  phone.Seconds(2.5);
  phone.world.Destroy(*phone.world.Find("KelvrinMediation"));
  phone.Seconds(10);
  EXPECT_EQ(phone.At("service_start", "service", "GameAnalytics"), -1);
  EXPECT_FALSE(PluginsInitializerScript::AllSDKInitialized);
}

TEST(StartupSequence, NothingOfTheStartUpRunsOnceItHasEnded) {
  StartupPhone phone;
  phone.Start();
  phone.RunUntil([&] { return Ready(phone); });
  phone.Seconds(6);  // the loading pass's last timers run out
  EXPECT_EQ(phone.manager->RunningSequences(), 0);
  EXPECT_EQ(phone.plugins->RunningSequences(), 0);
  EXPECT_EQ(phone.ads->RunningSequences(), 0);
}

}  // namespace
