// The analytics services' scenario words (`service fail|restore ...`) and
// the `event` condition on what the services received, played against a
// small app of the test's own whose buttons report to the services the way
// the app's reporters do, each call guarded and its refusal logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app_test_support.h"
#include "platform/device/outside_services.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using engine::GameObject;
using engine::World;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The service is looked up in the world on each call, so button handlers ask for it at tap time
// and BuildMain keeps no reference. The result is dereferenced at once, so Service must be one the
// world holds.
template <class Service>
Service& Get(World& world) {
  return *world.GetServices().Get<Service>();
}

// Puts a button under the canvas, so a scenario taps it as Canvas/ plus its name. Only a
// ServiceCallError is turned into a log line; another kind of exception leaves the listener.
void Button(World& world, GameObject& canvas, const char* name, std::function<void(World&)> call) {
  // The listener keeps the world by reference and the name as a bare pointer, so both must outlive
  // the button. BuildMain passes string literals as names.
  world.CreateObject(name, &canvas).AddComponent<engine::Button>().onClick.AddListener([&world, name, call] {
    try {
      call(world);
    } catch (const device::ServiceCallError& e) {
      // Refusals finds these lines by the "refused " prefix and the tests compare the whole text,
      // so the wording is fixed, as in "refused Revenue: network down".
      world.Log(std::string("refused ") + name + ": " + e.what());
    }
  });
}

void BuildMain(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  Button(world, canvas, "Revenue", [](World& w) {
    // The float quotient widens to 1.2345670461654663, not 1.234567, and the revenue tests depend
    // on that difference.
    device::AppMetricaAdRevenue revenue;
    // AdMob's 1234567 millionths, divided in single precision.
    revenue.revenue = static_cast<double>(static_cast<float>(1234567) / 1000000.0f);
    revenue.currency = "USD";
    revenue.ad_type = device::AppMetricaAdType::Interstitial;
    revenue.ad_network = "Admob_Native";
    Get<device::AppMetrica>(w).ReportAdRevenue(revenue);
  });
  Button(world, canvas, "Event",
         [](World& w) { Get<device::AppMetrica>(w).ReportEvent("GameData", R"({"Level_3":"Start"})"); });
  // The quotes around hi are not escaped, so the JSON string already ends after "say " and the
  // parameters cannot be parsed.
  Button(world, canvas, "Quote",
         [](World& w) { Get<device::AppMetrica>(w).ReportEvent("Extras", R"({"all_try_catch_erros":"say "hi""})"); });
  // Kept apart from Design so that a scenario can send a design event before GameAnalytics is
  // initialised, or after.
  Button(world, canvas, "StartGA", [](World& w) { Get<device::GameAnalyticsSdk>(w).Initialize(); });
  Button(world, canvas, "Design", [](World& w) { Get<device::GameAnalyticsSdk>(w).NewDesignEvent("Game_Started"); });
  // One text and one number, so a condition on parameters.NAME is tried with both kinds of value.
  Button(world, canvas, "Firebase", [](World& w) {
    Get<device::FirebaseApp>(w).LogEvent("ad_impression",
                                         {{"ad_platform", std::string("AppLovin")}, {"value", 0.0025}});
  });
  // The list holds a single option, so options.0 exists in the received event and options.1 does
  // not.
  Button(world, canvas, "Sharing", [](World& w) {
    Get<device::AdjustSdk>(w).TrackThirdPartySharing({std::nullopt, {{"google_dma", "eea", "1"}}});
  });
}

void RegisterMain(World& world) { world.RegisterScene("Main", BuildMain); }
// The start scene named here must be the one RegisterMain registers. Play hands out this object's
// address, so it lives at namespace scope.
const headless::AppDefinition kApp{RegisterMain, "Main", "", {}};

RunResult Play(std::string_view text) {
  headless::RunOptions options;
  options.app = &kApp;
  return RunText(text, options);
}

// Keeps the order of the log and any repeats, so a test can check how often a button was refused
// as well as why.
std::vector<std::string> Refusals(const RunResult& run) {
  std::vector<std::string> out;
  for (const auto& e : run.Events("log")) {
    // A log event without a text reads as empty and fails the prefix test below.
    const std::string text = e.value("text", "");
    if (text.starts_with("refused ")) out.push_back(text);
  }
  return out;
}

// The last two conditions show that a filter really filters: the event is there, but its revenue
// is not the double 1.234567, and the button sets no ad_unit_id.
TEST(ServiceEvents, ARevenueMatchesTheDoubleAsReceived) {
  const RunResult run = Play(
      "launch\ntap Canvas/Revenue\nrun 0.1\n"
      "expect event appmetrica_revenue revenue=1.2345670461654663 currency=USD ad_type=interstitial count == 1\n"
      "expect event appmetrica_revenue revenue=1.234567 count == 0\n"
      "expect event appmetrica_revenue ad_unit_id=x count == 0\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // Compared without a tolerance, so the trace must carry enough digits to give back the same
  // double.
  EXPECT_EQ(run.Events("appmetrica_revenue").at(0)["revenue"].get<double>(), 1.2345670461654663);
}

// A dot steps into an object by key or into a list by index, counted from 0: options.0.key is the
// key of the first sharing option.
TEST(ServiceEvents, AFieldInsideAnObjectOrAListIsNamedByItsPath) {
  const RunResult run = Play(
      "launch\ntap Canvas/Firebase\ntap Canvas/Sharing\nrun 0.1\n"
      "expect event firebase_event name=ad_impression parameters.ad_platform=AppLovin parameters.value=0.0025\n"
      "expect event adjust_sharing options.0.partner=google_dma options.0.key=eea options.0.value=\"1\"\n"
      "expect event adjust_sharing options.1.key=eea count == 0\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
}

// The event arrived but its revenue differs, hence 0 matches among 1. The line itself is well
// formed, so the exit code is kExitFailed and not kExitBadInput.
TEST(ServiceEvents, AFailedConditionSaysWhatItFound) {
  const RunResult run = Play("launch\ntap Canvas/Revenue\nrun 0.1\nexpect event appmetrica_revenue revenue=1.234567\n");
  EXPECT_EQ(run.code, headless::kExitFailed);
  EXPECT_THAT(run.err, HasSubstr("0 matches among 1 appmetrica_revenue event"));
}

// Revenue is tapped twice and received once: the first tap is refused and leaves no
// appmetrica_revenue event, the second comes after the restore. Event goes through in between, so
// failing one operation leaves the service's others working.
TEST(ServiceWords, AServiceToldToFailRefusesUntilRestored) {
  const RunResult run = Play(
      "launch\n"
      "service fail appmetrica ReportAdRevenue \"network down\"\n"
      "tap Canvas/Revenue\ntap Canvas/Event\nrun 0.1\n"
      "expect event service_refused service=AppMetrica operation=ReportAdRevenue message=\"network down\" count == 1\n"
      "expect event appmetrica_event name=GameData parameters=\"{\\\"Level_3\\\":\\\"Start\\\"}\" count == 1\n"
      "service restore appmetrica ReportAdRevenue\n"
      "tap Canvas/Revenue\nrun 0.1\n"
      "expect event appmetrica_revenue count == 1\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Refusals(run), ElementsAre("refused Revenue: network down"));
}

// The failure is set before the first launch and still holds after the relaunch. The last Design
// tap succeeds without another StartGA, so initialising took effect while the service was failing.
TEST(ServiceWords, AWholeServiceFailsInItsOwnWordsAndOutlivesARelaunch) {
  const RunResult run = Play(
      "service fail gameanalytics\n"
      "launch\ntap Canvas/StartGA\ntap Canvas/Design\n"
      "relaunch\ntap Canvas/StartGA\ntap Canvas/Design\n"
      "service restore gameanalytics\ntap Canvas/Design\nrun 0.1\n"
      "expect event ga_event kind=design event_id=Game_Started count == 1\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // One refusal from each launch. The two StartGA taps add none, so failing the whole service does
  // not refuse Initialize.
  EXPECT_THAT(Refusals(run), ElementsAre("refused Design: GameAnalytics is not available",
                                         "refused Design: GameAnalytics is not available"));
}

// The quotes decide how the word after the service is read: quoted it is the message, bare it
// would be an operation.
TEST(ServiceWords, AQuotedWordAloneIsTheMessageForEveryOperation) {
  const RunResult run = Play(
      "service fail adjust \"no consent\"\nlaunch\ntap Canvas/Sharing\nrun 0.1\n"
      "expect event service_refused service=Adjust operation=TrackThirdPartySharing\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Refusals(run), ElementsAre("refused Sharing: no consent"));
}

// No service is told to fail here. Design is tapped without StartGA and Quote sends broken JSON,
// and a refused event must not also count as received.
TEST(ServiceRefusals, TheServicesOwnRefusalsReachTheApp) {
  const RunResult run = Play(
      "launch\ntap Canvas/Design\ntap Canvas/Quote\nrun 0.1\n"
      "expect event service_refused service=GameAnalytics operation=NewDesignEvent "
      "message=\"GameAnalytics is not initialised\"\n"
      "expect event service_refused service=AppMetrica operation=ReportEvent\n"
      "expect event appmetrica_event count == 0\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const std::vector<std::string> refusals = Refusals(run);
  // Stops the test before the two entries are indexed; they stand in the order of the taps.
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], "refused Design: GameAnalytics is not initialised");
  EXPECT_THAT(refusals[1],
              HasSubstr("refused Quote: AppMetrica refused event \"Extras\": its parameters are not JSON"));
}

struct BadLine {
  const char* scenario;
  const char* message;
};
// GoogleTest calls this to show the parameter; without it a failing case would be printed as raw
// bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << OneLine(c.scenario); }

class ServiceBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ServiceBadLine, StopsBeforeRunningWithOneLine) {
  ExpectRefusedBeforeRunning(Play(GetParam().scenario), GetParam().message);
}

// The number of words is checked before the step's own rules: "restore adjust TrackEvent now" has
// four words and gets the step's message, while a fifth word gets the general one. A quoted "fail"
// is not taken as the step word.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServiceBadLine,
    ::testing::Values(
        BadLine{"service", "t.scn:1: service takes 1 to 4 words after it, found 0"},
        BadLine{"service break appmetrica", "t.scn:1: unknown service step 'break'; expected service fail SERVICE"},
        BadLine{"service start", "t.scn:1: unknown service step 'start' (the start-up is services start)"},
        BadLine{"service \"fail\" adjust", "t.scn:1: unknown service step 'fail'"},
        BadLine{"service fail",
                "t.scn:1: service fail without a service; expected service fail SERVICE [OPERATION] "
                "[\"MESSAGE\"], such as service fail appmetrica ReportEvent \"network down\"; SERVICE "
                "one of appmetrica, gameanalytics, firebase or adjust"},
        BadLine{"service fail max",
                "t.scn:1: unknown service 'max'; expected one of appmetrica, gameanalytics, "
                "firebase or adjust"},
        BadLine{"service fail appmetrica Report",
                "t.scn:1: unknown appmetrica operation 'Report'; expected one of "
                "ReportEvent or ReportAdRevenue (a message goes in double quotes)"},
        BadLine{"service fail firebase SetConsent",
                "t.scn:1: unknown firebase operation 'SetConsent'; expected one "
                "of LogEvent"},
        BadLine{"service restore gameanalytics NewEvent",
                "t.scn:1: unknown gameanalytics operation 'NewEvent'; expected one of NewDesignEvent, "
                "NewProgressionEvent, NewAdEvent, NewErrorEvent or NewBusinessEventGooglePlay\n"},
        BadLine{"service restore adjust TrackEvent now", "t.scn:1: service restore takes no word after 'TrackEvent'"},
        BadLine{"service fail adjust \"down\" TrackEvent", "t.scn:1: service fail takes no word after 'down'"},
        BadLine{"service fail adjust TrackEvent \"down\" again",
                "t.scn:1: service takes 1 to 4 words after it, found 5"}));

}  // namespace
}  // namespace armory::test
