#include "app/headless/run_summary.h"

#include <cstdio>

#include "game/content/weapon_catalogue.h"
#include "platform/sim/sim_trace.h"

namespace armory::headless {

RunSummary::RunSummary() {
  for (const scenes::WeaponRecord& w : scenes::BuiltInCatalogue().weapons) {
    const bool bomb = w.TimeBomb.has_value();
    const std::string& clip = bomb ? w.TimeBomb->BombExplode : w.FireSound;
    if (clip.empty() || by_clip_.count(clip)) continue;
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
    auto it = screens_.begin();
    while (it != screens_.end() && it->first != name) ++it;
    if (it == screens_.end())
      screens_.emplace_back(std::string(name), 1);
    else
      ++it->second;
  } else if (event.type == sim::trace::kStep) {
    ++steps_;
  } else if (event.type == trace::kQuit) {
    quit_ = true;
  }
}

std::string RunSummary::Text(double game_seconds) const {
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", game_seconds);
  std::string out = "The demo played " + std::to_string(steps_) + (steps_ == 1 ? " step" : " steps") + " in " +
                    time + " s of game time on the simulated phone, " +
                    (quit_ ? "then the app quit.\n" : "then it stopped.\n");
  std::string weapons;
  for (const Fired& f : fired_) {
    if (!f.count) continue;
    if (!weapons.empty()) weapons += ", ";
    const char* noun = f.explodes ? (f.count == 1 ? "explosion" : "explosions") : (f.count == 1 ? "shot" : "shots");
    weapons += f.weapon + " " + std::to_string(f.count) + " " + noun;
  }
  out += "Weapons fired: " + (weapons.empty() ? std::string("none") : weapons) + ".\n";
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
