#pragma once

#include <optional>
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
  enum class Kind { kScene, kActive, kInactive, kPref, kMissing, kLog, kText, kTorch, kFill, kOpacity };
  Kind kind = Kind::kScene;
  std::string subject;  // the scene, path, key or log text; "on" or "off" for the torch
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
    kPermission,
    kJava,
    kSlide,
    kStart,
    kDialog,
    kPing,
  };
  enum class JavaFault { kMissing, kThrow, kRestore };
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
  double number = 0;    // slide
  // permission: grant or refuse, or with `automatic` also off
  std::string answer;
  bool automatic = false;
  JavaFault java_fault = JavaFault::kMissing;  // java
  std::string java_class, java_member;         // java; an empty member is the whole class
  std::string message;                         // java throw
  std::string button;                          // dialog press
  // ping: the answer's time, none for no answer; `ping_default` goes back
  // to the phone's own (an answer while it has a network).
  std::optional<int32_t> ping_ms;
  bool ping_default = false;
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

// `scenes` are the names `launch` and `scene ==` may use; `gameplay_scene` is
// where `start gameplay` goes (empty: the app has none yet).
ParsedScenario ParseScenario(std::string name, std::string_view text, const std::vector<std::string>& scenes,
                             std::string_view gameplay_scene = {});

// "NAME:LINE: what; expected expected".
std::string LineError(std::string_view name, int line, std::string_view what, std::string_view expected);

inline constexpr std::string_view kConditionUsage =
    "scene == NAME, active PATH, inactive PATH, pref KEY OP VALUE, missing KEY, log \"TEXT\", "
    "text PATH == \"VALUE\", torch on|off, fill PATH OP NUMBER or opacity PATH OP NUMBER";

}  // namespace armory::headless
