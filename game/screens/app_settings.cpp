/*
 * Turns settings text into a checked AppSettings and copies the values onto the components that
 * use them. One table, kRules, drives reading, the list of known names and overrides, so a value
 * meets the same check wherever it comes from. Parse reads a given text by itself, while Current
 * lays the stored overrides over the built-in text and reads the merged object afresh on each
 * call. Override tries a value through its rule before storing it. A component sees an override
 * only if Current and then ApplySettings run after it was made.
 */
#include "game/screens/app_settings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "game/shell/game_configurations_script.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/loading_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/app_statics.h"

namespace scenes {

namespace {

namespace content = engine::content;
using content::FieldReader;
using content::Json;

// Each reader is a lambda without captures, so it converts to a plain function pointer and the
// table can be constexpr. The name is passed back in on the call, so an entry writes it once.
struct Rule {
  std::string_view name;
  void (*read)(const FieldReader& r, std::string_view name, AppSettings& into);
  // Taken as written by an override, rather than read as a JSON value.
  bool text = false;
};

// Two numbers, x then y: a place on the screen.
void Coordinates(const FieldReader& r, std::string_view name, float& x, float& y) {
  constexpr std::string_view kExpected = "a list of two numbers, x and y";
  const Json& v = r.Required(name, kExpected);
  double xd = 0, yd = 0;
  // The order matters: the array and length tests come first, so v[0] and v[1] are touched only
  // when both exist. The limit is inclusive: 1000000 passes, 1000001 does not.
  if (!v.is_array() || v.size() != 2 || !content::FiniteNumber(v[0], &xd) || !content::FiniteNumber(v[1], &yd) ||
      std::abs(xd) > 1e6 || std::abs(yd) > 1e6)
    r.Wrong(name, kExpected, v);
  x = static_cast<float>(xd);
  y = static_cast<float>(yd);
}

// A list of whole numbers that 32 bits hold, in any order, any of them
// repeated.
std::vector<int32_t> WholeNumbers(const FieldReader& r, std::string_view name) {
  constexpr std::string_view kExpected = "a list of whole numbers";
  const Json& v = r.Required(name, kExpected);
  if (!v.is_array()) r.Wrong(name, kExpected, v);
  std::vector<int32_t> out;
  for (const Json& item : v) {
    double n = 0;
    // Whole is judged by value, so 3.0 passes and 2.5 does not. The range test must precede the
    // cast below, since converting an out-of-range double to int32_t is undefined; 2147483648 is
    // refused here. One bad item rejects the whole list, and an empty list passes.
    if (!content::FiniteNumber(item, &n) || n != std::floor(n) || n < INT32_MIN || n > INT32_MAX)
      r.Wrong(name, kExpected, v);
    out.push_back(static_cast<int32_t>(n));
  }
  return out;
}

// BannerSize's values by name.
constexpr std::array<std::string_view, 2> kBannerSizes = {"Adaptive", "Simple_320x50"};

// Every setting, in the file's order, with what it must be.
constexpr std::array<Rule, 17> kRules = {{
    {"internet_popup_policy", [](const FieldReader& r, std::string_view n,
                                 AppSettings& s) { s.internet_popup_policy = r.WholeNumber(n, 0, 2); }},
    {"internet_check_interval",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.internet_check_interval = r.PositiveNumber(n); }},
    {"privacy_policy_link",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.privacy_policy_link = r.Text(n); }, true},
    {"testing_mode", [](const FieldReader& r, std::string_view n, AppSettings& s) { s.testing_mode = r.Flag(n); }},
    {"internet_watch_interval",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.internet_watch_interval = r.PositiveNumber(n); }},
    {"ping_address", [](const FieldReader& r, std::string_view n, AppSettings& s) { s.ping_address = r.Text(n); },
     true},
    {"ping_time_out",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.ping_time_out = r.PositiveNumber(n); }},
    // A ping answers in well under ten seconds or not at all.
    {"good_ping_ms",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.good_ping_ms = r.WholeNumber(n, 1, 10000); }},
    {"simple_banner_size",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.simple_banner_size = r.Choice(n, kBannerSizes); },
     true},
    {"simple_banner_fixed_position", [](const FieldReader& r, std::string_view n,
                                        AppSettings& s) { s.simple_banner_fixed_position = r.Flag(n); }},
    {"simple_banner_position", [](const FieldReader& r, std::string_view n,
                                  AppSettings& s) { Coordinates(r, n, s.simple_banner_x, s.simple_banner_y); }},
    {"square_banner_fixed_position", [](const FieldReader& r, std::string_view n,
                                        AppSettings& s) { s.square_banner_fixed_position = r.Flag(n); }},
    {"square_banner_position", [](const FieldReader& r, std::string_view n,
                                  AppSettings& s) { Coordinates(r, n, s.square_banner_x, s.square_banner_y); }},
    {"device_above_2gb",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.device_above_2gb = r.Flag(n); }},
    {"ads_loading_order",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.ads_loading_order = WholeNumbers(r, n); }},
    // 0 gives up on a request at the timer's first update; an hour is
    // longer than any network takes to answer.
    {"ad_request_time_out", [](const FieldReader& r, std::string_view n,
                               AppSettings& s) { s.ad_request_time_out = r.WholeNumber(n, 0, 3600); }},
    {"use_loading_bar",
     [](const FieldReader& r, std::string_view n, AppSettings& s) { s.use_loading_bar = r.Flag(n); }},
}};

// An exact, case-sensitive match. The pointer leads into the constexpr table, so it stays valid
// for the whole run; an unknown name gives null.
const Rule* FindRule(std::string_view name) {
  const auto it = std::find_if(kRules.begin(), kRules.end(), [&](const Rule& rule) { return rule.name == name; });
  return it == kRules.end() ? nullptr : &*it;
}

AppSettings Read(const FieldReader& r) {
  AppSettings settings;
  // Rules run in table order, so with several bad settings the earliest in the table is the one
  // reported, and the throw means no half-filled settings are returned.
  for (const Rule& rule : kRules) rule.read(r, rule.name, settings);
  return settings;
}

// Checks only the outer shape: valid JSON, an object, no unknown names. Missing settings and wrong
// kinds come to light later, in Read.
Json ParseRoot(std::string_view file_name, std::string_view text) {
  const std::string file(file_name);
  content::Parsed parsed = content::ParseJson(text);
  if (!parsed.Ok())
    throw content::ContentError(file + ": not valid JSON: " + content::WithoutParserTag(parsed.error));
  if (!parsed.value.is_object())
    throw content::ContentError(file + ": must be a JSON object of settings, not " + content::Shown(parsed.value, 40));
  const std::vector<std::string_view> names = AppSettings::Names();
  FieldReader(file + ": ", parsed.value).NoOtherFields(names, "the settings");
  // The move is needed: a member of a local is not moved implicitly on return, so without it the
  // whole tree would be copied.
  return std::move(parsed.value);
}

// The built-in file, read once; a broken one throws at every use, and the
// test suite reads it, so it does not get far.
const Json& BuiltInRoot() {
  // If ParseRoot throws, the static stays uninitialised and the next call tries again.
  static const Json root = ParseRoot(kSettingsFile, BuiltInSettingsText());
  return root;
}

// Main thread only, like the builders that read them.
Json& Overrides() {
  static Json overrides = Json::object();
  return overrides;
}

// Going through Overrides() makes the reset independent of initialisation order, as the object is
// built on first use.
const engine::AppStatic kForgetOverrides([] { Overrides() = Json::object(); });

}  // namespace

AppSettings AppSettings::Parse(std::string_view file_name, std::string_view text) {
  const Json root = ParseRoot(file_name, text);
  return Read(FieldReader(std::string(file_name) + ": ", root));
}

AppSettings AppSettings::Current() {
  // Works on a copy, so the built-in root keeps its own values. An override replaces the whole
  // value: [0,9,0] takes the place of the listed order and is not appended to it. Override refuses
  // unknown names, so the merge adds no new fields.
  Json merged = BuiltInRoot();
  for (auto it = Overrides().begin(); it != Overrides().end(); ++it) merged[it.key()] = it.value();
  return Read(FieldReader(std::string(kSettingsFile) + ": ", merged));
}

std::string AppSettings::Override(std::string_view name, std::string_view text) {
  const Rule* rule = FindRule(name);
  if (!rule)
    return "unknown setting \"" + std::string(name) + "\"; the settings are " +
           content::QuotedList(Names(), " and ");
  // Text settings stop here, so an input such as 123 or true stays a string and is not turned into
  // a number or a flag.
  Json value = std::string(text);
  if (!rule->text) {
    // A number, true/false or a list as JSON writes it; anything else
    // stays text, so the message shows what was given.
    content::Parsed parsed = content::ParseJson(text);
    // For a number setting, 2.5 becomes a number, while fast does not parse and stays text for the
    // rule to refuse. An object also stays text.
    if (parsed.Ok() && (parsed.value.is_primitive() || parsed.value.is_array())) value = std::move(parsed.value);
  }
  Json candidate = Json::object();
  candidate[std::string(name)] = value;
  try {
    AppSettings scratch;
    // The candidate holds this one field, so only its own rule is run and the other settings need
    // not be present. The scratch result is thrown away; only the check counts. The empty prefix
    // leaves the message starting with the word the handler below looks for.
    rule->read(FieldReader({}, candidate), rule->name, scratch);
  } catch (const content::ContentError& e) {
    // The reader says `field "NAME" ...`; here it is a setting.
    std::string message = e.what();
    // Six is the length of "field " with its space, so field "good_ping_ms" becomes setting
    // "good_ping_ms".
    if (message.rfind("field ", 0) == 0) message = "setting " + message.substr(6);
    return message;
  }
  // Reached only once the rule has accepted the value, so a refused one leaves any earlier
  // override in place. A second accepted value for the same name replaces the first.
  Overrides()[std::string(name)] = std::move(value);
  return {};
}

// The views point at the table's string literals, so they outlive the returned vector.
std::vector<std::string_view> AppSettings::Names() {
  std::vector<std::string_view> names;
  for (const Rule& rule : kRules) names.push_back(rule.name);
  return names;
}

void ApplySettings(const AppSettings& settings, GameConfigurationsScript& config) {
  config.PrivacyPolicyLink = settings.privacy_policy_link;
  config.TimeCheckAterTime = settings.internet_check_interval;
  config.InternetPopUpValue = settings.internet_popup_policy;
}

void ApplySettings(const AppSettings& settings, SDKManager& manager) {
  manager.InTestingMode = settings.testing_mode;
  manager.PingAddress = settings.ping_address;
  manager.PingTimeOut = settings.ping_time_out;
  manager.GoodPingMs = settings.good_ping_ms;
}

// The field has the same name as one on GameConfigurationsScript but takes a different setting:
// the watch interval here, the check interval there.
void ApplySettings(const AppSettings& settings, InternetChecker& checker) {
  checker.TimeCheckAterTime = settings.internet_watch_interval;
}

void ApplySettings(const AppSettings& settings, AdsManager& ads) {
  // The stored number is cast straight to the enum, so the order of kBannerSizes must match
  // BannerSize's values: Simple_320x50 is at index 1 and must be value 1.
  ads.SimpleBannerSize = static_cast<BannerSize>(settings.simple_banner_size);
  ads.UseSimpleBannerFixedPosition = settings.simple_banner_fixed_position;
  ads.SimpleBannerPosition = {settings.simple_banner_x, settings.simple_banner_y};
  ads.UseSqaureBannerFixPosition = settings.square_banner_fixed_position;
  ads.SqaureBannerPosition = {settings.square_banner_x, settings.square_banner_y};
  ads.DeviceAbove2GB = settings.device_above_2gb;
  // Copied as raw numbers, with order and repeats kept; WholeNumbers checked only that each fits
  // 32 bits, not that it names a known step.
  ads.AdsLoadingOrder = settings.ads_loading_order;
  ads.AdRequestTimeOutValue = settings.ad_request_time_out;
}

void ApplySettings(const AppSettings& settings, KelvrinMediation::LoadingScript& loading) {
  loading.IsUsingLoading = settings.use_loading_bar;
}

}  // namespace scenes
