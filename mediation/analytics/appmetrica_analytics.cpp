/*
 * Turns paid impressions into AppMetrica revenue reports and word lists into JSON event texts,
 * then hands them to the world's AppMetrica. Both revenue methods take the same path: the value is
 * checked, the service looked up, the report filled and sent through ServiceCall; they differ only
 * in where the amount, network and unit come from. Custom events are built in the one static
 * builder_, so a JSON text must be used before the next one is built. In a world without
 * AppMetrica no report goes out.
 */
#include "mediation/analytics/appmetrica_analytics.h"

#include <cctype>

#include "mediation/analytics/paid_value.h"
#include "mediation/analytics/service_call.h"
#include "mediation/common/print.h"
#include "platform/engine/world.h"

std::string AppmetricaAnalytics::builder_;

const char* AnalyticsTypeName(AnalyticsType type) {
  return type == AnalyticsType::GameData ? "GameData" : "Extras";
}

namespace {

device::AppMetrica* Service(engine::World& world) { return world.GetServices().Get<device::AppMetrica>(); }

// The cast to unsigned char matters: std::tolower is undefined for a negative char other than EOF,
// which a non-ASCII byte can be where char is signed.
std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void AppmetricaAnalytics::ReportRevenue_Admob(engine::World& world, const device::AdMobAdValue* admobAd,
                                              AdFormat format, const std::string& adUnit,
                                              const std::string& PlacementName) {
  // This check has to stay ahead of every read through admobAd, since the pointer may be null.
  if (!analytics_detail::Reportable(admobAd)) return;
  device::AppMetrica* metrica = Service(world);
  if (!metrica) return;
  device::AppMetricaAdRevenue report;
  report.revenue = analytics_detail::AdmobRevenue(admobAd->value_micros);
  // In dollars whatever the paid value's own currency, as Adjust's.
  report.currency = "USD";
  report.ad_type = GetAdType(format);
  report.ad_network = "Admob_Native";
  report.ad_unit_id = adUnit;
  // The placement field is left untouched when the name is empty or the format takes none;
  // "Main_Menu" on an interstitial goes out as "main_menu".
  if (!PlacementName.empty() && isValidPlacementName(format)) report.ad_placement_name = Lower(PlacementName);
  analytics_detail::ServiceCall(world, "AppMetrica ReportAdRevenue", [&] { metrica->ReportAdRevenue(report); });
}

void AppmetricaAnalytics::ReportRevenue_Applovin(engine::World& world, const device::MaxAdInfo* maxAd,
                                                 AdFormat format, const std::string& PlacementName) {
  if (!analytics_detail::Reportable(maxAd)) return;
  device::AppMetrica* metrica = Service(world);
  if (!metrica) return;
  device::AppMetricaAdRevenue report;
  report.revenue = maxAd->revenue;
  report.currency = "USD";
  report.ad_type = GetAdType(format);
  // Unlike the AdMob report with its fixed network name, this one names the network that MAX says
  // filled the advert.
  report.ad_network = maxAd->network_name;
  report.ad_unit_id = maxAd->ad_unit_identifier;
  if (!PlacementName.empty() && isValidPlacementName(format)) report.ad_placement_name = Lower(PlacementName);
  analytics_detail::ServiceCall(world, "AppMetrica ReportAdRevenue", [&] { metrica->ReportAdRevenue(report); });
}

void AppmetricaAnalytics::ReportCustomEvent(engine::World& world, AnalyticsType type,
                                            const std::vector<std::string>& data) {
  // GetJsonFromParams reads data.back(), so an empty list must leave here first.
  if (IsNullOrEmpty(data)) {
    // No words, no JSON text to build: nothing is sent, and the line shows
    // an empty text.
    Print::Message({std::string(Print::analytics), "AppMetrica Call", ""});
    return;
  }
  const std::string& json = GetJsonFromParams(data);
  if (device::AppMetrica* metrica = Service(world))
    analytics_detail::ServiceCall(world, "AppMetrica ReportEvent",
                                  [&] { metrica->ReportEvent(AnalyticsTypeName(type), json); });
  // The line is logged whether or not there was an AppMetrica to send to; asking IsOpen first
  // saves copying the text when printing is off.
  if (Print::IsOpen()) Print::Message({std::string(Print::analytics), "AppMetrica Call", json});
}

device::AppMetricaAdType AppmetricaAnalytics::GetAdType(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return device::AppMetricaAdType::Banner;
    case AdFormat::MREC:
      return device::AppMetricaAdType::Mrec;
    case AdFormat::Interstitial:
      return device::AppMetricaAdType::Interstitial;
    case AdFormat::Rewarded:
      return device::AppMetricaAdType::Rewarded;
    case AdFormat::NativeAd:
      return device::AppMetricaAdType::Native;
    // App-open and rewarded interstitial have no type of their own in this mapping and go out as
    // Other. They are listed instead of caught by a default, so a compiler that checks enum
    // switches can point out a newly added format.
    case AdFormat::AppOpen:
    case AdFormat::RewardedInterstitial:
      break;
  }
  return device::AppMetricaAdType::Other;
}

// A rewarded interstitial is not covered, so a placement passed with that format is left out of
// its report.
bool AppmetricaAnalytics::isValidPlacementName(AdFormat format) {
  return format == AdFormat::Interstitial || format == AdFormat::Rewarded;
}

// Only the list's length counts: a list holding one empty word is not empty and is sent as a pair
// of quotes.
bool AppmetricaAnalytics::IsNullOrEmpty(const std::vector<std::string>& data) { return data.empty(); }

const std::string& AppmetricaAnalytics::GetJsonFromParams(const std::vector<std::string>& data) {
  builder_.clear();
  // Every word but the last opens an object and becomes its key. Writing i + 1 < size avoids the
  // unsigned wrap that size - 1 would give for an empty list.
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    builder_ += '{';
    AppendJsonString(data[i]);
    builder_ += ':';
  }
  AppendJsonString(data.back());
  // One closing brace for each object opened: "Level_3", "Start" opens one and ends as
  // {"Level_3":"Start"}, while a single word opens none and gets none.
  builder_.append(data.size() - 1, '}');
  return builder_;
}

void AppmetricaAnalytics::AppendJsonString(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  builder_ += '"';
  for (const char c : text) {
    // Taken as unsigned so that the bytes of UTF-8 letters, negative where char is signed, do not
    // pass for control characters in the test below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        builder_ += "\\\"";
        break;
      case '\\':
        builder_ += "\\\\";
        break;
      case '\n':
        builder_ += "\\n";
        break;
      case '\r':
        builder_ += "\\r";
        break;
      case '\t':
        builder_ += "\\t";
        break;
      case '\b':
        builder_ += "\\b";
        break;
      case '\f':
        builder_ += "\\f";
        break;
      default:
        if (byte < 0x20) {
          builder_ += "\\u00";
          builder_ += kHex[byte >> 4];
          builder_ += kHex[byte & 0xf];
        } else {
          builder_ += c;
        }
    }
  }
  builder_ += '"';
}
