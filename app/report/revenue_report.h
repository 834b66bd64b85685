#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report/trace_reader.h"

// What a trace says about the app's adverts and what they earned: the
// counting behind `armory report` (report_command.h prints it).
//
//   ReportBuilder  takes the trace's events in order (Add) and gives the
//                  Report (Finish); it keeps counts, never the events, so a
//                  trace of any length costs the same memory
//   Report         the counts per network, format and placement, the
//                  refused requests by rule, the publisher policy warnings,
//                  the revenue of each side that recorded it, the chart's
//                  series
//
// Who earned what. A network loads before any placement asks for an
// advert, so loads and fills are counted on the row without a placement.
// What follows a request handed to a network (its show, its reward, its
// paid impression) is counted at that request's placement, until the next
// request for the same network and format. Banners have no requests: their
// row has no placement.
//
// Revenue is read from three sides: what the networks paid (ad_paid), and
// what AppMetrica and Adjust received (their revenue events). The table
// shows the first of AppMetrica, Adjust and the networks that the trace
// has, and says which; the others are in the revenue table to compare.
// A service's revenue event is matched with the earliest paid impression of
// the same network (and format, and amount) that the service has not yet
// had, which gives it its placement; one without such an impression is
// counted as its own fields say.
//
// A relaunch starts a new app, whose frames and game time start again at 0:
// the builder sees the frame go back and counts the run's game time on (as
// the scenarios' `within` does), so the chart and the interstitial spacing
// span both apps. Adverts on screen and the remote AD_TIME end with the app.
namespace armory::report {

// Where the revenue column was read from.
enum class RevenueSide { kNetworks, kAppMetrica, kAdjust };
inline constexpr size_t kRevenueSides = 3;
// "the networks (ad_paid)", "AppMetrica (appmetrica_revenue)", ...
std::string RevenueSideName(RevenueSide side);
// "what the networks paid (ad_paid)", "what AppMetrica received
// (appmetrica_revenue)", ...
std::string RevenueSideWhat(RevenueSide side);

// A currency's code and an amount in it; a row earns in one currency as a
// rule, but an AdMob paid value carries the currency of the account.
using Amounts = std::map<std::string, double>;

struct Earned {
  int64_t impressions = 0;
  Amounts revenue;
};

struct AdvertRow {
  std::string network, format, placement;
  int64_t requests = 0, loads = 0, fills = 0, shows = 0, rewards = 0;
  std::array<Earned, kRevenueSides> earned;
};

struct RefusedRow {
  std::string rule, format, placement, network;
  int64_t requests = 0;
};

enum class Policy {
  // Two interstitials shown less than AD_TIME apart.
  kInterstitialSpacing,
  // A full-screen advert started while another was on screen.
  kAdvertOverAdvert,
  // A reward granted twice for one video.
  kDoubleReward,
};
// "interstitial spacing", "advert over advert", "double reward".
std::string_view PolicyName(Policy policy);

struct Warning {
  Policy policy;
  double game_t = 0;  // as the event has it
  size_t line = 0;
  std::string what;
};

// Game time on the run's clock (see above), in buckets of equal width.
struct Series {
  double bucket_seconds = 1;
  std::vector<double> values;
};

struct Report {
  std::string trace_name;
  size_t events = 0;
  int apps = 0;            // app lives: 1, plus one a relaunch
  double game_seconds = 0;  // on the run's clock
  std::vector<AdvertRow> adverts;  // by network, format (app order), placement
  std::vector<RefusedRow> refused;  // by rule, format, placement, network
  std::vector<Warning> warnings;    // in trace order
  std::array<Earned, kRevenueSides> side_totals;
  // The services' revenue reports they turned down (service_refused).
  std::array<int64_t, kRevenueSides> refused_reports{};
  RevenueSide revenue_side = RevenueSide::kNetworks;
  // Each AD_TIME the spacing was held to, in order, and where it came
  // from: "20 s, the app's default", "30 s, from --ad-time", "25 s, as the
  // app logged its remote values at game 1.65 s (line 49)".
  std::vector<std::string> ad_times;
  int64_t all_requests = 0;
  // The chart: every request, and the revenue of the side shown in
  // `chart_currency` (the one it earned most in).
  Series requests;
  Series revenue;
  std::string chart_currency;
};

struct ReportOptions {
  // --ad-time: overrides what the trace says.
  std::optional<double> ad_time;
};

class ReportBuilder {
 public:
  explicit ReportBuilder(std::string trace_name, ReportOptions options = {});
  ~ReportBuilder();
  ReportBuilder(const ReportBuilder&) = delete;
  ReportBuilder& operator=(const ReportBuilder&) = delete;

  // One event, `line` its line in the file. Empty, or the problem with a
  // field the report reads ("ad_paid's \"value\" is \"x\", not a number"),
  // without the FILE:LINE.
  std::string Add(const TraceEvent& event, size_t line);
  Report Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace armory::report
