// `armory report`: the counting per network, format and placement, the
// revenue of each side that recorded it, the publisher policy warnings, the
// terminal's table, and every bad argument and trace line as one line with
// exit 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/report/report_command.h"
#include "app/report/report_output.h"
#include "app/report/revenue_report.h"
#include "app/report/trace_reader.h"
#include "app_test_support.h"

namespace armory::test {
namespace {

using report::MakeTables;
using report::Report;
using report::ReportBuilder;
using report::ReportOptions;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// One trace line at game time t, in frame t·60 unless one is given (a
// relaunch starts the frames again).
std::string L(double t, std::string_view type, std::string_view fields = "", int64_t frame = -1) {
  // A negative frame means "work it out": t = 0.5 gives frame 30. Rounding keeps a product just
  // under a whole number from losing a frame.
  if (frame < 0) frame = std::llround(t * 60);
  char head[160];
  // The head stops inside the opening quote of the type's value, and the return below closes it.
  // The extra fields are pasted in as raw JSON, so a caller must quote and escape them itself. The
  // line carries no newline. The cast makes the argument match %lld where int64_t is another type.
  std::snprintf(head, sizeof head, "{\"frame\":%lld,\"t\":%.6f,\"game_t\":%.6f,\"type\":\"",
                static_cast<long long>(frame), t, t);
  return std::string(head) + std::string(type) + "\"" + (fields.empty() ? "" : "," + std::string(fields)) + "}";
}
// For the events that carry only a network and a format, such as ad_load, ad_shown or ad_closed. A
// test gives the frame only when it has to differ from t·60.
std::string Net(double t, std::string_view type, std::string_view network, std::string_view format,
                int64_t frame = -1) {
  return L(t, type, "\"network\":\"" + std::string(network) + "\",\"format\":\"" + std::string(format) + "\"", frame);
}
// An empty network or advert leaves its field out altogether, as for a request refused before it
// reached a network. The placement is always written, even when empty, which the tables show as
// '-'. The advert field is for a splash request, whose own format does not say which kind of
// advert it became.
std::string Req(double t, std::string_view format, std::string_view placement, std::string_view outcome,
                std::string_view network = "", std::string_view advert = "", int64_t frame = -1) {
  std::string f = "\"format\":\"" + std::string(format) + "\",\"placement\":\"" + std::string(placement) +
                  "\",\"outcome\":\"" + std::string(outcome) + "\"";
  if (!network.empty()) f += ",\"network\":\"" + std::string(network) + "\"";
  if (!advert.empty()) f += ",\"advert\":\"" + std::string(advert) + "\"";
  return L(t, "ad_request", f, frame);
}
// The value is text so that it stands in the trace exactly as the test spells it. Its unit depends
// on the network: "3000" from admob and "0.003" from max are the same 0.003 USD.
std::string Paid(double t, std::string_view network, std::string_view format, std::string_view value,
                 std::string_view currency = "USD") {
  return L(t, "ad_paid", "\"network\":\"" + std::string(network) + "\",\"format\":\"" + std::string(format) +
                             "\",\"value\":" + std::string(value) + ",\"currency\":\"" + std::string(currency) +
                             "\",\"precision\":\"exact\"");
}
// Unlike Adjust below, this writes the comma before the fields unconditionally, so they must not
// be empty.
std::string AppMetrica(double t, std::string_view revenue, std::string_view fields) {
  return L(t, "appmetrica_revenue", "\"revenue\":" + std::string(revenue) + ",\"currency\":\"USD\"," + std::string(fields));
}
// The source tells which network's SDK the report came through: the cases use admob_sdk and
// applovin_max_sdk. With no fields no comma is written, so the line stays valid JSON.
std::string Adjust(double t, std::string_view source, std::string_view revenue, std::string_view fields = "") {
  return L(t, "adjust_revenue", "\"source\":\"" + std::string(source) + "\",\"revenue\":" + std::string(revenue) +
                                    ",\"currency\":\"USD\"" + (fields.empty() ? "" : "," + std::string(fields)));
}
// A log line with the values the app fetched, from which the report takes AD_TIME. "StartAdTime :
// -1" stands before "AdTime" and ends in the same word, so the reader has to tell them apart: with
// ad_time "30" a case below expects 30 s, not -1.
std::string RemoteValues(double t, std::string_view ad_time) {
  return L(t, "log",
           "\"text\":\"FirebaseTag : Reviewbool : False : ShowVerbose : False : StartAdTime : -1 : AdTime : " +
               std::string(ad_time) + " : DirectInGame : False\"");
}

// Every line gets its newline, the last one included, so the result is a whole trace file.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// Feeds the lines to the reader and the builder directly, without a file or the command, so the
// count, revenue and policy cases test the counting alone. A trace that is turned down fails the
// test through EXPECT, and the lines after it are still read.
Report Build(const std::vector<std::string>& lines, ReportOptions options = {}) {
  ReportBuilder builder("t.jsonl", options);
  // The same event is filled for each line, so these tests count on ParseTraceEvent leaving
  // nothing of the previous line in it.
  report::TraceEvent event;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string problem = report::ParseTraceEvent(lines[i], event);
    if (problem.empty()) problem = builder.Add(event, i + 1);
    EXPECT_EQ(problem, "") << "line " << i + 1 << ": " << lines[i];
  }
  // Comes after the last Add, since the totals and warnings depend on the whole trace.
  return builder.Finish();
}

// A table's rows as a person reads them, cells joined by '|', the total
// line last.
std::vector<std::string> Rows(const report::Table& t) {
  std::vector<std::string> rows;
  auto join = [](const std::vector<std::string>& cells) {
    std::string s;
    // The bar goes before every cell but the first, so empty cells show as bars side by side: a
    // total with no format and no placement reads "total|||1".
    for (size_t i = 0; i < cells.size(); ++i) s += (i ? "|" : "") + cells[i];
    return s;
  };
  for (const auto& row : t.rows) rows.push_back(join(row));
  // A table without a total line adds nothing here. The warnings table can therefore come out as
  // an empty list, which is what a case without warnings expects.
  if (!t.total.empty()) rows.push_back(join(t.total));
  return rows;
}

// Positions in the list that MakeTables returns. A table added or moved there has to be matched
// here, or the tests compare the wrong table.
enum TableIndex { kAdverts = 0, kRefused = 1, kWarnings = 2, kSides = 3 };

// at() throws when the table is not there, which gtest reports as a failed test, where [] would
// read past the end.
std::vector<std::string> Rows(const Report& r, TableIndex which) { return Rows(MakeTables(r).tables.at(which)); }

// ---- counting

struct CountCase {
  // Becomes part of the test's name through the lambda at the end of the instantiation, so it may
  // hold only letters, digits and underscores and must differ from the others in the suite.
  const char* name;
  std::vector<std::string> trace;
  // Cells: network, format, placement, requests, loads, fills, shows, rewards, impressions,
  // revenue. A '-' is a missing placement or no revenue.
  std::vector<std::string> adverts;  // the adverts table, its total last
  // Cells: rule, format, placement, network, count. The network is '-' when the request never
  // reached one.
  std::vector<std::string> refused;  // the refused requests, their total last
};
// gtest finds this by the argument's type and prints the case's name in its messages; without it a
// failure would dump the struct's bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class ReportCounts : public ::testing::TestWithParam<CountCase> {};

// Both tables come from one trace, so a request that ends up in the wrong one, or in both when it
// should not, fails the case.
TEST_P(ReportCounts, PerNetworkFormatAndPlacement) {
  const Report r = Build(GetParam().trace);
  // The order of the rows is checked as well as their cells, with the total last.
  EXPECT_THAT(Rows(r, kAdverts), ElementsAreArray(GetParam().adverts));
  EXPECT_THAT(Rows(r, kRefused), ElementsAreArray(GetParam().refused));
}

// The refused table keeps its total line even when nothing was refused.
const std::string kNoneRefused = "total||||0";

// Loads and fills go to the '-' row even after a request: both pairs of the first case do, giving
// 2 and 2. Micros become 1234567 / 1,000,000 = 1.234567 EUR, and amounts in two currencies stand
// side by side, never added. Of the five refused requests only the failed one also counts as a
// request in the adverts table, because it had been handed to max. After the relaunch, where the
// frame drops from 420 to 30, a show no longer takes the placement of the earlier request.
INSTANTIATE_TEST_SUITE_P(
    Traces, ReportCounts,
    ::testing::Values(
        CountCase{"LoadsAndFillsHaveNoPlacementWhatFollowsARequestHasItsPlacement",
                  {Net(1, "ad_load", "max", "rewarded"), Net(1.3, "ad_loaded", "max", "rewarded"),
                   Req(5, "rewarded", "Unlock", "shown", "max"), Net(5, "ad_show", "max", "rewarded"),
                   Net(5, "ad_shown", "max", "rewarded"), Paid(5, "max", "rewarded", "0.002"),
                   Net(10, "ad_reward", "max", "rewarded"), Net(11, "ad_closed", "max", "rewarded"),
                   Net(11, "ad_load", "max", "rewarded"), Net(11.3, "ad_loaded", "max", "rewarded")},
                  {"max|rewarded|-|0|2|2|0|0|0|-", "max|rewarded|Unlock|1|0|0|1|1|1|0.002000 USD",
                   "total|||1|2|2|1|1|1|0.002000 USD"},
                  {kNoneRefused}},
        CountCase{"AdMobPaysInMicrosOfItsOwnCurrencyEachRequestMovesThePlacement",
                  {Req(2, "interstitial", "Home", "shown", "admob"), Net(2, "ad_shown", "admob", "interstitial"),
                   Paid(2, "admob", "interstitial", "1234567", "EUR"), Net(4, "ad_closed", "admob", "interstitial"),
                   Req(30, "interstitial", "Reload", "shown", "admob"), Net(30, "ad_shown", "admob", "interstitial"),
                   Paid(30, "admob", "interstitial", "500000"), Net(32, "ad_closed", "admob", "interstitial")},
                  {"admob|interstitial|Home|1|0|0|1|0|1|1.234567 EUR",
                   "admob|interstitial|Reload|1|0|0|1|0|1|0.500000 USD",
                   "total|||2|0|0|2|0|2|1.234567 EUR + 0.500000 USD"},
                  {kNoneRefused}},
        CountCase{"TheStartUpAdvertCountsAsTheAdvertItWentToBannersHaveNoPlacement",
                  {Req(7, "splash", "", "shown", "admob", "interstitial"), Net(7, "ad_shown", "admob", "interstitial"),
                   Paid(7, "admob", "interstitial", "2000"), Net(9, "ad_closed", "admob", "interstitial"),
                   Paid(10, "max", "banner", "0.001"), Paid(12, "max", "banner", "0.001")},
                  {"admob|interstitial|-|1|0|0|1|0|1|0.002000 USD", "max|banner|-|0|0|0|0|0|2|0.002000 USD",
                   "total|||1|0|0|1|0|3|0.004000 USD"},
                  {kNoneRefused}},
        CountCase{"EveryOutcomeButShownIsRefusedByItsRuleAFailedOneWasHandedToItsNetwork",
                  {Req(1, "interstitial", "Home", "countdown"), Req(2, "interstitial", "Home", "countdown"),
                   Req(3, "rewarded", "Unlock", "removed"), Req(4, "interstitial", "Home", "failed", "max"),
                   Req(5, "splash", "", "first launch")},
                  {"max|interstitial|Home|1|0|0|0|0|0|-", "total|||1|0|0|0|0|0|-"},
                  {"countdown|interstitial|Home|-|2", "failed|interstitial|Home|max|1", "first launch|splash|-|-|1",
                   "removed|rewarded|Unlock|-|1", "total||||5"}},
        CountCase{"ARelaunchedAppsShowsOweNothingToTheOldAppsRequests",
                  {Req(5, "interstitial", "Home", "shown", "max"), Net(5, "ad_shown", "max", "interstitial"),
                   Net(7, "ad_closed", "max", "interstitial"), Net(0.5, "ad_shown", "max", "interstitial", 30)},
                  {"max|interstitial|-|0|0|0|1|0|0|-", "max|interstitial|Home|1|0|0|1|0|0|-",
                   "total|||1|0|0|2|0|0|-"},
                  {kNoneRefused}}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// ---- revenue: the services' reports when the trace has them

struct SideCase {
  // Part of the test's name, under the same limits as in CountCase.
  const char* name;
  std::vector<std::string> trace;
  std::string summary;               // the summary's line about revenue
  std::vector<std::string> adverts;  // with the side's impressions and revenue
  // Cells: side, impressions, revenue, reports the service refused ('-' for the networks), and
  // "yes" on the one side whose figures fill the adverts table.
  std::vector<std::string> sides;
};
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class ReportRevenueSides : public ::testing::TestWithParam<SideCase> {};

// Checks that the summary, the adverts table and the table of sides agree on which side was used.
// Requests and shows are counted from the trace whichever side it is; only the impressions and the
// revenue change with it.
TEST_P(ReportRevenueSides, ReadFromTheServicesWhenTheyReported) {
  const Report r = Build(GetParam().trace);
  // The second line of the summary is the one that names the side, so a line put in before it
  // would break each of these cases.
  EXPECT_EQ(MakeTables(r).summary.at(1), GetParam().summary);
  EXPECT_THAT(Rows(r, kAdverts), ElementsAreArray(GetParam().adverts));
  EXPECT_THAT(Rows(r, kSides), ElementsAreArray(GetParam().sides));
}

// In the AppMetrica case the networks paid 1.234567 + 0.002 + 0.001 = 1.237567 USD. The report for
// the 0.002 video was refused, so AppMetrica's side has two impressions and 1.235567 USD, and the
// video's row keeps its show but no revenue. The interstitial's report says "home", yet it lands
// in the "Home" row of the impression it matches. When both services reported, as in the last
// case, AppMetrica's figures are used, and Adjust's row for "Unlock" stands there with zeros.
INSTANTIATE_TEST_SUITE_P(
    Traces, ReportRevenueSides,
    ::testing::Values(
        SideCase{"TheNetworksWhenNoServiceReported",
                 {Req(2, "rewarded", "Unlock", "shown", "max"), Net(2, "ad_shown", "max", "rewarded"),
                  Paid(2, "max", "rewarded", "0.003")},
                 "Impressions and revenue: what the networks paid (ad_paid); the trace has no revenue events of "
                 "AppMetrica or Adjust.",
                 {"max|rewarded|Unlock|1|0|0|1|0|1|0.003000 USD", "total|||1|0|0|1|0|1|0.003000 USD"},
                 {"the networks (ad_paid)|1|0.003000 USD|-|yes", "AppMetrica (appmetrica_revenue)|0|-|0|",
                  "Adjust (adjust_revenue)|0|-|0|"}},
        // AppMetrica turned the rewarded video's report down: the banner's
        // report skips it, and the video earns nothing.
        SideCase{"AppMetricaEachReportAtThePlacementOfTheImpressionItMatches",
                 {Req(2, "interstitial", "Home", "shown", "admob"), Net(2, "ad_shown", "admob", "interstitial"),
                  Paid(2, "admob", "interstitial", "1234567"),
                  AppMetrica(2, "1.2345670461654663",
                             R"("ad_type":"interstitial","ad_network":"Admob_Native","ad_unit_id":"u1","ad_placement_name":"home")"),
                  Req(5, "rewarded", "Unlock", "shown", "max"), Net(5, "ad_shown", "max", "rewarded"),
                  Paid(5, "max", "rewarded", "0.002"),
                  L(5, "service_refused",
                    R"("service":"AppMetrica","operation":"ReportAdRevenue","message":"AppMetrica is not available")"),
                  Paid(6, "max", "banner", "0.001"),
                  AppMetrica(6, "0.001", R"("ad_type":"banner","ad_network":"AppLovin","ad_unit_id":"u3")")},
                 "Impressions and revenue: what AppMetrica received (appmetrica_revenue); the other sides are in the "
                 "last table.",
                 {"admob|interstitial|Home|1|0|0|1|0|1|1.234567 USD", "max|banner|-|0|0|0|0|0|1|0.001000 USD",
                  "max|rewarded|Unlock|1|0|0|1|0|0|-", "total|||2|0|0|2|0|2|1.235567 USD"},
                 {"the networks (ad_paid)|3|1.237567 USD|-|", "AppMetrica (appmetrica_revenue)|2|1.235567 USD|1|yes",
                  "Adjust (adjust_revenue)|0|-|0|"}},
        SideCase{"AdjustAdMobsReportsMatchByAmountMaxsUnitNamesTheFormat",
                 {Req(2, "rewarded", "Unlock", "shown", "admob"), Net(2, "ad_shown", "admob", "rewarded"),
                  Paid(2, "admob", "rewarded", "3000"), Adjust(2, "admob_sdk", "0.003"),
                  Paid(3, "max", "square_banner", "0.001"),
                  Adjust(3, "applovin_max_sdk", "0.001", R"("network":"AppLovin","unit":"SqaureBanner_u9")")},
                 "Impressions and revenue: what Adjust received (adjust_revenue); the other sides are in the last "
                 "table.",
                 {"admob|rewarded|Unlock|1|0|0|1|0|1|0.003000 USD", "max|square_banner|-|0|0|0|0|0|1|0.001000 USD",
                  "total|||1|0|0|1|0|2|0.004000 USD"},
                 {"the networks (ad_paid)|2|0.004000 USD|-|", "AppMetrica (appmetrica_revenue)|0|-|0|",
                  "Adjust (adjust_revenue)|2|0.004000 USD|0|yes"}},
        // AppMetrica's placement is lower-cased; Adjust's is as the game
        // named it: the two rows show that they differ.
        SideCase{"AReportWithNoPaidImpressionBeforeItIsCountedAsItsOwnFieldsSay",
                 {AppMetrica(1, "0.004", R"("ad_type":"rewarded","ad_network":"AppLovin","ad_placement_name":"unlock")"),
                  Adjust(1, "applovin_max_sdk", "0.004", R"("unit":"Rewarded_u2","placement":"Unlock")")},
                 "Impressions and revenue: what AppMetrica received (appmetrica_revenue); the other sides are in the "
                 "last table.",
                 {"max|rewarded|Unlock|0|0|0|0|0|0|-", "max|rewarded|unlock|0|0|0|0|0|1|0.004000 USD",
                  "total|||0|0|0|0|0|1|0.004000 USD"},
                 {"the networks (ad_paid)|0|-|-|", "AppMetrica (appmetrica_revenue)|1|0.004000 USD|0|yes",
                  "Adjust (adjust_revenue)|1|0.004000 USD|0|"}}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// ---- publisher policy warnings

struct PolicyCase {
  // Part of the test's name, under the same limits as in CountCase.
  const char* name;
  std::vector<std::string> trace;
  // The value of --ad-time. Without one the report uses the AD_TIME the trace logged, or else the
  // app's default.
  std::optional<double> ad_time;
  std::vector<std::string> warnings;  // game_t|line|rule|what
};
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

class ReportPolicies : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(ReportPolicies, WarnWithGameTimeAndLine) {
  // The option goes straight into ReportOptions, so how --ad-time is read from the command line is
  // not part of these cases.
  const Report r = Build(GetParam().trace, ReportOptions{GetParam().ad_time});
  // The list must match in full: a warning too many fails just as a missing one does, and an empty
  // list means the trace breaks no rule.
  EXPECT_THAT(Rows(r, kWarnings), ElementsAreArray(GetParam().warnings));
}

// Spacing runs from one show to the next, not from the close: shows at 2 s and 12 s are 10 s apart
// and warn under the default 20 s, while 12 s to 40 s is 28 s and passes. A logged AD_TIME of 30 s
// makes a gap of 25 s warn; the option of 10 s lets 12 s pass although the trace says 30. Over a
// relaunch the two stretches add up: 30 s to 35 s, then 3 s in the new run, gives 8 s. Starting an
// advert counts as advert over advert only until the first one's ad_closed.
INSTANTIATE_TEST_SUITE_P(
    Traces, ReportPolicies,
    ::testing::Values(
        PolicyCase{"InterstitialsCloserThanTheDefaultAdTime",
                   {Net(2, "ad_shown", "admob", "interstitial"), Net(4, "ad_closed", "admob", "interstitial"),
                    Net(12, "ad_shown", "max", "interstitial"), Net(14, "ad_closed", "max", "interstitial"),
                    Net(40, "ad_shown", "max", "interstitial")},
                   std::nullopt,
                   {"12.000|3|interstitial spacing|interstitial of max shown 10 s after the one of admob at game 2 s "
                    "(line 1); AD_TIME 20 s, the app's default"}},
        PolicyCase{"TheAdTimeTheAppLoggedWithItsRemoteValues",
                   {RemoteValues(1, "30"), Net(5, "ad_shown", "admob", "interstitial"),
                    Net(7, "ad_closed", "admob", "interstitial"), Net(30, "ad_shown", "admob", "interstitial")},
                   std::nullopt,
                   {"30.000|4|interstitial spacing|interstitial of admob shown 25 s after the one of admob at game 5 s "
                    "(line 2); AD_TIME 30 s, as the app logged its remote values at game 1 s (line 1)"}},
        PolicyCase{"TheAdTimeOptionOverridesTheTrace",
                   {RemoteValues(1, "30"), Net(5, "ad_shown", "admob", "interstitial"),
                    Net(7, "ad_closed", "admob", "interstitial"), Net(17, "ad_shown", "max", "interstitial")},
                   10.0,
                   {}},
        PolicyCase{"SpacingCountsOnAcrossARelaunch",
                   {Net(30, "ad_shown", "admob", "interstitial", 1800), Net(32, "ad_closed", "admob", "interstitial", 1920),
                    L(35, "step", R"("line":9,"text":"relaunch")", 2100),
                    Net(3, "ad_shown", "max", "interstitial", 180)},
                   std::nullopt,
                   {"3.000|4|interstitial spacing|interstitial of max shown 8 s after the one of admob at game 30 s "
                    "(line 1); AD_TIME 20 s, the app's default"}},
        PolicyCase{"AFullScreenAdvertStartedOverAnother",
                   {Net(2, "ad_show", "admob", "interstitial"), Net(2, "ad_shown", "admob", "interstitial"),
                    Net(3, "ad_show", "max", "rewarded"), Net(4, "ad_closed", "admob", "interstitial"),
                    Net(5, "ad_show", "max", "rewarded"), Net(5, "ad_shown", "max", "rewarded")},
                   std::nullopt,
                   {"3.000|3|advert over advert|rewarded of max started while the interstitial of admob is on screen "
                    "(shown at game 2 s, line 2)"}},
        PolicyCase{"ARewardGrantedTwiceForOneVideo",
                   {Net(5, "ad_shown", "max", "rewarded"), Net(10, "ad_reward", "max", "rewarded"),
                    L(10.5, "reward_granted", R"("text":"Unlock")"), L(10.5, "reward_granted", R"("text":"Unlock")"),
                    Net(11, "ad_closed", "max", "rewarded")},
                   std::nullopt,
                   {"10.500|4|double reward|the 2nd reward_granted (\"Unlock\") for the rewarded of max shown at "
                    "game 5 s (line 1); the first at game 10.5 s (line 3)"}},
        PolicyCase{"TheNetworkReportingTheRewardTwice",
                   {Net(5, "ad_shown", "admob", "rewarded_interstitial"),
                    Net(10, "ad_reward", "admob", "rewarded_interstitial"),
                    Net(10.2, "ad_reward", "admob", "rewarded_interstitial")},
                   std::nullopt,
                   {"10.200|3|double reward|the 2nd ad_reward from admob for the rewarded_interstitial of admob shown "
                    "at game 5 s (line 1); the first at game 10 s (line 2)"}},
        // The game's reward comes half a second after the network's, when
        // the advert may have closed: it is still that video's.
        PolicyCase{"OneRewardAVideoAfterItClosesTooIsNoWarning",
                   {Net(5, "ad_shown", "max", "rewarded"), Net(10, "ad_reward", "max", "rewarded"),
                    Net(10.2, "ad_closed", "max", "rewarded"), L(10.5, "reward_granted", R"("text":"Unlock")"),
                    Net(20, "ad_shown", "admob", "rewarded"), Net(25, "ad_reward", "admob", "rewarded"),
                    Net(26, "ad_closed", "admob", "rewarded"), L(26.5, "reward_granted", R"("text":"Skin")")},
                   std::nullopt,
                   {}}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

// ---- the terminal's table

TEST(ReportText, ColumnsLineUpByCharacterAndEachTableHasOneTotalLine) {
  // A placement of two-byte letters and one with a control byte.
  const Report r = Build({Req(1, "interstitial", "Café", "shown", "max"), Net(1, "ad_shown", "max", "interstitial"),
                          Paid(1, "max", "interstitial", "0.01"), Req(2, "interstitial", "Tab\\u0009X", "countdown"),
                          Req(3, "interstitial", "Home", "countdown")});
  // The doubled backslash leaves the escape for the JSON reader, so the placement in the report
  // holds a real tab. The text must spell it out, since a raw tab would push the columns out of
  // line.
  const std::string text = report::ReportText(r);
  EXPECT_THAT(text, HasSubstr("Tab\\x09X"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("\t")));
  // Each table: from its title to the blank line after it.
  for (const std::string title : {"Adverts by network, format and placement", "Refused requests by rule"}) {
    // The newline makes sure the match is the title line itself and not the same words inside
    // another line.
    const size_t at = text.find(title + "\n");
    ASSERT_NE(at, std::string::npos) << title;
    // A blank line ends a table. For a last table without one, end is npos and substr simply takes
    // the rest of the text.
    const size_t end = text.find("\n\n", at);
    const std::vector<std::string> lines = Lines(text.substr(at, end - at));
    // The title, the header, a rule, the rows, a rule, the total.
    ASSERT_GE(lines.size(), 6u) << title;
    // Counts characters and not bytes, because padding by bytes would put the row with "Café" one
    // column short.
    auto width = [](const std::string& s) {
      size_t n = 0;
      // In UTF-8 each byte after a character's first has the form 10xxxxxx and is not counted:
      // "Café" is 5 bytes but counts as 4.
      for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      return n;
    };
    // The last column is numeric in both, so every line ends in it.
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(width(lines[i]), width(lines[1])) << lines[i];
    // Counted over the whole table, so a second total line among the rows fails even though the
    // last line is right.
    int totals = 0;
    for (const std::string& line : lines) totals += line.starts_with("total ");
    EXPECT_EQ(totals, 1) << title;
    EXPECT_TRUE(lines.back().starts_with("total ")) << title;
  }
}

// ---- bad input

struct BadCase {
  // Part of the test's name, under the same limits as in CountCase.
  const char* name;
  std::vector<std::string> args;  // "{dir}" is the scratch folder
  std::string trace;              // written to {dir}/t.jsonl
  std::string error;              // the one line on stderr, "{dir}" as above
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// What a caller of the command sees: its exit code and both streams. The code starts at -1, which
// the command is not expected to return, so a result never filled in cannot pass for a success.
struct CommandResult {
  int code = -1;
  std::string out, err;
};

// Runs the command inside the test process, which is quick enough for a case per mistake. The
// built program is checked apart, in ReportBinary.
CommandResult RunReport(const std::vector<std::string>& args) {
  // The views lead into args, which the caller keeps alive for the whole call.
  std::vector<std::string_view> views(args.begin(), args.end());
  const report::ParsedReport parsed = report::ParseReportArgs(views);
  CommandResult result;
  // Parsing only returns its message; printing it with a newline and ending with 2 is up to the
  // caller. This does the same here, so that argument mistakes and trace mistakes are compared
  // alike. The return also matters because parsed.args is read below only when there was no error.
  if (!parsed.error.empty()) {
    result.code = 2;
    result.err = parsed.error + "\n";
    return result;
  }
  std::ostringstream out, err;
  result.code = report::RunReportCommand(*parsed.args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// Puts the scratch folder's path, which differs from run to run, into arguments and expected
// messages alike.
std::string WithDir(std::string text, const std::string& dir) {
  // Replaces every marker, 5 being the length of "{dir}". The search starts over each time, so it
  // ends only because the folder's path does not itself contain the marker.
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

class ReportBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(ReportBadInput, IsOneLineSayingWhatWasExpectedExit2AndLosesNothing) {
  ScratchDir dir;
  const std::string d = dir.Path().string();
  // Written for every case, also for those that fail before any trace is opened, so that the file
  // count at the end is the same for all.
  WriteText(dir / "t.jsonl", GetParam().trace);
  // A page from an earlier report, which a failed one must leave alone.
  WriteText(dir / "r.html", "the earlier page");
  // A folder where a trace is expected: opening one can succeed on Linux and only reading it
  // fails, so it needs a case of its own.
  fs::create_directory(dir / "folder");
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) args.push_back(WithDir(a, d));
  const CommandResult run = RunReport(args);
  EXPECT_EQ(run.code, 2);
  // The whole of stderr is compared, so a second line or a missing newline fails.
  EXPECT_EQ(run.err, WithDir(GetParam().error, d) + "\n");
  // Nothing may be printed before the last line of the trace has been accepted, even when the
  // lines before the bad one were good.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadText(dir / "r.html"), "the earlier page");
  // This matters most when --html names the trace itself: the command has to notice before it
  // opens the page for writing, which would empty the trace.
  EXPECT_EQ(ReadText(dir / "t.jsonl"), GetParam().trace);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
  // The three are t.jsonl, r.html and the folder.
  EXPECT_EQ(files, 3u) << "a page or a half-written one was left behind";
}

const std::string kGood = L(1, "step", R"("line":1,"text":"launch")");
// The common end of the messages about a line that is no usable event. Messages about a known
// event with a wrong field end in that event's own fields instead.
const std::string kLineExpected = "; expected one JSON event a line, as armory --trace FILE writes them";
// Has to match the program's own usage text character for character: the argument cases and the
// help of the built binary are both compared with it.
const std::string kUsage = "armory report TRACE.jsonl [--html FILE] [--ad-time S]";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportBadInput,
    ::testing::Values(
        BadCase{"NotJson", {"{dir}/t.jsonl"}, kGood + "\nhello\n",
                "{dir}/t.jsonl:2: not JSON: expected a JSON object '{' at column 1" + kLineExpected},
        BadCase{"ALineCutShort", {"{dir}/t.jsonl", "--html", "{dir}/r.html"},
                kGood + "\n" + R"({"frame":1,"t":0.1,"game_t":0.1,"type":"ad_lo)",
                "{dir}/t.jsonl:2: not JSON: a string without its closing '\"', the line ends first" + kLineExpected},
        BadCase{"TextAfterTheObject", {"{dir}/t.jsonl"}, kGood + "}\n",
                "{dir}/t.jsonl:1: not JSON: text after the object at column 83" + kLineExpected},
        BadCase{"ALineWithoutType", {"{dir}/t.jsonl"}, R"({"frame":1,"t":0.1,"game_t":0.1,"network":"max"})",
                "{dir}/t.jsonl:1: an event without \"type\"" + kLineExpected},
        BadCase{"AFrameThatIsNoFrameNumber", {"{dir}/t.jsonl"},
                R"({"frame":1e30,"t":0.1,"game_t":0.1,"type":"step"})",
                "{dir}/t.jsonl:1: \"frame\" is 1e30, not a frame number" + kLineExpected},
        BadCase{"AFieldTheReportReadsOfTheWrongKind", {"{dir}/t.jsonl", "--html", "{dir}/r.html"},
                kGood + "\n" + L(2, "ad_paid", R"("network":"max","format":"banner","value":"0.1","currency":"USD")"),
                "{dir}/t.jsonl:2: ad_paid's \"value\" is \"0.1\", not a number; expected ad_paid {network, format, "
                "value, currency, ...}, value in micros for AdMob, in dollars for MAX"},
        BadCase{"AnAdvertEventWithoutItsFormat", {"{dir}/t.jsonl"},
                kGood + "\n" + L(2, "ad_shown", R"("network":"max")"),
                "{dir}/t.jsonl:2: ad_shown without \"format\"; expected ad_shown {network, format, ...}"},
        BadCase{"AMissingFile", {"{dir}/none.jsonl"}, kGood,
                "armory: report: cannot read the trace {dir}/none.jsonl (No such file or directory); expected a "
                "trace that armory --trace FILE wrote"},
        BadCase{"AFolder", {"{dir}/folder"}, kGood,
                "armory: report: cannot read the trace {dir}/folder (Is a directory); expected a trace that armory "
                "--trace FILE wrote"},
        BadCase{"AnEmptyFile", {"{dir}/t.jsonl"}, "", "{dir}/t.jsonl: the file is empty" + kLineExpected},
        BadCase{"AnUnknownOption", {"{dir}/t.jsonl", "--csv"}, kGood,
                "armory: report: unknown option '--csv'; expected " + kUsage},
        BadCase{"NoTrace", {"--html", "{dir}/r.html"}, kGood,
                "armory: report: no TRACE.jsonl given; expected " + kUsage + ", such as armory report out.jsonl"},
        BadCase{"TwoTraces", {"{dir}/t.jsonl", "b.jsonl"}, kGood,
                "armory: report: a second trace 'b.jsonl'; expected " + kUsage + " with one trace"},
        BadCase{"AnAdTimeThatIsNotSeconds", {"{dir}/t.jsonl", "--ad-time=soon"}, kGood,
                "armory: report: --ad-time 'soon' is not a number of seconds; expected --ad-time S with S 0 or more, "
                "such as --ad-time 20"},
        BadCase{"HtmlWithoutItsFile", {"{dir}/t.jsonl", "--html"}, kGood,
                "armory: report: --html without its FILE; expected --html FILE"},
        BadCase{"HtmlTwice", {"{dir}/t.jsonl", "--html", "a.html", "--html=b.html"}, kGood,
                "armory: report: --html given twice; expected --html FILE once"},
        BadCase{"HtmlInAFolderThatIsNot", {"{dir}/t.jsonl", "--html", "{dir}/no/r.html"}, kGood,
                "armory: report: --html {dir}/no/r.html: the folder {dir}/no does not exist; expected a path in an "
                "existing folder"},
        // /proc takes no new files, even from root.
        BadCase{"APageThatCannotBeWritten", {"{dir}/t.jsonl", "--html", "/proc/report.html"}, kGood,
                "armory: report: cannot write the page /proc/report.html (No such file or directory); expected a "
                "file that can be created"},
        BadCase{"HtmlOverTheTraceItself", {"{dir}/t.jsonl", "--html", "{dir}/t.jsonl"}, kGood,
                "armory: report: --html {dir}/t.jsonl is the trace itself; expected another file for the page, "
                "such as --html report.html"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// ---- the built binary

TEST(ReportBinary, IsTheFirstArgumentAndSaysSoInItsHelp) {
  ScratchDir dir;
  // One request, its show and its payment are enough for one row in the adverts table.
  WriteText(dir / "t.jsonl", Joined({Req(1, "interstitial", "Home", "shown", "max"),
                                     Net(1, "ad_shown", "max", "interstitial"), Paid(1, "max", "interstitial", "0.01")}));
  // The trace's name is relative, so it is found only because the program runs in the scratch
  // folder.
  const RunResult ok = RunBinary({"report", "t.jsonl"}, dir.Path());
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  // Here "max" is padded to 7 characters and two blanks part the columns, so six blanks follow it.
  EXPECT_THAT(ok.out, HasSubstr("max      interstitial  Home"));

  const RunResult bad = RunBinary({"report", "t.jsonl", "--csv"}, dir.Path());
  EXPECT_EQ(bad.code, 2);
  // The same text as the AnUnknownOption case, this time printed by the program itself, which
  // shows that RunReport above handles a parse error the way the program does.
  EXPECT_EQ(bad.err, "armory: report: unknown option '--csv'; expected " + kUsage + "\n");

  const RunResult help = RunBinary({"report", "--help"}, dir.Path());
  EXPECT_EQ(help.code, 0);
  // The newline is part of the check: the usage must be the whole first line.
  EXPECT_THAT(help.out, ::testing::StartsWith("usage: " + kUsage + "\n"));
  // The program's general help has to name the command too.
  EXPECT_THAT(RunBinary({"--help"}, dir.Path()).out, HasSubstr(kUsage));

  // "report" after another option is turned down with a message of its own and exit 2, so a
  // misplaced word does not start an ordinary run.
  const RunResult misplaced = RunBinary({"--headless", "report", "t.jsonl"}, dir.Path());
  EXPECT_EQ(misplaced.code, 2);
  EXPECT_EQ(misplaced.err, "armory: report must be the first argument; expected " + kUsage + "\n");
}

// ---- a whole session

// The adverts of a scenario that shows every kind on both networks: the
// report's totals are what the trace's own events add up to.
TEST(ReportScenario, TotalsAreTheSumOfTheSimulatedPaidValues) {
  // A real run of the app's scenario, where the cases above use traces written by hand. Its trace
  // therefore holds whatever events and fields the program writes.
  const RunResult run = RunText(ReadText(SourcePath("tests/scenarios/adverts_on_screen.scn")));
  ASSERT_EQ(run.code, 0) << run.err;
  // Added up here from the raw events, without any of the report's code, so that a mistake in its
  // counting cannot hide on both sides.
  int64_t paid = 0, shown = 0, requests = 0, fills = 0;
  double dollars = 0;
  std::set<std::string> networks;
  for (const Json& e : run.Events()) {
    const std::string type = e["type"];
    if (type == "ad_paid") {
      ++paid;
      networks.insert(e["network"].get<std::string>());
      // AdMob's values are in micros and MAX's in dollars: 1500 from admob adds 0.0015.
      dollars += e["network"] == "admob" ? e["value"].get<double>() / 1e6 : e["value"].get<double>();
      // The sum is only meaningful in one currency, and a second one would also add words to the
      // total line split below.
      EXPECT_EQ(e["currency"], "USD");
    }
    shown += type == "ad_shown";
    fills += type == "ad_loaded";
    requests += type == "ad_request";
  }
  // With only one network in the trace, one of the two units would go untested and the totals
  // could still agree.
  ASSERT_EQ(networks, (std::set<std::string>{"admob", "max"}));
  ScratchDir dir;
  WriteText(dir / "t.jsonl", run.json);
  const CommandResult report = RunReport({(dir / "t.jsonl").string()});
  ASSERT_EQ(report.code, 0) << report.err;
  char money[64];
  // Six decimals, as the report prints its money, so that the two can be compared as text.
  std::snprintf(money, sizeof money, "%.6f USD", dollars);
  std::string total;
  // Takes the first total line, which is that of the adverts table; the refused requests' total
  // comes later.
  for (const std::string& line : Lines(report.out))
    if (line.starts_with("total ") && total.empty()) total = line;
  // Splitting at any blank turns the amount and its currency into two words, so seven counts and
  // sums plus "total" make nine.
  std::istringstream cells(total);
  std::string word;
  std::vector<std::string> words;
  while (cells >> word) words.push_back(word);
  // total requests loads fills shows rewards impressions revenue currency
  ASSERT_EQ(words.size(), 9u) << total;
  // The empty format and placement cells vanish in the split, so the words follow the order listed
  // above: index 3 is fills, 4 shows and 6 impressions.
  EXPECT_EQ(words[3], std::to_string(fills));
  EXPECT_EQ(words[4], std::to_string(shown));
  EXPECT_EQ(words[6], std::to_string(paid));
  // Joins the two halves of the amount again before comparing.
  EXPECT_EQ(words[7] + " " + words[8], money);
  // Compared with the summary and not with words[1], because the table's total leaves out requests
  // refused before they reached a network, while this count has every ad_request.
  EXPECT_THAT(report.out, HasSubstr("Requests: " + std::to_string(requests) + " in all"));
}

}  // namespace
}  // namespace armory::test
