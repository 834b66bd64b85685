/*
 * One table pairs each setting's name with a lambda that checks its value and stores it. The name
 * list, the whole-file read, the single override and the text-or-JSON question are all answered
 * from that table, so they cannot disagree about which settings exist. ApplySettings is the
 * separate last step that hands the values to the configuration object.
 */
#include "game/content/game_settings.h"

#include <array>

#include "game/shell/game_configurations_script.h"
#include "platform/content/setting_rules.h"

namespace scenes {

namespace {

using engine::content::FieldReader;

// Every setting, in the file's order, with what it must be.
constexpr engine::content::SettingRules<GameSettings, 3> kRules{{{
    {"internet_popup_policy", [](const FieldReader& r, std::string_view n,
                                 GameSettings& s) { s.internet_popup_policy = r.WholeNumber(n, 0, 2); }},
    {"internet_check_interval", [](const FieldReader& r, std::string_view n,
                                   GameSettings& s) { s.internet_check_interval = r.PositiveNumber(n); }},
    {"privacy_policy_link",
     [](const FieldReader& r, std::string_view n, GameSettings& s) { s.privacy_policy_link = r.Text(n); }, true},
}}};

}  // namespace

std::span<const std::string_view> GameSettingNames() { return kRules.Names(); }

GameSettings ReadGameSettings(const FieldReader& file) { return kRules.ReadAll(file); }

bool ReadGameSetting(const FieldReader& file, std::string_view name, GameSettings& into) {
  return kRules.ReadOne(file, name, into);
}

bool TakesGameText(std::string_view name) { return kRules.TakesText(name); }

// Copies the values as they stand: the policy's range of 0 to 2 and the positive interval are
// enforced while reading through the table, not here.
void ApplySettings(const GameSettings& settings, GameConfigurationsScript& config) {
  config.PrivacyPolicyLink = settings.privacy_policy_link;
  config.TimeCheckAterTime = settings.internet_check_interval;
  config.InternetPopUpValue = settings.internet_popup_policy;
}

}  // namespace scenes
