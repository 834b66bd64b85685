#include "game/screens/app_settings.h"

#include <algorithm>
#include <array>

#include "game/shell/game_configurations_script.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/app_statics.h"

namespace scenes {

namespace {

namespace content = engine::content;
using content::FieldReader;
using content::Json;

struct Rule {
  std::string_view name;
  void (*read)(const FieldReader& r, std::string_view name, AppSettings& into);
  // Taken as written by an override, rather than read as a JSON value.
  bool text = false;
};

// Every setting, in the file's order, with what it must be.
constexpr std::array<Rule, 8> kRules = {{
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
}};

const Rule* FindRule(std::string_view name) {
  const auto it = std::find_if(kRules.begin(), kRules.end(), [&](const Rule& rule) { return rule.name == name; });
  return it == kRules.end() ? nullptr : &*it;
}

AppSettings Read(const FieldReader& r) {
  AppSettings settings;
  for (const Rule& rule : kRules) rule.read(r, rule.name, settings);
  return settings;
}

Json ParseRoot(std::string_view file_name, std::string_view text) {
  const std::string file(file_name);
  content::Parsed parsed = content::ParseJson(text);
  if (!parsed.Ok())
    throw content::ContentError(file + ": not valid JSON: " + content::WithoutParserTag(parsed.error));
  if (!parsed.value.is_object())
    throw content::ContentError(file + ": must be a JSON object of settings, not " + content::Shown(parsed.value, 40));
  const std::vector<std::string_view> names = AppSettings::Names();
  FieldReader(file + ": ", parsed.value).NoOtherFields(names, "the settings");
  return std::move(parsed.value);
}

// The built-in file, read once; a broken one throws at every use, and the
// test suite reads it, so it does not get far.
const Json& BuiltInRoot() {
  static const Json root = ParseRoot(kSettingsFile, BuiltInSettingsText());
  return root;
}

// Main thread only, like the builders that read them.
Json& Overrides() {
  static Json overrides = Json::object();
  return overrides;
}

const engine::AppStatic kForgetOverrides([] { Overrides() = Json::object(); });

}  // namespace

AppSettings AppSettings::Parse(std::string_view file_name, std::string_view text) {
  const Json root = ParseRoot(file_name, text);
  return Read(FieldReader(std::string(file_name) + ": ", root));
}

AppSettings AppSettings::Current() {
  Json merged = BuiltInRoot();
  for (auto it = Overrides().begin(); it != Overrides().end(); ++it) merged[it.key()] = it.value();
  return Read(FieldReader(std::string(kSettingsFile) + ": ", merged));
}

std::string AppSettings::Override(std::string_view name, std::string_view text) {
  const Rule* rule = FindRule(name);
  if (!rule)
    return "unknown setting \"" + std::string(name) + "\"; the settings are " +
           content::QuotedList(Names(), " and ");
  Json value = std::string(text);
  if (!rule->text) {
    // A number or true/false as JSON writes it; anything else stays text,
    // so the message shows what was given.
    content::Parsed parsed = content::ParseJson(text);
    if (parsed.Ok() && parsed.value.is_primitive()) value = std::move(parsed.value);
  }
  Json candidate = Json::object();
  candidate[std::string(name)] = value;
  try {
    AppSettings scratch;
    rule->read(FieldReader({}, candidate), rule->name, scratch);
  } catch (const content::ContentError& e) {
    // The reader says `field "NAME" ...`; here it is a setting.
    std::string message = e.what();
    if (message.rfind("field ", 0) == 0) message = "setting " + message.substr(6);
    return message;
  }
  Overrides()[std::string(name)] = std::move(value);
  return {};
}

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

void ApplySettings(const AppSettings& settings, InternetChecker& checker) {
  checker.TimeCheckAterTime = settings.internet_watch_interval;
}

}  // namespace scenes
