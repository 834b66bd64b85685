/*
 * Builds a Report from a trace, one event at a time. Add must see the events in trace order: it
 * keeps the clock, notices relaunches and passes each event to a handler of State, which returns
 * an empty text or a description of a malformed event. Handlers depend on earlier ones: a request
 * leaves the placement that later shows, rewards and payments look up, and a payment queues an
 * impression that the services' revenue events are matched against. Finish picks the side to
 * report, brings both charts to one bucket width and moves the rows out, so it is called once, at
 * the end.
 */
#include "app/report/revenue_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

#include "mediation/ads/ads_trace.h"
#include "platform/device/ad_trace.h"
#include "platform/device/analytics_trace.h"
#include "platform/engine/trace.h"

namespace armory::report {

namespace {

namespace ad = device::trace::ad;
namespace ad_field = device::trace::ad::field;

namespace an = device::trace::analytics;
namespace an_field = device::trace::analytics::field;

// What AppMetrica and Adjust received, as their simulated services record
// it: one event a revenue report, with the report's fields; a report the
// service turned down is a service_refused of its revenue operation.
constexpr std::string_view kAppMetricaRevenue = an::kAppMetricaRevenue;
constexpr std::string_view kAdjustRevenue = an::kAdjustRevenue;
constexpr std::string_view kAppMetricaRevenueCall = "ReportAdRevenue";
constexpr std::string_view kAdjustRevenueCall = "TrackAdRevenue";
// The scenario's reward callback: the game granted the reward.
constexpr std::string_view kRewardGranted = "reward_granted";
// The app's tagged log; its remote values' line holds AD_TIME.
constexpr std::string_view kLog = "log";

// The AD_TIME the app starts with, before the remote values come.
constexpr double kDefaultAdTime = 20.0;

// The app's order of formats, so the table reads as the ads manager's
// settings do; any other after them, by name.
int FormatRank(std::string_view format) {
  static constexpr std::string_view kOrder[] = {ad::kAppOpen,      ad::kBannerFormat, ad::kSquareBanner,
                                                ad::kInterstitial, ad::kRewarded,     ad::kRewardedInterstitial,
                                                ads_trace::kSplash};
  for (size_t i = 0; i < std::size(kOrder); ++i)
    if (kOrder[i] == format) return static_cast<int>(i);
  // Formats outside the list share rank 7, one past kSplash at 6; Tie compares the name next,
  // which sorts them and keeps them apart.
  return static_cast<int>(std::size(kOrder));
}

// These formats are the ones kept in on_screen and checked for overlap; banners may stand beside
// an advert without a warning.
bool FullScreen(std::string_view format) {
  return format == ad::kInterstitial || format == ad::kRewarded || format == ad::kRewardedInterstitial ||
         format == ad::kAppOpen;
}

// Showing one of these starts a new Video, against which rewards and grants are counted.
bool RewardedFormat(std::string_view format) {
  return format == ad::kRewarded || format == ad::kRewardedInterstitial;
}

// A number of seconds as a person reads it: at most three decimals, no
// trailing zeros.
std::string Secs(double s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", s);
  std::string out = text;
  // 2.5 is printed as "2.500" and becomes "2.5"; 20 goes from "20.000" through "20." to "20".
  // Without a point the zeros are part of the number and stay.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  // A tiny negative such as -0.0001 prints as "-0.000" and is trimmed to "-0".
  if (out == "-0") out = "0";
  return out;
}

std::string Ordinal(int64_t n) {
  // The last two digits decide first, because 11, 12 and 13 take "th": 111 gives "111th", while 22
  // falls through to its last digit and gives "22nd".
  const int64_t tens = n % 100;
  const char* suffix = tens >= 11 && tens <= 13 ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

// A key that borrows its texts, so that Row can look up an existing row without building three
// strings.
struct KeyView {
  std::string_view network, format, placement;
};

struct RowKey {
  std::string network, format, placement;
};

// Both overloads must give the same fields in the same order, or a KeyView would be searched for
// in an order the map isn't sorted by. The tuple only views the key's texts and must not outlive
// it.
auto Tie(const RowKey& k) { return std::make_tuple(std::string_view(k.network), FormatRank(k.format), std::string_view(k.format), std::string_view(k.placement)); }
auto Tie(const KeyView& k) { return std::make_tuple(k.network, FormatRank(k.format), k.format, k.placement); }

// The is_transparent member lets rows.find take a KeyView although the map's keys are RowKeys.
struct KeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return Tie(a) < Tie(b);
  }
};

// Sums over game time, in at most kMaxBuckets buckets: when the run goes
// past them, neighbours are added together and the width doubles, so a
// long trace costs no more than a short one and every sum stays exact.
class Buckets {
 public:
  static constexpr size_t kMaxBuckets = 256;

  void Add(double t, double value) {
    // Written as a negation so that NaN, which fails every comparison, lands in the first bucket
    // along with negative times.
    if (!(t >= 0)) t = 0;
    while (t >= width_ * kMaxBuckets) Widen();
    // The loop above keeps the index below kMaxBuckets. At the starting width of 1 s the buckets
    // reach 256 s, so a time of 300 s doubles the width to 2 and falls in bucket 150.
    const auto index = static_cast<size_t>(t / width_);
    if (index >= values_.size()) values_.resize(index + 1, 0.0);
    values_[index] += value;
  }
  // Widths start at 1 and only double, so widening to the Width of another Buckets lands on it
  // exactly.
  void WidenTo(double width) {
    while (width_ < width) Widen();
  }
  double Width() const { return width_; }
  Series ToSeries(double end) const {
    Series s;
    s.bucket_seconds = width_;
    s.values = values_;
    // Pads with zeros up to the end of the run, so quiet time after the last event is still
    // charted: an end of 100.5 s at width 1 needs 101 buckets. Values already held are not cut
    // off.
    const auto needed = static_cast<size_t>(std::ceil(end / width_));
    if (s.values.size() < needed) s.values.resize(std::min(needed, kMaxBuckets), 0.0);
    return s;
  }

 private:
  void Widen() {
    // Rounds up so that an odd last bucket keeps its place: five buckets become three, the last
    // holding the fifth alone.
    std::vector<double> merged((values_.size() + 1) / 2, 0.0);
    for (size_t i = 0; i < values_.size(); ++i) merged[i / 2] += values_[i];
    values_ = std::move(merged);
    width_ *= 2;
  }

  double width_ = 1;
  std::vector<double> values_;
};

// Reads the fields an event must have, collecting the first problem.
class Fields {
 public:
  // Keeps a reference to the event, so it must not outlive it. The usage text ends up in the error
  // message.
  Fields(const TraceEvent& event, std::string usage) : event_(event), usage_(std::move(usage)) {}

  // On a problem this returns an empty text and carries on, so callers read all their fields first
  // and must check Error before they change any state.
  std::string_view Text(std::string_view name) {
    const JsonValue* v = event_.Find(name);
    if (!v) {
      Problem(std::string(event_.type) + " without \"" + std::string(name) + "\"");
      return {};
    }
    if (!v->IsString()) {
      Problem(std::string(event_.type) + "'s \"" + std::string(name) + "\" is " + std::string(v->raw) + ", not a text");
      return {};
    }
    return v->text;
  }
  // A missing field and a null one both count as absent; a value of another type is still a
  // problem.
  std::optional<std::string_view> OptionalText(std::string_view name) {
    const JsonValue* v = event_.Find(name);
    if (!v || v->kind == JsonValue::Kind::kNull) return std::nullopt;
    if (!v->IsString()) {
      Problem(std::string(event_.type) + "'s \"" + std::string(name) + "\" is " + std::string(v->raw) + ", not a text");
      return std::nullopt;
    }
    return v->text;
  }
  double Number(std::string_view name) {
    const JsonValue* v = event_.Find(name);
    if (!v) {
      Problem(std::string(event_.type) + " without \"" + std::string(name) + "\"");
      return 0;
    }
    if (!v->IsNumber()) {
      Problem(std::string(event_.type) + "'s \"" + std::string(name) + "\" is " + std::string(v->raw) + ", not a number");
      return 0;
    }
    return v->number;
  }
  const std::string& Error() const { return error_; }

 private:
  void Problem(std::string what) {
    // Keeps the first problem only; later ones would otherwise overwrite it.
    if (error_.empty()) error_ = std::move(what) + "; expected " + usage_;
  }

  const TraceEvent& event_;
  std::string usage_;
  std::string error_;
};

// A network's paid impression, waiting for each service's report of it.
struct PaidImpression {
  std::string network, format, placement;
  // The amount after PaidEvent has scaled it, which makes it comparable with what the services
  // report.
  double dollars = 0;
};

// The network a service's report names: AppMetrica's ad network
// ("Admob_Native" for AdMob, MAX's network name otherwise), Adjust's
// source.
std::optional<std::string_view> AppMetricaNetwork(std::optional<std::string_view> ad_network) {
  // No value means the report named no network, and the matching then accepts an impression of
  // either; a name other than "Admob_Native" is taken for MAX.
  if (!ad_network) return std::nullopt;
  return *ad_network == "Admob_Native" ? ad::kAdMob : ad::kMax;
}

std::optional<std::string_view> AdjustNetwork(std::string_view source) {
  if (source == "admob_sdk") return ad::kAdMob;
  if (source == "applovin_max_sdk") return ad::kMax;
  // With an unknown source the matching skips the network test, and an unmatched report is filed
  // under the source's own text.
  return std::nullopt;
}

// The trace formats an AppMetrica ad type stands for.
std::vector<std::string_view> AppMetricaFormats(std::string_view ad_type) {
  if (ad_type == "banner") return {ad::kBannerFormat};
  if (ad_type == "MREC") return {ad::kSquareBanner};
  if (ad_type == "interstitial") return {ad::kInterstitial};
  if (ad_type == "rewarded") return {ad::kRewarded};
  if (ad_type == "app_open") return {ad::kAppOpen};
  // One ad type can stand for two formats; the matched impression then settles which one it was.
  if (ad_type == "other") return {ad::kAppOpen, ad::kRewardedInterstitial};
  // An empty list doesn't rule anything out: the matching takes it as "format unknown".
  return {};
}

// Adjust's unit is "FORMAT_UNIT", FORMAT the mediation's own name of it.
std::optional<std::string_view> AdjustFormat(std::string_view unit) {
  // Prefixes are compared letter for letter, so their spelling has to follow that of the units.
  // The closing underscore keeps "Rewarded_" from taking a unit that starts with
  // "RewardedIntersititial_".
  static constexpr std::pair<std::string_view, std::string_view> kPrefixes[] = {
      {"AppOpen_", ad::kAppOpen},           {"Banner_", ad::kBannerFormat},
      {"SqaureBanner_", ad::kSquareBanner}, {"Interstitial_", ad::kInterstitial},
      {"Rewarded_", ad::kRewarded},         {"RewardedIntersititial_", ad::kRewardedInterstitial},
  };
  for (const auto& [prefix, format] : kPrefixes)
    if (unit.starts_with(prefix)) return format;
  return std::nullopt;
}

// The tolerance is a millionth up to an amount of 1 and grows with the amount beyond that: 20 and
// 20.00001 are the same, as 0.00002 is allowed there.
bool SameAmount(double a, double b) {
  // AdMob's revenue reaches the services as a single-precision quotient.
  return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace

std::string RevenueSideName(RevenueSide side) {
  switch (side) {
    case RevenueSide::kNetworks: return "the networks (ad_paid)";
    case RevenueSide::kAppMetrica: return "AppMetrica (" + std::string(kAppMetricaRevenue) + ")";
    case RevenueSide::kAdjust: return "Adjust (" + std::string(kAdjustRevenue) + ")";
  }
  return {};
}

// Worded to follow "Impressions and revenue: " in the report's summary.
std::string RevenueSideWhat(RevenueSide side) {
  switch (side) {
    case RevenueSide::kNetworks: return "what the networks paid (ad_paid)";
    case RevenueSide::kAppMetrica: return "what AppMetrica received (" + std::string(kAppMetricaRevenue) + ")";
    case RevenueSide::kAdjust: return "what Adjust received (" + std::string(kAdjustRevenue) + ")";
  }
  return {};
}

std::string_view PolicyName(Policy policy) {
  switch (policy) {
    case Policy::kInterstitialSpacing: return "interstitial spacing";
    case Policy::kAdvertOverAdvert: return "advert over advert";
    // Covers repeats of both kinds, the network's ad_reward and the game's reward_granted.
    case Policy::kDoubleReward: return "double reward";
  }
  return {};
}

// Everything gathered between the constructor and Finish. Handlers returning a text return it
// empty on success; those returning nothing skip events they can't use.
struct ReportBuilder::State {
  std::string trace_name;
  ReportOptions options;
  size_t events = 0;
  int apps = 1;
  // Starts at -1 so that a first event at frame 0 doesn't look like a relaunch.
  int64_t last_frame = -1;
  double last_game_t = 0;
  double clock_offset = 0;  // the game time of the apps before this one
  // Time since the first app started, which keeps growing where game_t begins anew: if one app
  // ended at 100 s, an event at 5 s of the next has run_t 105. Gaps and charts use run_t; warnings
  // quote game_t, which is what the trace shows.
  double run_t = 0;

  // The key order is also the order of the advert table, as Finish copies the rows out by walking
  // the map.
  std::map<RowKey, AdvertRow, KeyLess> rows;
  // Keyed by outcome, format, placement and network, in the order Finish unpacks them.
  std::map<std::tuple<std::string, std::string, std::string, std::string>, int64_t> refused;
  std::vector<Warning> warnings;
  int64_t all_requests = 0;

  // The placement of the latest request handed to a network, by network
  // and format.
  std::map<std::pair<std::string, std::string>, std::string, std::less<>> placement_of;

  struct Shown {
    std::string network, format, placement;
    double game_t = 0;
    size_t line = 0;
  };
  // Full-screen adverts shown and not yet closed, oldest first.
  std::vector<Shown> on_screen;
  // NewApp leaves this alone, so spacing is also measured across a relaunch.
  std::optional<std::pair<Shown, double>> last_interstitial;  // and its run time
  // The latest rewarded advert shown. Closing it doesn't clear it, so a reward that arrives after
  // the close still counts towards it; the next rewarded show or a relaunch ends it.
  struct Video {
    Shown shown;
    int64_t rewards = 0, grants = 0;
    double first_reward_t = 0, first_grant_t = 0;
    size_t first_reward_line = 0, first_grant_line = 0;
  };
  std::optional<Video> video;

  double ad_time = kDefaultAdTime;
  std::string ad_time_from;
  bool ad_time_logged = false;
  bool held_to_ad_time = false;  // an interstitial was shown since it was set
  std::vector<std::string> ad_times;

  std::array<std::deque<PaidImpression>, kRevenueSides> pending;  // by side; the networks' own is unused
  std::array<Earned, kRevenueSides> side_totals;
  std::array<int64_t, kRevenueSides> refused_reports{};
  Buckets requests;
  // One set of buckets for each side and currency, since the side and currency to chart are known
  // only in Finish.
  std::array<std::map<std::string, Buckets, std::less<>>, kRevenueSides> revenue;

  AdvertRow& Row(std::string_view network, std::string_view format, std::string_view placement) {
    const KeyView key{network, format, placement};
    auto it = rows.find(key);
    if (it == rows.end()) {
      AdvertRow row;
      row.network = network;
      row.format = format;
      row.placement = placement;
      // The key copies the texts before the row is moved: std::move is only a cast here, and the
      // move itself happens inside emplace, once both arguments are ready. References to map
      // entries survive later insertions, so the returned one stays good.
      it = rows.emplace(RowKey{row.network, row.format, row.placement}, std::move(row)).first;
    }
    return it->second;
  }

  // Empty when no request was recorded for this network and format. The view points into
  // placement_of, so it holds only until that entry is reassigned or the map is cleared.
  std::string_view PlacementOf(std::string_view network, std::string_view format) const {
    const auto it = placement_of.find(std::make_pair(std::string(network), std::string(format)));
    return it == placement_of.end() ? std::string_view() : std::string_view(it->second);
  }

  // The first value the app logs is worth saying even when it is the
  // default's; after that, only a change is. A value no interstitial was
  // held to is not worth saying at all.
  void SetAdTime(double value, std::string from, bool logged) {
    // A value given in the options holds for the whole trace, whatever the app logs and however
    // often it restarts.
    if (options.ad_time) return;
    // Example: the app starts with the default 20 and then logs 20. The value is equal but now
    // logged, so it passes; no interstitial was held to the default, so that entry is dropped and
    // one remains. A second log of 20 stops here.
    if (!ad_times.empty() && value == ad_time && (ad_time_logged || !logged)) return;
    if (!ad_times.empty() && !held_to_ad_time) ad_times.pop_back();
    held_to_ad_time = false;
    ad_time = value;
    ad_time_from = from;
    ad_time_logged = logged;
    ad_times.push_back(Secs(value) + " s, " + from);
  }

  void Warn(Policy policy, const TraceEvent& e, size_t line, std::string what) {
    warnings.push_back({policy, e.game_t, line, std::move(what)});
  }

  // The one place where money is added. Row, side total and chart buckets move together, and
  // updating one without the others would make the table's total disagree with its rows.
  void Earn(RevenueSide side, AdvertRow& row, std::string_view currency, double amount) {
    const auto i = static_cast<size_t>(side);
    ++row.earned[i].impressions;
    row.earned[i].revenue[std::string(currency)] += amount;
    ++side_totals[i].impressions;
    side_totals[i].revenue[std::string(currency)] += amount;
    auto it = revenue[i].find(currency);
    if (it == revenue[i].end()) it = revenue[i].emplace(std::string(currency), Buckets{}).first;
    it->second.Add(run_t, amount);
  }

  // A new app (a relaunch): what was on screen went with the old one.
  void NewApp() {
    ++apps;
    // Needs the last time of the old app, so Add calls this before it stores the new event's time.
    clock_offset += last_game_t;
    on_screen.clear();
    video.reset();
    placement_of.clear();
    // Reports after the relaunch are not matched to impressions paid before it; they are filed by
    // the names they carry.
    for (auto& p : pending) p.clear();
    SetAdTime(kDefaultAdTime, "the app's default, from the relaunch", false);
  }

  std::string Request(const TraceEvent& e);
  std::string NetworkEvent(const TraceEvent& e, size_t line);
  std::string PaidEvent(const TraceEvent& e);
  std::string ServiceRevenue(const TraceEvent& e, RevenueSide side);
  void Granted(const TraceEvent& e, size_t line);
  void Refused(const TraceEvent& e);
  void Log(const TraceEvent& e, size_t line);
};

std::string ReportBuilder::State::Request(const TraceEvent& e) {
  Fields f(e, "ad_request {format, placement, outcome, [network], [advert]}");
  const std::string_view format = f.Text(ads_trace::field::kFormat);
  const std::string_view outcome = f.Text(ads_trace::field::kOutcome);
  const std::string_view placement = f.OptionalText(ads_trace::field::kPlacement).value_or("");
  const std::optional<std::string_view> network = f.OptionalText(ad_field::kNetwork);
  const std::optional<std::string_view> advert = f.OptionalText(ads_trace::field::kAdvert);
  // Returning before the counters leaves a malformed request out of all the sums.
  if (!f.Error().empty()) return f.Error();
  ++all_requests;
  requests.Add(run_t, 1);
  // A start-up advert is shown as the advert it went to.
  const std::string_view shown_as = advert ? *advert : format;
  if (network) {
    ++Row(*network, shown_as, placement).requests;
    // Overwrites the placement of an earlier request, so shows, rewards and payments from here on
    // belong to this one.
    placement_of[std::make_pair(std::string(*network), std::string(shown_as))] = placement;
  }
  // Counted under the format asked for, not the advert it went to, and with an empty network when
  // none was named. A request with a network also keeps its place in that network's row.
  if (outcome != ads_trace::kShown)
    ++refused[std::make_tuple(std::string(outcome), std::string(format), std::string(placement),
                              std::string(network.value_or("")))];
  return {};
}

std::string ReportBuilder::State::NetworkEvent(const TraceEvent& e, size_t line) {
  Fields f(e, std::string(e.type) + " {network, format, ...}");
  const std::string_view network = f.Text(ad_field::kNetwork);
  const std::string_view format = f.Text(ad_field::kFormat);
  if (!f.Error().empty()) return f.Error();
  if (e.type == ad::kLoad) {
    // Loads and fills go to the row without a placement, since they are counted by network and
    // format alone.
    ++Row(network, format, "").loads;
  } else if (e.type == ad::kLoaded) {
    ++Row(network, format, "").fills;
  } else if (e.type == ad::kShow) {
    // The overlap is judged when a show starts, and nothing is recorded yet; the advert enters
    // on_screen only with its shown event.
    if (!FullScreen(format) || on_screen.empty()) return {};
    // Names the advert that has been up longest if there are several.
    const Shown& other = on_screen.front();
    Warn(Policy::kAdvertOverAdvert, e, line,
         std::string(format) + " of " + std::string(network) + " started while the " + other.format + " of " +
             other.network + " is on screen (shown at game " + Secs(other.game_t) + " s, line " +
             std::to_string(other.line) + ")");
  } else if (e.type == ad::kShown) {
    const std::string_view placement = PlacementOf(network, format);
    ++Row(network, format, placement).shows;
    if (!FullScreen(format)) return {};
    Shown shown{std::string(network), std::string(format), std::string(placement), e.game_t, line};
    if (format == ad::kInterstitial) {
      if (last_interstitial) {
        const auto& [before, before_run_t] = *last_interstitial;
        const double gap = run_t - before_run_t;
        // The small slack keeps rounding from turning a gap of exactly AD_TIME into a warning.
        // With AD_TIME 20, interstitials at 100 s and 112.5 s are 12.5 s apart and get one.
        if (gap < ad_time - 1e-6)
          Warn(Policy::kInterstitialSpacing, e, line,
               "interstitial of " + std::string(network) + " shown " + Secs(gap) + " s after the one of " +
                   before.network + " at game " + Secs(before.game_t) + " s (line " + std::to_string(before.line) +
                   "); AD_TIME " + Secs(ad_time) + " s, " + ad_time_from);
      }
      // Set whether or not there was a warning, so the next gap counts from this interstitial.
      last_interstitial = std::make_pair(shown, run_t);
      held_to_ad_time = true;
    }
    // Copies shown, and so has to come before the move into on_screen below.
    if (RewardedFormat(format)) video = Video{shown};
    on_screen.push_back(std::move(shown));
  } else if (e.type == ad::kClosed || e.type == ad::kShowFailed) {
    // A failed show is treated like a close. The placement isn't compared, and if nothing fits,
    // nothing is removed.
    std::erase_if(on_screen, [&](const Shown& s) { return s.network == network && s.format == format; });
  } else if (e.type == ad::kReward) {
    ++Row(network, format, PlacementOf(network, format)).rewards;
    // The reward is counted in the table even when there is no rewarded advert to check it
    // against.
    if (!video) return {};
    // The first reward is only remembered; the second and each later one gives a warning that
    // points back to it.
    if (++video->rewards == 1) {
      video->first_reward_t = e.game_t;
      video->first_reward_line = line;
      return {};
    }
    Warn(Policy::kDoubleReward, e, line,
         "the " + Ordinal(video->rewards) + " ad_reward from " + std::string(network) + " for the " +
             video->shown.format + " of " + video->shown.network + " shown at game " + Secs(video->shown.game_t) +
             " s (line " + std::to_string(video->shown.line) + "); the first at game " +
             Secs(video->first_reward_t) + " s (line " + std::to_string(video->first_reward_line) + ")");
  }
  return {};
}

void ReportBuilder::State::Granted(const TraceEvent& e, size_t line) {
  if (!video) return;
  // Grants are counted apart from ad_reward events, so the usual pair of one reward and one grant
  // gives no warning.
  if (++video->grants == 1) {
    video->first_grant_t = e.game_t;
    video->first_grant_line = line;
    return;
  }
  const JsonValue* text = e.Find(engine::trace::field::kText);
  const std::string said = text && text->IsString() ? " (\"" + std::string(text->text) + "\")" : "";
  Warn(Policy::kDoubleReward, e, line,
       "the " + Ordinal(video->grants) + " reward_granted" + said + " for the " + video->shown.format + " of " +
           video->shown.network + " shown at game " + Secs(video->shown.game_t) + " s (line " +
           std::to_string(video->shown.line) + "); the first at game " + Secs(video->first_grant_t) + " s (line " +
           std::to_string(video->first_grant_line) + ")");
}

std::string ReportBuilder::State::PaidEvent(const TraceEvent& e) {
  Fields f(e, "ad_paid {network, format, value, currency, ...}, value in micros for AdMob, in dollars for MAX");
  const std::string_view network = f.Text(ad_field::kNetwork);
  const std::string_view format = f.Text(ad_field::kFormat);
  const double value = f.Number(engine::trace::field::kValue);
  const std::string_view currency = f.Text(ad_field::kCurrency);
  if (!f.Error().empty()) return f.Error();
  // AdMob's value is in millionths: 3500 becomes 0.0035. Other networks' values are taken as they
  // are.
  const double amount = network == ad::kAdMob ? value / 1e6 : value;
  const std::string_view placement = PlacementOf(network, format);
  Earn(RevenueSide::kNetworks, Row(network, format, placement), currency, amount);
  // Starts at 1 to pass over the networks' own slot. Each service gets its own copy, because the
  // two report independently.
  for (size_t side = 1; side < kRevenueSides; ++side) {
    std::deque<PaidImpression>& queue = pending[side];
    // A service that never reports lets its queue go only so far back.
    if (queue.size() >= 256) queue.pop_front();
    queue.push_back({std::string(network), std::string(format), std::string(placement), amount});
  }
  return {};
}

std::string ReportBuilder::State::ServiceRevenue(const TraceEvent& e, RevenueSide side) {
  const bool appmetrica = side == RevenueSide::kAppMetrica;
  Fields f(e, appmetrica ? "appmetrica_revenue {revenue, currency, [ad_type], [ad_network], [ad_unit_id], "
                           "[ad_placement_name]}"
                         : "adjust_revenue {source, revenue, currency, [network], [unit], [placement]}");
  const double amount = f.Number(an_field::kRevenue);
  const std::string_view currency = f.Text(an_field::kCurrency);
  std::optional<std::string_view> network, placement, format_text;
  std::vector<std::string_view> formats;
  // The service's own name for the network, used for the row if neither the matching nor the
  // translation gives one.
  std::string_view fallback_network;
  if (appmetrica) {
    const auto ad_network = f.OptionalText(an_field::kAdNetwork);
    const auto ad_type = f.OptionalText(an_field::kAdType);
    placement = f.OptionalText(an_field::kAdPlacementName);
    network = AppMetricaNetwork(ad_network);
    fallback_network = ad_network.value_or("");
    if (ad_type) {
      formats = AppMetricaFormats(*ad_type);
      // A type that stands for one format is shown under the trace's name for it; "other" and
      // unknown types keep the service's word.
      format_text = formats.size() == 1 ? formats.front() : *ad_type;
    }
  } else {
    const std::string_view source = f.Text(an_field::kSource);
    const auto unit = f.OptionalText(an_field::kUnit);
    // The value isn't used; the call is there so that a network that isn't a text is reported as a
    // problem.
    f.OptionalText(an_field::kNetwork);
    placement = f.OptionalText(an_field::kPlacement);
    network = AdjustNetwork(source);
    fallback_network = source;
    if (unit) {
      if (const auto format = AdjustFormat(*unit)) {
        formats = {*format};
        format_text = *format;
      }
    }
  }
  if (!f.Error().empty()) return f.Error();
  // The earliest paid impression this service has not had that fits: by
  // network, format and amount, or, should the service name the format in a
  // way of its own, by network and amount.
  std::deque<PaidImpression>& queue = pending[static_cast<size_t>(side)];
  // Only the 64 oldest impressions are searched, which bounds the work for each report.
  const size_t scan = std::min<size_t>(queue.size(), 64);
  // What the report leaves unknown is no obstacle: without a network or formats only the amount
  // has to agree.
  auto fits = [&](const PaidImpression& p, bool by_format) {
    if (network && p.network != *network) return false;
    if (!SameAmount(p.dollars, amount)) return false;
    if (!by_format || formats.empty()) return true;
    return std::find(formats.begin(), formats.end(), p.format) != formats.end();
  };
  size_t match = scan;
  // The first pass asks for the format too, the second drops it, so an impression of the right
  // format wins over an earlier one that agrees only in network and amount.
  for (const bool by_format : {true, false}) {
    for (size_t i = 0; i < scan && match == scan; ++i)
      if (fits(queue[i], by_format)) match = i;
    if (match < scan) break;
  }
  if (match < scan) {
    // A copy, because the erase below destroys the queue's element. With a match at index 2 the
    // first three entries go.
    const PaidImpression paid = queue[match];
    // Those before it never reached the service.
    queue.erase(queue.begin(), queue.begin() + static_cast<long>(match) + 1);
    // Filed under the impression's own names and placement, so the service's money stands in the
    // same row as the network's. The amount and currency are the service's.
    Earn(side, Row(paid.network, paid.format, paid.placement), currency, amount);
    return {};
  }
  // With no match the report still counts, under whatever it says of itself and "?" for an unknown
  // format, so the side's total stays complete.
  Earn(side, Row(network.value_or(fallback_network), format_text.value_or("?"), placement.value_or("")), currency,
       amount);
  return {};
}

// A revenue report the service turned down: it received nothing.
void ReportBuilder::State::Refused(const TraceEvent& e) {
  const JsonValue* service = e.Find(an_field::kService);
  const JsonValue* operation = e.Find(an_field::kOperation);
  // Refusals without both texts are passed over in silence, as are refused operations other than
  // the revenue calls below.
  if (!service || !operation || !service->IsString() || !operation->IsString()) return;
  if (service->text == an::kAppMetrica && operation->text == kAppMetricaRevenueCall)
    ++refused_reports[static_cast<size_t>(RevenueSide::kAppMetrica)];
  if (service->text == an::kAdjust && operation->text == kAdjustRevenueCall)
    ++refused_reports[static_cast<size_t>(RevenueSide::kAdjust)];
}

void ReportBuilder::State::Log(const TraceEvent& e, size_t line) {
  const JsonValue* text = e.Find(engine::trace::field::kText);
  if (!text || !text->IsString()) return;
  // ["FirebaseTag", "Reviewbool", v, ..., "AdTime", v, ...] joined by " : ".
  const std::string_view t = text->text;
  // Other log lines share this event type, so both the tag and the first key have to fit.
  if (!t.starts_with("FirebaseTag : Reviewbool : ")) return;
  constexpr std::string_view kKey = " : AdTime : ";
  const size_t at = t.find(kKey);
  if (at == std::string_view::npos) return;
  const std::string_view rest = t.substr(at + kKey.size());
  double value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // from_chars also accepts "inf" and "nan", which would make the spacing check meaningless.
  if (ec != std::errc() || !std::isfinite(value)) return;
  // The number must end at the text's end or at the next separator: "30 : ..." is read as 30,
  // while "30s" is ignored.
  if (end != rest.data() + rest.size() && !std::string_view(end, rest.data() + rest.size() - end).starts_with(" : "))
    return;
  SetAdTime(value, "as the app logged its remote values at game " + Secs(e.game_t) + " s (line " + std::to_string(line) + ")",
            true);
}

ReportBuilder::ReportBuilder(std::string trace_name, ReportOptions options) : state_(std::make_unique<State>()) {
  state_->trace_name = std::move(trace_name);
  // The options must be stored before SetAdTime runs, since it reads them.
  state_->options = options;
  if (options.ad_time) {
    // Set directly, because SetAdTime returns at once when the option is present.
    state_->ad_time = *options.ad_time;
    state_->ad_time_from = "from --ad-time";
    state_->ad_times.push_back(Secs(*options.ad_time) + " s, from --ad-time");
  } else {
    state_->SetAdTime(kDefaultAdTime, "the app's default", false);
  }
}

// Defined here, where State is a complete type, as the unique_ptr needs it to delete the state.
ReportBuilder::~ReportBuilder() = default;

std::string ReportBuilder::Add(const TraceEvent& e, size_t line) {
  State& s = *state_;
  ++s.events;
  // A frame number that falls marks a relaunch; equal ones are the same frame. The order matters:
  // NewApp needs the old last_game_t, and run_t needs the new clock_offset.
  if (e.frame < s.last_frame) s.NewApp();
  s.last_frame = e.frame;
  s.last_game_t = e.game_t;
  s.run_t = s.clock_offset + e.game_t;
  const std::string_view type = e.type;
  // Other events end here, but only after they have moved the clock, so they still count towards
  // the number of events and the game time.
  if (!type.starts_with("ad_") && type != kRewardGranted && type != kLog && !type.ends_with("_revenue") &&
      type != an::kRefused)
    return {};
  if (type == ads_trace::kAdRequest) return s.Request(e);
  if (type == ad::kPaid) return s.PaidEvent(e);
  if (type == ad::kLoad || type == ad::kLoaded || type == ad::kShow || type == ad::kShown || type == ad::kClosed ||
      type == ad::kShowFailed || type == ad::kReward)
    return s.NetworkEvent(e, line);
  if (type == kAppMetricaRevenue) return s.ServiceRevenue(e, RevenueSide::kAppMetrica);
  if (type == kAdjustRevenue) return s.ServiceRevenue(e, RevenueSide::kAdjust);
  if (type == kRewardGranted) s.Granted(e, line);
  if (type == kLog) s.Log(e, line);
  if (type == an::kRefused) s.Refused(e);
  return {};
}

Report ReportBuilder::Finish() {
  State& s = *state_;
  Report r;
  r.trace_name = s.trace_name;
  r.events = s.events;
  // State starts with one app, so a trace without events has to be set to none here.
  r.apps = s.events ? s.apps : 0;
  r.game_seconds = s.run_t;
  // Moves the rows out and leaves the state hollow; a second call would return rows without their
  // contents.
  for (auto& [key, row] : s.rows) r.adverts.push_back(std::move(row));
  for (const auto& [key, count] : s.refused)
    r.refused.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key), count});
  r.warnings = std::move(s.warnings);
  r.side_totals = s.side_totals;
  r.refused_reports = s.refused_reports;
  r.all_requests = s.all_requests;
  r.ad_times = s.ad_times;
  // What the services received, when they did; else what the networks paid.
  r.revenue_side = s.side_totals[static_cast<size_t>(RevenueSide::kAppMetrica)].impressions > 0 ? RevenueSide::kAppMetrica
                   : s.side_totals[static_cast<size_t>(RevenueSide::kAdjust)].impressions > 0   ? RevenueSide::kAdjust
                                                                                                 : RevenueSide::kNetworks;
  auto& by_currency = s.revenue[static_cast<size_t>(r.revenue_side)];
  const Amounts& totals = s.side_totals[static_cast<size_t>(r.revenue_side)].revenue;
  // Charts the currency with the largest total, compared as bare numbers: 12 USD goes before 3
  // EUR. On a tie the one met first stays.
  for (const auto& [currency, amount] : totals)
    if (r.chart_currency.empty() || amount > totals.at(r.chart_currency)) r.chart_currency = currency;
  Buckets revenue;
  if (auto it = by_currency.find(r.chart_currency); it != by_currency.end()) revenue = it->second;
  // Both series need the same bucket width to be drawn against one time axis, so the narrower is
  // widened to the other.
  const double width = std::max(revenue.Width(), s.requests.Width());
  revenue.WidenTo(width);
  s.requests.WidenTo(width);
  // A run longer than the buckets reach widens them once more at its end.
  Buckets end_probe = s.requests;
  // Adding zero changes no sum and only makes the buckets reach the end: with requests up to 200 s
  // and a run of 600 s, the width goes from 1 to 4.
  end_probe.Add(r.game_seconds, 0);
  revenue.WidenTo(end_probe.Width());
  r.requests = end_probe.ToSeries(r.game_seconds);
  r.revenue = revenue.ToSeries(r.game_seconds);
  // Evens out the lengths. In that example the probe has filled bucket 150 and so has 151 values,
  // while revenue is padded only to 150.
  r.revenue.values.resize(r.requests.values.size(), 0.0);
  return r;
}

}  // namespace armory::report
