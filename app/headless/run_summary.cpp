/*
 * Turns a run's trace events into a short plain-English report. The constructor indexes the
 * built-in weapon catalogue, by firing clip and by position, and Record then counts each event as
 * it passes, so no event is kept. Stored preferences take a longer path: RecordPref remembers
 * video counts and, when an owned key is set, decides whether that was an unlock, with
 * UnlockedName turning the key's suffix into a weapon name. Text only reads these tallies, so it
 * reports whatever has been recorded up to the call.
 */
#include "app/headless/run_summary.h"

#include <algorithm>
#include <cstdio>

#include "game/content/weapon_catalogue.h"
#include "game/selection/weapon_selection_key_data.h"
#include "platform/sim/sim_trace.h"

namespace armory::headless {

namespace {

// False for empty text, so a bare "3D" with no index after it does not count as a 3D suffix.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The 3D list keeps its collection under stems of its own.
constexpr std::string_view k3DMark = "3D";

}  // namespace

RunSummary::RunSummary() {
  for (const scenes::WeaponRecord& w : scenes::BuiltInCatalogue().weapons) {
    // Added before the skip below, so that a position in names_ stays the catalogue index even for
    // a weapon without a clip of its own.
    names_.push_back(w.Name);
    const bool bomb = w.TimeBomb.has_value();
    const std::string& clip = bomb ? w.TimeBomb->BombExplode : w.FireSound;
    // When two weapons share a clip the first in the catalogue keeps it, and its sounds are
    // counted there.
    if (clip.empty() || by_clip_.count(clip)) continue;
    // The size before the push is the position the new entry is about to take.
    by_clip_.emplace(clip, fired_.size());
    fired_.push_back({w.Name, bomb, 0});
  }
}

void RunSummary::Record(const engine::TraceEvent& event) {
  namespace trace = engine::trace;
  if (event.type == trace::kSound) {
    auto it = by_clip_.find(event.Text(trace::field::kClip));
    if (it != by_clip_.end()) ++fired_[it->second].count;
  } else if (event.type == trace::kScene) {
    const std::string_view name = event.Text(trace::field::kName);
    // A linear search over a vector, not a map, keeps the screens in the order first seen.
    auto it = screens_.begin();
    while (it != screens_.end() && it->first != name) ++it;
    if (it == screens_.end())
      screens_.emplace_back(std::string(name), 1);
    else
      ++it->second;
  } else if (event.type == trace::kPref) {
    RecordPref(event);
  } else if (event.type == sim::trace::kStep) {
    ++steps_;
  } else if (event.type == trace::kQuit) {
    quit_ = true;
  }
}

// A weapon is unlocked when its owned key is set while its stored video
// count has run down to none: the first run marks its gifts owned before it
// stores any count, and a preset has none at all.
void RunSummary::RecordPref(const engine::TraceEvent& event) {
  namespace trace = engine::trace;
  static const WeaponSelectionKeyData keys;
  const std::string_view key = event.Text(trace::field::kKey);
  const engine::TraceValue* value = event.Find(trace::field::kValue);
  if (!value || value->GetKind() != engine::TraceValue::Kind::kInt) return;
  // The video stem begins with the owned stem: it goes first.
  if (key.starts_with(keys.WeaponVideoKey)) {
    videos_left_.insert_or_assign(std::string(key.substr(keys.WeaponVideoKey.size())), value->Int());
    return;
  }
  // Only a write of 1 marks a weapon owned; the count must already be stored by then, since a
  // later count does not look back at this write.
  if (!key.starts_with(keys.WeaponKey) || value->Int() != 1) return;
  const std::string_view suffix = key.substr(keys.WeaponKey.size());
  auto left = videos_left_.find(suffix);
  // With suffix "3", a stored count of 1 stops here, while 0 goes on to the name.
  if (left == videos_left_.end() || left->second > 0) return;
  std::string name = UnlockedName(suffix);
  // Setting the same owned key again adds no second entry.
  if (!name.empty() && std::find(unlocked_.begin(), unlocked_.end(), name) == unlocked_.end())
    unlocked_.push_back(std::move(name));
}

// "3" is the 2D list's AK-47, "3D3" the 3D list's.
std::string RunSummary::UnlockedName(std::string_view suffix) const {
  const bool three_d = suffix.starts_with(k3DMark) && AllDigits(suffix.substr(k3DMark.size()));
  const std::string_view index_text = three_d ? suffix.substr(k3DMark.size()) : suffix;
  // At most four digits, so std::stoi cannot overflow and throw.
  if (!AllDigits(index_text) || index_text.size() > 4) return {};
  const size_t index = static_cast<size_t>(std::stoi(std::string(index_text)));
  // Indexes count from zero, so with 10 names "9" is the last valid one; an empty name makes
  // RecordPref drop the event.
  if (index >= names_.size()) return {};
  return three_d ? names_[index] + " (3D)" : names_[index];
}

std::string RunSummary::Text(double game_seconds) const {
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", game_seconds);
  std::string out = "The demo played " + std::to_string(steps_) + (steps_ == 1 ? " step" : " steps") + " in " +
                    time + " s of game time on the simulated phone, " +
                    (quit_ ? "then the app quit.\n" : "then it stopped.\n");
  std::string weapons;
  for (const Fired& f : fired_) {
    // Every weapon with a clip has an entry from the start, so those never fired are left out
    // here.
    if (!f.count) continue;
    if (!weapons.empty()) weapons += ", ";
    const char* noun = f.explodes ? (f.count == 1 ? "explosion" : "explosions") : (f.count == 1 ? "shot" : "shots");
    weapons += f.weapon + " " + std::to_string(f.count) + " " + noun;
  }
  out += "Weapons fired: " + (weapons.empty() ? std::string("none") : weapons) + ".\n";
  std::string unlocked;
  for (const std::string& name : unlocked_) unlocked += (unlocked.empty() ? "" : ", ") + name;
  out += "Unlocked with rewarded videos: " + (unlocked.empty() ? std::string("none") : unlocked) + ".\n";
  std::string screens;
  for (const auto& [name, times] : screens_) {
    if (!screens.empty()) screens += ", ";
    screens += name;
    if (times > 1) screens += " (" + std::to_string(times) + " times)";
  }
  out += "Screens: " + (screens.empty() ? std::string("none") : screens) + ".\n";
#ifdef ARMORY_HAS_DESKTOP
  out +=
      "Every event: --verbose (readable, here) or --trace FILE (JSON lines). The window: run it where there is a "
      "display (DISPLAY or WAYLAND_DISPLAY).\n";
#else
  out +=
      "Every event: --verbose (readable, here) or --trace FILE (JSON lines). The window: build with SDL2 and "
      "SDL2_ttf installed.\n";
#endif
  return out;
}

}  // namespace armory::headless
