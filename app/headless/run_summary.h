#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/trace.h"

namespace armory::headless {

// What a run did, in a few lines for a person who did not ask for every
// event: the weapons fired and how often, the screens it went through, how
// long it took. Read off the trace's events as they pass.
class RunSummary {
 public:
  RunSummary();
  void Record(const engine::TraceEvent& event);
  // `game_seconds`: the run's game time at its end, relaunches included.
  std::string Text(double game_seconds) const;

 private:
  struct Fired {
    std::string weapon;
    bool explodes = false;  // a bomb's go off, a gun's fire
    int count = 0;
  };
  // A weapon's firing sound names the weapon: each clip is one weapon's.
  std::map<std::string, size_t, std::less<>> by_clip_;
  std::vector<Fired> fired_;
  std::vector<std::pair<std::string, int>> screens_;  // in the order first seen
  int steps_ = 0;
  bool quit_ = false;
};

}  // namespace armory::headless
