#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/preferences.h"
#include "platform/engine/world.h"

namespace armory::headless {

// A scenario, read and checked as a whole before any of it runs.
//
// One step a line; `#` starts a comment; words are separated by blanks and a
// value with blanks goes in double quotes (\" and \\ inside them).

enum class CompareOp { kEq, kNe, kLt, kLe, kGt, kGe };
std::string_view CompareOpText(CompareOp op);

struct Condition {
  enum class Kind { kScene, kActive, kInactive, kPref, kMissing, kLog };
  Kind kind = Kind::kScene;
  std::string subject;  // the scene, path, key or log text
  CompareOp op = CompareOp::kEq;
  bool text_value = false;  // the value was quoted: compared as text
  std::string text;
  double number = 0;
  std::string written;  // as it stands in the file, for messages
  // Scene, object and log conditions are about the running app.
  bool NeedsApp() const { return kind != Kind::kPref && kind != Kind::kMissing; }
};

struct Step {
  enum class Kind {
    kDevice,
    kPref,
    kLaunch,
    kRun,
    kUntil,
    kTap,
    kPress,
    kRelease,
    kHold,
    kShake,
    kNetwork,
    kPause,
    kResume,
    kQuit,
    kTree,
    kExpect,
  };
  Kind kind = Kind::kRun;
  int line = 0;
  std::string text;  // the line without its comment, trimmed

  std::string path;                                           // tap, press, release, hold
  std::string scene;                                          // launch; empty for the app's first scene
  double seconds = 0;                                         // run, hold, shake; the timeout of until
  std::string seconds_text;                                   // as written
  float g = 0;                                                // shake
  std::vector<std::pair<std::string, std::string>> settings;  // device
  std::string key;                                            // pref
  engine::PrefValue value;                                    // pref
  engine::NetworkReachability network = engine::NetworkReachability::NotReachable;
  Condition condition;  // until, expect
};

struct Scenario {
  std::string name;  // the file as given, or "demo"
  std::vector<Step> steps;
};

struct ParsedScenario {
  Scenario scenario;
  // Empty when the whole file is good; otherwise the one line that says
  // "NAME:LINE: what was wrong; expected what".
  std::string error;
};

// `scenes` are the names `launch` and `scene ==` may use.
ParsedScenario ParseScenario(std::string name, std::string_view text, const std::vector<std::string>& scenes);

// "NAME:LINE: what; expected expected".
std::string LineError(std::string_view name, int line, std::string_view what, std::string_view expected);

inline constexpr std::string_view kConditionUsage =
    "scene == NAME, active PATH, inactive PATH, pref KEY OP VALUE, missing KEY or log \"TEXT\"";

}  // namespace armory::headless
