#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/admob_sdk.h"
#include "platform/device/max_sdk.h"
#include "platform/device/outside_services.h"

namespace engine {
class World;
}

// The kind of an AppMetrica custom event; its name is the event's name.
enum class AnalyticsType : int32_t { Extras = 0, GameData = 1 };
const char* AnalyticsTypeName(AnalyticsType type);  // "Extras", "GameData"

// What the app sends to AppMetrica: a revenue report for each paid
// impression of either network, and custom events whose parameters are a
// small nested JSON text made of a list of words. Static, as the reports
// need nothing but the world's AppMetrica; main thread only.
//
//   ReportRevenue_Admob     AdMob's paid value (micros, currency) with the unit
//   ReportRevenue_Applovin  MAX's impression information
//   ReportCustomEvent       ["a", "b", "c"] as {"a":{"b":"c"}}
//
// Nothing is sent for an absent (null) paid value or ad information, nor
// for one whose amount is not one (analytics_detail::PaidValueProblem), nor
// for an empty word list. A call AppMetrica refuses is one "Error In" line.
class AppmetricaAnalytics {
 public:
  // The formats a report may name; AdMob's square banner is an MREC.
  enum class AdFormat : int32_t {
    Banner = 0,
    MREC = 1,
    Interstitial = 2,
    Rewarded = 3,
    AppOpen = 4,
    NativeAd = 5,
    RewardedInterstitial = 6,
  };

  // Network "Admob_Native" for every format; the revenue is AdMob's amount
  // (analytics_detail::AdmobRevenue) in the paid value's own currency.
  static void ReportRevenue_Admob(engine::World& world, const device::AdMobAdValue* admobAd, AdFormat format,
                                  const std::string& adUnit, const std::string& PlacementName);
  // MAX's revenue in dollars, its network name and its ad unit.
  static void ReportRevenue_Applovin(engine::World& world, const device::MaxAdInfo* maxAd, AdFormat format,
                                     const std::string& PlacementName);
  // An event named after `type` with GetJsonFromParams(data) as its
  // parameters, and the line "Analytics Call : AppMetrica Call : <json>"
  // (an empty text for an empty list, which sends nothing).
  static void ReportCustomEvent(engine::World& world, AnalyticsType type, const std::vector<std::string>& data);

 private:
  static device::AppMetricaAdType GetAdType(AdFormat format);
  // Only interstitials and rewarded videos carry a placement, lower-cased.
  static bool isValidPlacementName(AdFormat format);
  static bool IsNullOrEmpty(const std::vector<std::string>& data);
  // The words nested as JSON objects, the last one the innermost value:
  // one word "a" is "a" (quoted); a, b is {"a":"b"}; a, b, c is
  // {"a":{"b":"c"}}. Each word is a JSON string: a quote, a backslash and
  // the control characters are escaped as JSON requires (an error text or
  // a placement may hold them, and AppMetrica drops an event whose text is
  // not JSON); every other byte is copied as it is. Built in the shared
  // builder, cleared at each use; never called with an empty list.
  static const std::string& GetJsonFromParams(const std::vector<std::string>& data);
  static void AppendJsonString(const std::string& text);

  static std::string builder_;
};
