/*
 * Reads the mediation layer's scene values out of a JSON object and copies them into the
 * components' fields. One table, kRules, ties each setting's name to the function that checks and
 * stores it, and listing the names, reading them all and overriding one go through that table.
 * Values are checked only while being read: the ApplySettings overloads assign what they are
 * given, so settings filled in by hand must already be in range. A new setting needs a field in
 * SceneSettings, a row and a higher count in kRules, and an assignment in an overload.
 */
#include "mediation/wiring/scene_settings.h"

#include <array>
#include <climits>
#include <cmath>

#include "mediation/ads/ads_manager.h"
#include "mediation/analytics/analytics_manager.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/loading_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/content/setting_rules.h"

namespace mediation_wiring {

namespace {

namespace content = engine::content;
using content::FieldReader;
using content::Json;

// Two numbers, x then y: a place on the screen.
void Coordinates(const FieldReader& r, std::string_view name, float& x, float& y) {
  constexpr std::string_view kExpected = "a list of two numbers, x and y";
  const Json& v = r.Required(name, kExpected);
  double xd = 0, yd = 0;
  // The size is tested before the elements are touched. Both limits are inclusive, so 1000000
  // passes and 1000001 does not. Wrong throws, which leaves x and y as they were when either
  // number is bad.
  if (!v.is_array() || v.size() != 2 || !content::FiniteNumber(v[0], &xd) || !content::FiniteNumber(v[1], &yd) ||
      std::abs(xd) > 1e6 || std::abs(yd) > 1e6)
    r.Wrong(name, kExpected, v);
  // A float holds whole numbers exactly up to 16777216, so whole coordinates within the limit lose
  // nothing here.
  x = static_cast<float>(xd);
  y = static_cast<float>(yd);
}

// A list of whole numbers that 32 bits hold, in any order, any of them
// repeated.
std::vector<int32_t> WholeNumbers(const FieldReader& r, std::string_view name) {
  constexpr std::string_view kExpected = "a list of whole numbers";
  const Json& v = r.Required(name, kExpected);
  // Needed because the loop below would also run over a lone number, as if it were a list of one,
  // and over an object's values.
  if (!v.is_array()) r.Wrong(name, kExpected, v);
  std::vector<int32_t> out;
  for (const Json& item : v) {
    double n = 0;
    // A double holds each 32-bit whole number exactly, so 2147483647 passes and 2147483648 fails;
    // 2.0 counts as whole, 2.5 does not. The range has to be settled before the cast below, which
    // is undefined for a value that does not fit.
    if (!content::FiniteNumber(item, &n) || n != std::floor(n) || n < INT32_MIN || n > INT32_MAX)
      r.Wrong(name, kExpected, v);
    out.push_back(static_cast<int32_t>(n));
  }
  return out;
}

// BannerSize's values by name.
constexpr std::array<std::string_view, 2> kBannerSizes = {"Adaptive", "Simple_320x50"};

// Every setting, in the file's order, with what it must be.
constexpr engine::content::SettingRules<SceneSettings, 15> kRules{{{
    {"testing_mode", [](const FieldReader& r, std::string_view n, SceneSettings& s) { s.testing_mode = r.Flag(n); }},
    {"internet_watch_interval", [](const FieldReader& r, std::string_view n,
                                   SceneSettings& s) { s.internet_watch_interval = r.PositiveNumber(n); }},
    {"ping_address", [](const FieldReader& r, std::string_view n, SceneSettings& s) { s.ping_address = r.Text(n); },
     true},
    {"ping_time_out",
     [](const FieldReader& r, std::string_view n, SceneSettings& s) { s.ping_time_out = r.PositiveNumber(n); }},
    // A ping answers in well under ten seconds or not at all.
    {"good_ping_ms",
     [](const FieldReader& r, std::string_view n, SceneSettings& s) { s.good_ping_ms = r.WholeNumber(n, 1, 10000); }},
    {"simple_banner_size", [](const FieldReader& r, std::string_view n,
                              SceneSettings& s) { s.simple_banner_size = r.Choice(n, kBannerSizes); },
     true},
    {"simple_banner_fixed_position", [](const FieldReader& r, std::string_view n,
                                        SceneSettings& s) { s.simple_banner_fixed_position = r.Flag(n); }},
    {"simple_banner_position", [](const FieldReader& r, std::string_view n,
                                  SceneSettings& s) { Coordinates(r, n, s.simple_banner_x, s.simple_banner_y); }},
    {"square_banner_fixed_position", [](const FieldReader& r, std::string_view n,
                                        SceneSettings& s) { s.square_banner_fixed_position = r.Flag(n); }},
    {"square_banner_position", [](const FieldReader& r, std::string_view n,
                                  SceneSettings& s) { Coordinates(r, n, s.square_banner_x, s.square_banner_y); }},
    {"device_above_2gb",
     [](const FieldReader& r, std::string_view n, SceneSettings& s) { s.device_above_2gb = r.Flag(n); }},
    {"ads_loading_order",
     [](const FieldReader& r, std::string_view n, SceneSettings& s) { s.ads_loading_order = WholeNumbers(r, n); }},
    // 0 gives up on a request at the timer's first update; an hour is
    // longer than any network takes to answer.
    {"ad_request_time_out", [](const FieldReader& r, std::string_view n,
                               SceneSettings& s) { s.ad_request_time_out = r.WholeNumber(n, 0, 3600); }},
    {"use_loading_bar",
     [](const FieldReader& r, std::string_view n, SceneSettings& s) { s.use_loading_bar = r.Flag(n); }},
    {"game_contains_different_modes", [](const FieldReader& r, std::string_view n,
                                         SceneSettings& s) { s.game_contains_different_modes = r.Flag(n); }},
}}};

}  // namespace

std::span<const std::string_view> SceneSettingNames() { return kRules.Names(); }

// A reader that meets a bad value throws, so the caller gets a full set of settings or none.
SceneSettings ReadSceneSettings(const FieldReader& file) { return kRules.ReadAll(file); }

// Meant to be laid over settings already read. Each reader in kRules stores its value only after
// accepting it, so a refused override leaves the field as it was.
bool ReadSceneSetting(const FieldReader& file, std::string_view name, SceneSettings& into) {
  return kRules.ReadOne(file, name, into);
}

// Of the readers in kRules, only those of ping_address and simple_banner_size want a JSON string,
// and theirs are the rows marked `true`. A new row that reads a text or a choice needs the same
// mark.
bool TakesText(std::string_view name) { return kRules.TakesText(name); }

// The type of the second argument picks the overload. Each one only sets fields and does not tell
// the component of a change, so it has to run before the component uses them.
void ApplySettings(const SceneSettings& settings, SDKManager& manager) {
  manager.InTestingMode = settings.testing_mode;
  manager.PingAddress = settings.ping_address;
  manager.PingTimeOut = settings.ping_time_out;
  manager.GoodPingMs = settings.good_ping_ms;
}

void ApplySettings(const SceneSettings& settings, InternetChecker& checker) {
  // In seconds; the reader has refused 0 and negative numbers.
  checker.TimeCheckAterTime = settings.internet_watch_interval;
}

void ApplySettings(const SceneSettings& settings, AdsManager& ads) {
  // The number is the name's index in kBannerSizes: "Simple_320x50" is stored as 1 and becomes the
  // BannerSize of value 1. The order of that array must therefore follow the enum's values.
  ads.SimpleBannerSize = static_cast<BannerSize>(settings.simple_banner_size);
  ads.UseSimpleBannerFixedPosition = settings.simple_banner_fixed_position;
  // Copied even when the fixed-position flag is off, so the flag alone tells whether the
  // coordinates count.
  ads.SimpleBannerPosition = {settings.simple_banner_x, settings.simple_banner_y};
  ads.UseSqaureBannerFixPosition = settings.square_banner_fixed_position;
  ads.SqaureBannerPosition = {settings.square_banner_x, settings.square_banner_y};
  ads.DeviceAbove2GB = settings.device_above_2gb;
  // Replaces the whole order, so an empty list, which is the default, clears one set before. The
  // numbers were checked to fit 32 bits, not to be known AdsLoadingOrder values.
  ads.AdsLoadingOrder = settings.ads_loading_order;
  // Whole seconds, from 0 to 3600 when read from a file.
  ads.AdRequestTimeOutValue = settings.ad_request_time_out;
}

void ApplySettings(const SceneSettings& settings, KelvrinMediation::LoadingScript& loading) {
  loading.IsUsingLoading = settings.use_loading_bar;
}

void ApplySettings(const SceneSettings& settings, AnalyticsManager& analytics) {
  analytics.GameContainsDifferentModes = settings.game_contains_different_modes;
}

}  // namespace mediation_wiring
