#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/trace.h"

namespace armory::headless {

// What a run did, in a few lines for a person who did not ask for every
// event: the weapons fired and how often, the weapons its videos unlocked,
// the screens it went through, how long it took. Read off the trace's
// events as they pass.
class RunSummary {
 public:
  RunSummary();
  void Record(const engine::TraceEvent& event);
  // `game_seconds`: the run's game time at its end, relaunches included.
  std::string Text(double game_seconds) const;

 private:
  void RecordPref(const engine::TraceEvent& event);
  std::string UnlockedName(std::string_view suffix) const;

  struct Fired {
    std::string weapon;
    bool explodes = false;  // a bomb's go off, a gun's fire
    int count = 0;
  };
  // A weapon's firing sound names the weapon: each clip is one weapon's.
  std::map<std::string, size_t, std::less<>> by_clip_;
  std::vector<Fired> fired_;
  std::vector<std::string> names_;  // the catalogue's, by index
  // The last video count stored for each weapon ("WeaponVideo" + the
  // weapon's suffix), to tell an unlock from the first run's gifts and
  // from a scenario's own presets, which have no count behind them.
  std::map<std::string, int64_t, std::less<>> videos_left_;
  std::vector<std::string> unlocked_;  // in the order unlocked
  std::vector<std::pair<std::string, int>> screens_;  // in the order first seen
  int steps_ = 0;
  bool quit_ = false;
};

}  // namespace armory::headless
