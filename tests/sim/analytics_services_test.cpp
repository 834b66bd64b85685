// The simulated analytics services: every call the app's reporters make is
// one trace event with every field it sent, and what each service refuses
// (text that is not JSON, GameAnalytics before its start, a call a scenario
// told to fail) throws ServiceCallError and is traced as refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/analytics_trace.h"
#include "platform/device/outside_services.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using engine::test::TraceKeeper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// What AdMob's 1234567 millionths come to as the reporters compute it: the
// single-precision quotient, widened.
const double kAdMobRevenue = static_cast<double>(static_cast<float>(1234567) / 1000000.0f);

// Shared fixture: a world, a keeper of its trace and a simulated phone. A test calls a service on
// the phone and then reads back what the keeper caught. The fixtures derived from it add a table
// of cases.
class AnalyticsSims : public ::testing::Test {
 protected:
  // The sink is set in the body, after every member exists, so nothing is traced into a keeper not
  // yet built, and what the phone does while being built goes unrecorded.
  AnalyticsSims() { world_.SetTraceSink(&trace_); }
  // Members die in reverse order, so the keeper goes before the world. Taking the sink out first
  // keeps the world from writing to a destroyed keeper while the phone and then the world itself
  // are torn down.
  ~AnalyticsSims() override { world_.SetTraceSink(nullptr); }

  // The trace's events without their stamp.
  std::vector<Json> Events() const {
    std::vector<Json> out;
    // Each event is copied on purpose: the stamp is erased from the copy, and the keeper's own
    // record stays whole.
    for (Json e : trace_.Events()) {
      // Erasing by key does nothing when the key is absent, so an event lacking one of the stamps
      // passes through unharmed.
      for (const char* stamp : {"frame", "t", "game_t"}) e.erase(stamp);
      out.push_back(e);
    }
    return out;
  }
  // What the call threw; empty when it went through.
  static std::string Refusal(const std::function<void()>& call) {
    // Only ServiceCallError is turned into text. An exception of another type leaves this function
    // and fails the test, so it cannot pass for a refusal. A refusal with an empty message would
    // look like success, which is why the expected messages are never empty.
    try {
      call();
    } catch (const device::ServiceCallError& e) {
      return e.what();
    }
    return {};
  }

  // Declaration order matters: the phone is built from the world, so the world must come first,
  // and being first it is also destroyed last.
  engine::World world_;
  TraceKeeper trace_;
  SimPlatform phone_{world_};
};

// ---------------------------------------------------------------- call → event

struct CallCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and made of
  // letters, digits and underscores only, which is what googletest accepts.
  const char* name;
  std::function<void(SimPlatform&)> call;
  const char* event;  // the one event, as JSON without its stamp
};
// googletest finds this by argument-dependent lookup and prints the case's name on failure;
// without it, it would fall back to dumping the struct's bytes.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// One test body serves several suites below, one for each service. Their prefixes keep them apart,
// as in AppMetrica/EveryCall and Firebase/EveryCall.
class EveryCall : public AnalyticsSims, public ::testing::WithParamInterface<CallCase> {};

// Compares whole events, so an extra field fails as surely as a missing one. Ordered JSON keeps
// its keys in a sequence and compares them in that order, so the expected text must list the
// fields in the order the service writes them.
TEST_P(EveryCall, IsOneEventWithEveryFieldItSent) {
  // Needed by the GameAnalytics cases, whose calls would otherwise be refused; it is done for each
  // service so that the body stays the same. The trace is cleared afterwards so that nothing from
  // the start counts towards the one event.
  phone_.GameAnalytics().Initialize();
  trace_.Clear();
  GetParam().call(phone_);
  // ElementsAre with a single matcher also demands that there be exactly one event.
  EXPECT_THAT(Events(), ElementsAre(Json::parse(GetParam().event))) << trace_.Events().back().dump();
}

// A revenue with just the amount and the currency, for the cases that test whether the call is
// taken or refused and not what it carries.
device::AppMetricaAdRevenue Revenue(double revenue, std::string currency) {
  device::AppMetricaAdRevenue r;
  r.revenue = revenue;
  r.currency = std::move(currency);
  return r;
}

// A revenue with the optional fields set as well. It serves both as the argument of a call and as
// the value the sim must hand back unchanged.
device::AppMetricaAdRevenue FullRevenue() {
  device::AppMetricaAdRevenue r;
  // The expected JSON says 1.2345670461654663 and not 1.234567, because widening a
  // single-precision number to double keeps its rounding error. Computing the quotient in double
  // would break the match.
  r.revenue = kAdMobRevenue;
  r.currency = "USD";
  r.ad_type = device::AppMetricaAdType::Mrec;
  r.ad_network = "Admob_Native";
  r.ad_unit_id = "unit-1";
  r.ad_unit_name = "square";
  r.ad_placement_id = "p-1";
  r.ad_placement_name = "vibrationbutton";
  r.precision = "exact";
  // JSON inside a text field: the trace must carry it as one string with its quotes escaped, not
  // as a nested object.
  r.payload = R"({"a":1})";
  return r;
}

// The parameters of an event are expected as the very text the caller passed, not as parsed JSON,
// so a change in spacing or key order inside that text would show.
INSTANTIATE_TEST_SUITE_P(
    AppMetrica, EveryCall,
    ::testing::Values(
        CallCase{
            "custom_event",
            [](SimPlatform& p) { p.AppMetrica().ReportEvent("GameData", R"({"Arcade":{"Level_3":"Start"}})"); },
            R"({"type":"appmetrica_event","name":"GameData","parameters":"{\"Arcade\":{\"Level_3\":\"Start\"}}"})"},
        CallCase{"revenue_with_only_what_is_required",
                 [](SimPlatform& p) {
                   // The optional fields are left unset, and the event must then have no key for
                   // them at all, neither null nor an empty text.
                   device::AppMetricaAdRevenue r;
                   r.revenue = kAdMobRevenue;
                   r.currency = "USD";
                   p.AppMetrica().ReportAdRevenue(r);
                 },
                 R"({"type":"appmetrica_revenue","revenue":1.2345670461654663,"currency":"USD"})"},
        CallCase{"revenue_with_every_field", [](SimPlatform& p) { p.AppMetrica().ReportAdRevenue(FullRevenue()); },
                 R"({"type":"appmetrica_revenue","revenue":1.2345670461654663,"currency":"USD","ad_type":"MREC",
                     "ad_network":"Admob_Native","ad_unit_id":"unit-1","ad_unit_name":"square",
                     "ad_placement_id":"p-1","ad_placement_name":"vibrationbutton","precision":"exact",
                     "payload":"{\"a\":1}"})"},
        CallCase{"an_empty_field_set_is_sent",
                 [](SimPlatform& p) {
                   device::AppMetricaAdRevenue r;
                   r.revenue = 0.5;
                   r.currency = "EUR";
                   r.ad_type = device::AppMetricaAdType::Other;
                   // Set to an empty text, which is not the same as unset: the key must appear
                   // with the value "". Compare the case with only the required fields, where the
                   // key is missing.
                   r.ad_placement_name = "";
                   p.AppMetrica().ReportAdRevenue(r);
                 },
                 R"({"type":"appmetrica_revenue","revenue":0.5,"currency":"EUR","ad_type":"other",
                     "ad_placement_name":""})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The enumerators arrive as lower-case words joined by underscores, so RewardReceived is expected
// as "reward_received". The "kind" field tells the five sorts of event apart under the one type
// "ga_event".
INSTANTIATE_TEST_SUITE_P(
    GameAnalytics, EveryCall,
    ::testing::Values(
        CallCase{"design", [](SimPlatform& p) { p.GameAnalytics().NewDesignEvent("Game_Started"); },
                 R"({"type":"ga_event","kind":"design","event_id":"Game_Started"})"},
        CallCase{"progression",
                 [](SimPlatform& p) {
                   p.GameAnalytics().NewProgressionEvent(device::GAProgressionStatus::Complete, "Win_Level_3_Arcade");
                 },
                 R"({"type":"ga_event","kind":"progression","status":"complete","progression":"Win_Level_3_Arcade"})"},
        CallCase{"ad",
                 [](SimPlatform& p) {
                   p.GameAnalytics().NewAdEvent(device::GAAdAction::RewardReceived, device::GAAdType::RewardedVideo,
                                                "max", "VibrationButton");
                 },
                 R"({"type":"ga_event","kind":"ad","action":"reward_received","ad_type":"rewarded_video",
                     "sdk_name":"max","placement":"VibrationButton"})"},
        CallCase{"error",
                 [](SimPlatform& p) {
                   p.GameAnalytics().NewErrorEvent(device::GAErrorSeverity::Critical, "all_try_catch_errosboom");
                 },
                 R"({"type":"ga_event","kind":"error","severity":"critical","message":"all_try_catch_errosboom"})"},
        CallCase{"business",
                 [](SimPlatform& p) {
                   // The values are matched by position: currency, amount, item type, item id,
                   // cart type, receipt, signature. Swapping two texts here would still compile,
                   // and only the expected event would show it.
                   p.GameAnalytics().NewBusinessEventGooglePlay({"USD", 99, "skin", "gold_ak", "shop", "r", "s"});
                 },
                 R"({"type":"ga_event","kind":"business","currency":"USD","amount":99,"item_type":"skin",
                     "item_id":"gold_ak","cart_type":"shop","receipt":"r","signature":"s"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// These cases pin down the types of the parameters as well as their values: texts, fractions and
// whole numbers must each keep their JSON form.
INSTANTIATE_TEST_SUITE_P(
    Firebase, EveryCall,
    ::testing::Values(
        CallCase{"ad_impression_with_typed_parameters",
                 [](SimPlatform& p) {
                   // The explicit std::string picks the text form of a parameter, while the bare
                   // 0.0012345 stays a number and must appear in the JSON without quotes.
                   p.Firebase().LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                                           {"ad_source", std::string("Unity")},
                                                           {"value", 0.0012345},
                                                           {"currency", std::string("USD")}});
                 },
                 R"({"type":"firebase_event","name":"ad_impression","parameters":{"ad_platform":"AppLovin",
                     "ad_source":"Unity","value":0.0012345,"currency":"USD"}})"},
        CallCase{"whole_number",
                 [](SimPlatform& p) {
                   p.Firebase().LogEvent("Level_Finished", {{"Complete", int64_t{7}}});
                 },
                 R"({"type":"firebase_event","name":"Level_Finished","parameters":{"Complete":7}})"},
        CallCase{"no_parameters", [](SimPlatform& p) { p.Firebase().LogEvent("tap", {}); },
                 R"({"type":"firebase_event","name":"tap","parameters":{}})"},
        // Firebase mends what it cannot take instead of refusing the call.
        CallCase{"a_bad_event_name_logs_firebase_error",
                 [](SimPlatform& p) {
                   // The space makes the name invalid, so the whole event is replaced: its name
                   // becomes "firebase_error", the rejected name moves into
                   // "firebase_error_value", and the Complete parameter is gone.
                   p.Firebase().LogEvent("Level Finished", {{"Complete", int64_t{7}}});
                 },
                 R"({"type":"firebase_event","name":"firebase_error","parameters":{"firebase_error":2,
                     "firebase_error_value":"Level Finished"}})"},
        CallCase{"a_reserved_prefix_is_a_bad_name",
                 [](SimPlatform& p) { p.Firebase().LogEvent("firebase_campaign", {}); },
                 R"({"type":"firebase_event","name":"firebase_error","parameters":{"firebase_error":2,
                     "firebase_error_value":"firebase_campaign"}})"},
        CallCase{"a_bad_parameter_name_is_dropped",
                 [](SimPlatform& p) {
                   // The hyphen spoils only this one parameter. The event keeps its name and its
                   // good parameter, and the error code and the rejected parameter's name follow
                   // after "value".
                   p.Firebase().LogEvent("ad_impression", {{"ad-source", std::string("x")}, {"value", 1.5}});
                 },
                 R"({"type":"firebase_event","name":"ad_impression","parameters":{"value":1.5,"firebase_error":3,
                     "firebase_error_value":"ad-source"}})"},
        CallCase{"a_text_over_100_characters_is_dropped",
                 [](SimPlatform& p) {
                   // One character over the limit of 100. The error names the parameter, not the
                   // text that was too long, and the code differs from the one for a bad name: 4,
                   // not 3.
                   p.Firebase().LogEvent("ad_impression", {{"ad_unit_name", std::string(101, 'u')}});
                 },
                 R"({"type":"firebase_event","name":"ad_impression","parameters":{"firebase_error":4,
                     "firebase_error_value":"ad_unit_name"}})"},
        CallCase{"a_name_twice_keeps_its_place_and_its_last_value",
                 [](SimPlatform& p) {
                   // "a" is first 1, then "x". The later value overwrites the first in place, even
                   // with a change of type, so the result is a = "x" then b = 2, not b before a.
                   p.Firebase().LogEvent("e", {{"a", int64_t{1}}, {"b", int64_t{2}}, {"a", std::string("x")}});
                 },
                 R"({"type":"firebase_event","name":"e","parameters":{"a":"x","b":2}})"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Adjust, EveryCall,
    ::testing::Values(
        CallCase{"admob_revenue",
                 [](SimPlatform& p) {
                   // The three trailing empty braces are network, unit and placement left unset,
                   // so those keys must be missing from the event.
                   p.Adjust().TrackAdRevenue({"admob_sdk", kAdMobRevenue, "USD", {}, {}, {}});
                 },
                 R"({"type":"adjust_revenue","source":"admob_sdk","revenue":1.2345670461654663,"currency":"USD"})"},
        CallCase{"max_revenue",
                 [](SimPlatform& p) {
                   p.Adjust().TrackAdRevenue(
                       {"applovin_max_sdk", 0.002, "USD", "AppLovin", "Banner_fbd8cac63e9fdefa", "home"});
                 },
                 R"({"type":"adjust_revenue","source":"applovin_max_sdk","revenue":0.002,"currency":"USD",
                     "network":"AppLovin","unit":"Banner_fbd8cac63e9fdefa","placement":"home"})"},
        CallCase{"event",
                 [](SimPlatform& p) {
                   // Only the token is given. The currency is a plain text here, and an empty one
                   // is left out of the event, unlike AppMetrica's optional placement name, which
                   // is written even when empty.
                   p.Adjust().TrackEvent({"abc123", {}, "", {}, {}});
                 },
                 R"({"type":"adjust_event","token":"abc123"})"},
        CallCase{"purchase",
                 [](SimPlatform& p) {
                   p.Adjust().TrackEvent({"iap001", 1.99, "EUR", "gold_ak", "tok-9"});
                 },
                 R"({"type":"adjust_event","token":"iap001","revenue":1.99,"currency":"EUR","product_id":"gold_ak",
                     "purchase_token":"tok-9"})"},
        CallCase{"consent_sharing",
                 [](SimPlatform& p) {
                   // With std::nullopt the event has no "enabled" key: the call passes options
                   // without switching sharing on or off. The options must keep their order, and
                   // their values stay texts, "1" and not 1.
                   p.Adjust().TrackThirdPartySharing({std::nullopt,
                                                      {{"google_dma", "eea", "1"},
                                                       {"google_dma", "ad_personalization", "0"},
                                                       {"google_dma", "ad_user_data", "0"}}});
                 },
                 R"({"type":"adjust_sharing","options":[{"partner":"google_dma","key":"eea","value":"1"},
                     {"partner":"google_dma","key":"ad_personalization","value":"0"},
                     {"partner":"google_dma","key":"ad_user_data","value":"0"}]})"},
        CallCase{"sharing_switched_off",
                 [](SimPlatform& p) {
                   // False is a set value, so "enabled" is written, in contrast to the nullopt
                   // case above. The list of options is written even when empty.
                   p.Adjust().TrackThirdPartySharing({false, {}});
                 },
                 R"({"type":"adjust_sharing","enabled":false,"options":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Max, EveryCall,
                         ::testing::Values(CallCase{"consent", [](SimPlatform& p) { p.Max().SetHasUserConsent(true); },
                                                    R"({"type":"max_consent","value":true})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Besides tracing, each sim keeps typed records that tests can compare directly. This checks those
// records after calls to several services have been mixed.
TEST_F(AnalyticsSims, EachSimKeepsWhatItTookInOrder) {
  phone_.AppMetrica().ReportEvent("Extras", R"({"all_try_catch_erros":"x"})");
  phone_.AppMetrica().ReportAdRevenue(FullRevenue());
  // Must come before the two GameAnalytics calls below, which would throw otherwise.
  phone_.GameAnalytics().Initialize();
  phone_.GameAnalytics().NewDesignEvent("Game_Started");
  phone_.GameAnalytics().NewProgressionEvent(device::GAProgressionStatus::Start, "Start_Level_1_");
  phone_.Firebase().LogEvent("Level_Finished", {{"Complete", int64_t{1}}});
  phone_.Adjust().TrackEvent({"abc123", {}, "", {}, {}});
  phone_.Max().SetHasUserConsent(true);

  // AppMetrica keeps events and revenues in separate lists, so the order between the two kinds
  // cannot be read from here.
  EXPECT_THAT(phone_.AppMetrica().Events(),
              ElementsAre(SimAppMetrica::Event{"Extras", R"({"all_try_catch_erros":"x"})"}));
  EXPECT_THAT(phone_.AppMetrica().Revenues(), ElementsAre(FullRevenue()));
  // GameAnalytics keeps its different kinds in one list, so the order across kinds is checked too.
  // Each expected value is wrapped in GAEvent to match the list's element type.
  EXPECT_THAT(phone_.GameAnalytics().Events(),
              ElementsAre(GAEvent(GADesignEvent{"Game_Started"}),
                          GAEvent(GAProgressionEvent{device::GAProgressionStatus::Start, "Start_Level_1_"})));
  EXPECT_THAT(phone_.Firebase().Events(),
              ElementsAre(SimFirebase::Event{"Level_Finished", {{"Complete", int64_t{1}}}}));
  EXPECT_THAT(phone_.Adjust().Events(), ElementsAre(device::AdjustEvent{"abc123", {}, "", {}, {}}));
  EXPECT_EQ(phone_.Max().HasUserConsent(), true);
}

// ---------------------------------------------------------------- AppMetrica's buffer

TEST_F(AnalyticsSims, AppMetricaBuffersEventsAndRevenueUntilTheAppSendsThem) {
  phone_.AppMetrica().ReportEvent("GameData", R"({"Level_1":"Start"})");
  phone_.AppMetrica().ReportAdRevenue(FullRevenue());
  // Events and revenues share one buffer: one of each makes 2.
  EXPECT_EQ(phone_.AppMetrica().Buffered(), 2);
  phone_.AppMetrica().SendEventsBuffer();
  // A second flush with nothing left to send. It must still be traced, with a count of 0, and must
  // not add to Sent, which stays at 2.
  phone_.AppMetrica().SendEventsBuffer();
  EXPECT_EQ(phone_.AppMetrica().Buffered(), 0);
  EXPECT_EQ(phone_.AppMetrica().Sent(), 2);
  std::vector<int> counts;
  for (const Json& e : trace_.OfType("flush")) counts.push_back(e["count"]);
  EXPECT_THAT(counts, ElementsAre(2, 0));
}

// ---------------------------------------------------------------- refusals

struct RefusalCase {
  const char* name;
  std::function<void(SimPlatform&)> call;
  const char* service;
  const char* operation;
  // Only a part, because the full text may go on with details such as the JSON parser's own error.
  // The test takes the full text from the exception and requires the trace to carry exactly that.
  const char* message;  // what the refusal says, in part
  // Last and defaulted, so that only the cases about calling too early need to mention it.
  bool start_ga = true;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refused : public AnalyticsSims, public ::testing::WithParamInterface<RefusalCase> {};

// Checks three things about one refused call: the exception, the single trace event, and that the
// services' records stay empty.
TEST_P(Refused, ThrowsAndTracesTheRefusalAndSendsNothing) {
  const RefusalCase& c = GetParam();
  if (c.start_ga) phone_.GameAnalytics().Initialize();
  // Drops whatever the start traced, so that the refusal must be the only event left.
  trace_.Clear();
  const std::string thrown = Refusal([&] { c.call(phone_); });
  EXPECT_THAT(thrown, HasSubstr(c.message));
  const std::vector<Json> events = Events();
  // Fatal on purpose: the next check reads events[0]. The message tests for an empty list first,
  // since back() on one is undefined.
  ASSERT_EQ(events.size(), 1u) << (events.empty() ? "" : events.back().dump());
  EXPECT_EQ(
      events[0],
      (Json{{"type", "service_refused"}, {"service", c.service}, {"operation", c.operation}, {"message", thrown}}));
  // A refused call must leave no record behind, neither in the list its service keeps nor in
  // AppMetrica's buffer, where it would be sent by a later flush. The lists of the other services
  // are checked along with it.
  EXPECT_TRUE(phone_.AppMetrica().Events().empty());
  EXPECT_TRUE(phone_.AppMetrica().Revenues().empty());
  EXPECT_EQ(phone_.AppMetrica().Buffered(), 0);
  EXPECT_TRUE(phone_.GameAnalytics().Events().empty());
  EXPECT_TRUE(phone_.Adjust().Events().empty());
  EXPECT_TRUE(phone_.Adjust().AdRevenues().empty());
}

// Where a rule has a limit, the case sits just past it: "a:b:c:d:e:f" has six parts where five are
// allowed. Lower-case "usd" shows that the currency check minds the case of the letters.
INSTANTIATE_TEST_SUITE_P(
    WhatTheServicesDrop, Refused,
    ::testing::Values(
        // The reporters' JSON builder copies a double quote unescaped.
        RefusalCase{
            "appmetrica_text_that_is_not_json",
            [](SimPlatform& p) { p.AppMetrica().ReportEvent("Extras", R"({"all_try_catch_erros":"say "hi""})"); },
            "AppMetrica", "ReportEvent", "refused event \"Extras\": its parameters are not JSON (parse error"},
        RefusalCase{"appmetrica_empty_text", [](SimPlatform& p) { p.AppMetrica().ReportEvent("Extras", ""); },
                    "AppMetrica", "ReportEvent", "its parameters are not JSON"},
        RefusalCase{"appmetrica_event_without_a_name",
                    [](SimPlatform& p) { p.AppMetrica().ReportEvent("", R"({"a":"b"})"); }, "AppMetrica", "ReportEvent",
                    "an event without a name"},
        RefusalCase{"appmetrica_revenue_in_no_currency",
                    [](SimPlatform& p) { p.AppMetrica().ReportAdRevenue(Revenue(0.1, "usd")); }, "AppMetrica",
                    "ReportAdRevenue", "not an ISO 4217 code"},
        RefusalCase{"gameanalytics_before_its_start",
                    [](SimPlatform& p) { p.GameAnalytics().NewDesignEvent("Game_Started"); }, "GameAnalytics",
                    "NewDesignEvent", "GameAnalytics is not initialised", false},
        RefusalCase{"gameanalytics_ad_event_before_its_start",
                    [](SimPlatform& p) {
                      // A second kind of call before the start, showing that the check is not
                      // peculiar to design events.
                      p.GameAnalytics().NewAdEvent(device::GAAdAction::Show, device::GAAdType::Interstitial, "max",
                                                   "home");
                    },
                    "GameAnalytics", "NewAdEvent", "GameAnalytics is not initialised", false},
        RefusalCase{"gameanalytics_design_id_of_six_parts",
                    [](SimPlatform& p) { p.GameAnalytics().NewDesignEvent("a:b:c:d:e:f"); }, "GameAnalytics",
                    "NewDesignEvent", "an id is 1 to 5 parts"},
        RefusalCase{"gameanalytics_progression_with_a_slash",
                    [](SimPlatform& p) {
                      p.GameAnalytics().NewProgressionEvent(device::GAProgressionStatus::Start, "Start_Level_1_A/B");
                    },
                    "GameAnalytics", "NewProgressionEvent", "refused progression \"Start_Level_1_A/B\""},
        RefusalCase{"adjust_event_without_a_token",
                    [](SimPlatform& p) {
                      p.Adjust().TrackEvent({"", {}, "", {}, {}});
                    },
                    "Adjust", "TrackEvent", "an event without a token"},
        RefusalCase{"adjust_revenue_without_a_currency",
                    [](SimPlatform& p) {
                      // A revenue is set but the currency is empty. An event with neither is
                      // accepted, as "abc123" shows above, so it is the pairing that is refused,
                      // not the empty currency alone.
                      p.Adjust().TrackEvent({"iap001", 1.0, "", {}, {}});
                    },
                    "Adjust", "TrackEvent", "a revenue but no currency"},
        RefusalCase{"adjust_ad_revenue_without_a_source",
                    [](SimPlatform& p) {
                      p.Adjust().TrackAdRevenue({"", 0.1, "USD", {}, {}, {}});
                    },
                    "Adjust", "TrackAdRevenue", "without a source"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsSims, GameAnalyticsTakesEventsOnceStarted) {
  // Compared in full and not in part, so this pins the exact wording.
  EXPECT_EQ(Refusal([&] { phone_.GameAnalytics().NewDesignEvent("Game_Started"); }),
            "GameAnalytics is not initialised");
  phone_.GameAnalytics().Initialize();
  EXPECT_EQ(Refusal([&] { phone_.GameAnalytics().NewDesignEvent("Game_Started"); }), "");
  // One event and not two: the call refused before the start is dropped, not held back and
  // delivered afterwards.
  EXPECT_EQ(phone_.GameAnalytics().Events().size(), 1u);
}

// ---------------------------------------------------------------- told to fail

struct FailCase {
  const char* name;
  // Gives access to the service's own fault switch. The lambdas in the table spell out the
  // reference as their return type, because a deduced one would drop it and yield a value instead
  // of the phone's own object.
  std::function<ServiceFaults&(SimPlatform&)> faults;
  std::function<void(SimPlatform&)> call;  // one call of `operation`
  const char* operation;
  std::function<void(SimPlatform&)> other;  // a call of another operation of the service
  // False when the service has no second operation that can be made to fail; the whole-service
  // test then expects the other call to go through.
  bool other_may_fail = true;               // whether that other call is one a scenario may fail
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ToldToFail : public AnalyticsSims, public ::testing::WithParamInterface<FailCase> {
 protected:
  // The base class has already built the phone when this body runs. GameAnalytics is started here
  // so that its calls have no reason to fail but the fault a test sets.
  ToldToFail() { phone_.GameAnalytics().Initialize(); }
};

// Runs through one cycle: fail a named operation, see it refuse, see another operation still work,
// restore it and see it work again.
TEST_P(ToldToFail, OneOperationRefusesWithTheMessageUntilRestored) {
  const FailCase& c = GetParam();
  ServiceFaults& faults = c.faults(phone_);
  faults.Fail(c.operation, "back end down");
  trace_.Clear();
  EXPECT_EQ(Refusal([&] { c.call(phone_); }), "back end down");
  // Taken before the other call runs, since that call goes through and may trace events of its
  // own.
  const std::vector<Json> refused = Events();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], (Json{{"type", "service_refused"},
                              {"service", faults.Service()},
                              {"operation", c.operation},
                              {"message", "back end down"}}));
  EXPECT_EQ(Refusal([&] { c.other(phone_); }), "") << "only the operation named fails";

  faults.Restore(c.operation);
  EXPECT_EQ(Refusal([&] { c.call(phone_); }), "");
  // Of the three calls made, only the first was refused. Restoring the operation does not set the
  // count back to zero.
  EXPECT_EQ(faults.Refusals(), 1);
}

TEST_P(ToldToFail, TheWholeServiceRefusesInItsOwnWordsUntilRestored) {
  const FailCase& c = GetParam();
  ServiceFaults& faults = c.faults(phone_);
  // No operation and no message: the fault covers the whole service, and the refusal uses the
  // default wording built in the next line from the service's name.
  faults.Fail({});
  const std::string expected = std::string(faults.Service()) + " is not available";
  EXPECT_EQ(Refusal([&] { c.call(phone_); }), expected);
  // For Firebase this call must still succeed while the service is down, so an empty text is
  // expected there.
  EXPECT_EQ(Refusal([&] { c.other(phone_); }), c.other_may_fail ? expected : "");
  // Without an argument it lifts the fault on the whole service, the counterpart of failing it
  // without naming an operation.
  faults.Restore();
  EXPECT_EQ(Refusal([&] { c.call(phone_); }), "");
  EXPECT_EQ(Refusal([&] { c.other(phone_); }), "");
}

// Each row needs two valid calls of different operations. If either were refused by the service's
// own checks, the expectations after restoring would fail.
INSTANTIATE_TEST_SUITE_P(
    EachService, ToldToFail,
    ::testing::Values(
        FailCase{"appmetrica", [](SimPlatform& p) -> ServiceFaults& { return p.AppMetrica().Faults(); },
                 [](SimPlatform& p) { p.AppMetrica().ReportEvent("GameData", R"({"a":"b"})"); }, "ReportEvent",
                 [](SimPlatform& p) { p.AppMetrica().ReportAdRevenue(Revenue(0.1, "USD")); }},
        FailCase{"gameanalytics", [](SimPlatform& p) -> ServiceFaults& { return p.GameAnalytics().Faults(); },
                 [](SimPlatform& p) { p.GameAnalytics().NewErrorEvent(device::GAErrorSeverity::Critical, "x"); },
                 "NewErrorEvent", [](SimPlatform& p) { p.GameAnalytics().NewDesignEvent("Game_Started"); }},
        FailCase{"firebase", [](SimPlatform& p) -> ServiceFaults& { return p.Firebase().Faults(); },
                 [](SimPlatform& p) { p.Firebase().LogEvent("tap", {}); }, "LogEvent",
                 // Firebase's one operation that may fail is LogEvent; its others go on.
                 [](SimPlatform& p) { p.Firebase().SetAnalyticsCollectionEnabled(true); }, false},
        FailCase{"adjust", [](SimPlatform& p) -> ServiceFaults& { return p.Adjust().Faults(); },
                 [](SimPlatform& p) {
                   // An empty list of options is a valid call, so the only refusal here is the one
                   // the test sets up.
                   p.Adjust().TrackThirdPartySharing({true, {}});
                 },
                 "TrackThirdPartySharing",
                 [](SimPlatform& p) {
                   p.Adjust().TrackEvent({"abc123", {}, "", {}, {}});
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsSims, ToldToFailComesBeforeTheServicesOwnChecks) {
  // GameAnalytics is deliberately not started, so two reasons to refuse apply at once. Getting
  // "quota" and not the message about initialising shows which one is checked first.
  phone_.GameAnalytics().Faults().Fail("NewDesignEvent", "quota");
  EXPECT_EQ(Refusal([&] { phone_.GameAnalytics().NewDesignEvent("Game_Started"); }), "quota");
}

// ---------------------------------------------------------------- names

TEST(AnalyticsNames, AreTheServicesOwnWords) {
  using namespace device;
  // Upper case, where the other ad types checked here are lower case; the same word is expected in
  // the "ad_type" field of the revenue event above. STREQ compares the characters, since == on two
  // C strings would compare their addresses.
  EXPECT_STREQ(AppMetricaAdTypeName(AppMetricaAdType::Mrec), "MREC");
  EXPECT_STREQ(AppMetricaAdTypeName(AppMetricaAdType::Native), "native");
  EXPECT_STREQ(AppMetricaAdTypeName(AppMetricaAdType::AppOpen), "app_open");
  EXPECT_STREQ(AppMetricaAdTypeName(AppMetricaAdType::Unknown), "unknown");
  EXPECT_STREQ(GAProgressionStatusName(GAProgressionStatus::Fail), "fail");
  // Names of two words are joined by an underscore, so FailedShow gives "failed_show" and
  // OfferWall gives "offer_wall".
  EXPECT_STREQ(GAAdActionName(GAAdAction::FailedShow), "failed_show");
  EXPECT_STREQ(GAAdActionName(GAAdAction::Loaded), "loaded");
  EXPECT_STREQ(GAAdTypeName(GAAdType::OfferWall), "offer_wall");
  EXPECT_STREQ(GAAdTypeName(GAAdType::Playable), "playable");
  EXPECT_STREQ(GAErrorSeverityName(GAErrorSeverity::Warning), "warning");
}

}  // namespace
}  // namespace sim
