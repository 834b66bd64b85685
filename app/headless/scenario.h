#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/scenario_words.h"

namespace armory::headless {

// A scenario, read and checked as a whole before any of it runs.
//
// One step a line; `#` starts a comment; words are separated by blanks and a
// value with blanks goes in double quotes (\" and \\ inside them). The words
// themselves come from a registry (AppScenarioWords()).

using sim::scenario::LineError;

struct Scenario {
  std::string name;  // the file as given, or "demo"
  std::vector<sim::scenario::StepPtr> steps;
  // The event types its conditions read from the trace; only these are kept.
  std::set<std::string> trace_types;
};

struct ParsedScenario {
  Scenario scenario;
  // Empty when the whole file is good; otherwise the one line that says
  // "NAME:LINE: what was wrong; expected what".
  std::string error;
};

// What a scenario may be: a file of steps, not any file at all.
inline constexpr size_t kMaxScenarioBytes = 1024 * 1024;
inline constexpr size_t kMaxLineLength = 4096;

// Every word of the app's scenarios: the app's own steps and conditions and
// those of each simulated service.
const sim::scenario::ScenarioWords& AppScenarioWords();

// `scenes` are the names `launch` and `scene ==` may use; `gameplay_scene` is
// where `start gameplay` goes (empty: the app has none yet).
ParsedScenario ParseScenario(std::string name, std::string_view text, const std::vector<std::string>& scenes,
                             std::string_view gameplay_scene = {},
                             const sim::scenario::ScenarioWords& words = AppScenarioWords());

}  // namespace armory::headless
