#include "game/content/game_settings.h"

#include <algorithm>
#include <array>

#include "game/shell/game_configurations_script.h"

namespace scenes {

namespace {

using engine::content::FieldReader;

struct Rule {
  std::string_view name;
  void (*read)(const FieldReader& r, std::string_view name, GameSettings& into);
  // Taken as written by an override, rather than read as a JSON value.
  bool text = false;
};

// Every setting, in the file's order, with what it must be.
constexpr std::array<Rule, 3> kRules = {{
    {"internet_popup_policy", [](const FieldReader& r, std::string_view n,
                                 GameSettings& s) { s.internet_popup_policy = r.WholeNumber(n, 0, 2); }},
    {"internet_check_interval", [](const FieldReader& r, std::string_view n,
                                   GameSettings& s) { s.internet_check_interval = r.PositiveNumber(n); }},
    {"privacy_policy_link",
     [](const FieldReader& r, std::string_view n, GameSettings& s) { s.privacy_policy_link = r.Text(n); }, true},
}};

constexpr std::array<std::string_view, kRules.size()> kNames = [] {
  std::array<std::string_view, kRules.size()> names{};
  for (size_t i = 0; i < kRules.size(); ++i) names[i] = kRules[i].name;
  return names;
}();

const Rule* FindRule(std::string_view name) {
  const auto it = std::find_if(kRules.begin(), kRules.end(), [&](const Rule& rule) { return rule.name == name; });
  return it == kRules.end() ? nullptr : &*it;
}

}  // namespace

std::span<const std::string_view> GameSettingNames() { return kNames; }

GameSettings ReadGameSettings(const FieldReader& file) {
  GameSettings settings;
  for (const Rule& rule : kRules) rule.read(file, rule.name, settings);
  return settings;
}

bool ReadGameSetting(const FieldReader& file, std::string_view name, GameSettings& into) {
  const Rule* rule = FindRule(name);
  if (!rule) return false;
  rule->read(file, rule->name, into);
  return true;
}

bool TakesGameText(std::string_view name) {
  const Rule* rule = FindRule(name);
  return rule && rule->text;
}

void ApplySettings(const GameSettings& settings, GameConfigurationsScript& config) {
  config.PrivacyPolicyLink = settings.privacy_policy_link;
  config.TimeCheckAterTime = settings.internet_check_interval;
  config.InternetPopUpValue = settings.internet_popup_policy;
}

}  // namespace scenes
