#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/content/content_reader.h"

namespace engine::content {

// How one setting of a settings file is read into `Settings`: its name, its
// reader (which checks what it must be), and whether an override takes it
// as written rather than as a JSON value (a link, an address).
template <class Settings>
struct SettingRule {
  std::string_view name;
  void (*read)(const FieldReader& r, std::string_view name, Settings& into);
  bool text = false;
};

// Every setting of one settings file's half, in the file's order: read all
// of them, one by name (for an override), and say which there are. The two
// halves of content/settings.json (the game's and the mediation layer's)
// are each one of these, so they read and override alike.
template <class Settings, size_t N>
class SettingRules {
 public:
  constexpr explicit SettingRules(std::array<SettingRule<Settings>, N> rules) : rules_(rules) {
    for (size_t i = 0; i < N; ++i) names_[i] = rules_[i].name;
  }

  std::span<const std::string_view> Names() const { return names_; }

  Settings ReadAll(const FieldReader& file) const {
    Settings settings;
    for (const SettingRule<Settings>& rule : rules_) rule.read(file, rule.name, settings);
    return settings;
  }

  // False, with `into` untouched, when no setting has that name.
  bool ReadOne(const FieldReader& file, std::string_view name, Settings& into) const {
    const SettingRule<Settings>* rule = Find(name);
    if (!rule) return false;
    rule->read(file, rule->name, into);
    return true;
  }

  bool TakesText(std::string_view name) const {
    const SettingRule<Settings>* rule = Find(name);
    return rule && rule->text;
  }

 private:
  const SettingRule<Settings>* Find(std::string_view name) const {
    const auto it = std::find_if(rules_.begin(), rules_.end(),
                                 [&](const SettingRule<Settings>& rule) { return rule.name == name; });
    return it == rules_.end() ? nullptr : &*it;
  }

  std::array<SettingRule<Settings>, N> rules_;
  std::array<std::string_view, N> names_{};
};

}  // namespace engine::content
