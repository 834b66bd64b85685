#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/engine/shown_input.h"

namespace sim {

class SimPlatform;
class FrameDriver;
class Sensors;
struct DeviceProfile;

// The words of the scenario language. Each simulated service brings its own
// steps (how a line is read, its usage, where it may stand, what it does)
// and the app brings the rest, so a new service adds a file of its words
// beside itself instead of a case in every switch of the runner.
namespace scenario {

using engine::Quoted;
using engine::ShownInput;
using engine::EscapedControls;

// What a step's run comes to: go on with the next step, or end the run
// with the runner's exit code.
inline constexpr int kGoOn = -1;
inline constexpr int kFailed = 1;    // an expectation failed, a wait timed out, an answer found no question
inline constexpr int kBadInput = 2;  // a bad line: an object that is not there

struct Word {
  std::string text;
  bool quoted = false;
  size_t begin = 0, end = 0;  // where it stands in the line
};

// What a line's own text can get wrong; the parser turns it into
// "NAME:LINE: what; expected expected".
struct Problem {
  std::string what;
  std::string expected;
};
using MaybeProblem = std::optional<Problem>;

std::string LineError(std::string_view name, int line, std::string_view what, std::string_view expected);

// ---- shared readers of values

bool ParseDouble(std::string_view text, double& out);
// The longest a step may take (run, hold, shake, an until's timeout, an
// event condition's window): 31 days.
inline constexpr double kMaxStepSeconds = 31.0 * 24 * 60 * 60;
// A time of 0 to kMaxStepSeconds; `usage` is what the message says is expected.
MaybeProblem Seconds(const Word& word, std::string_view usage, double& out);
// "a, b or c".
std::string OneOf(const std::vector<std::string>& names);
// A scene the app registered, or what the app has.
MaybeProblem KnownScene(const std::string& name, const std::vector<std::string>& scenes);

enum class CompareOp { kEq, kNe, kLt, kLe, kGt, kGe };
std::string_view CompareOpText(CompareOp op);
MaybeProblem ParseOp(const std::string& op, std::string_view usage, CompareOp& out);

template <class T>
bool Compare(const T& a, CompareOp op, const T& b) {
  switch (op) {
    case CompareOp::kEq:
      return a == b;
    case CompareOp::kNe:
      return a != b;
    case CompareOp::kLt:
      return a < b;
    case CompareOp::kLe:
      return a <= b;
    case CompareOp::kGt:
      return a > b;
    case CompareOp::kGe:
      return a >= b;
  }
  return false;
}

// ---- the trace as conditions read it

// One field of an event as the trace holds it: a number, or anything else
// as its text (a string's own text, true/false, JSON for the rest).
struct TraceField {
  std::string key;
  bool is_number = false;
  double number = 0;
  std::string text;
};

// An event kept for the conditions: its type, when it happened in game time
// counted over the whole run (relaunches included), and its fields.
struct TraceRecord {
  std::string type;
  double run_game_t = 0;
  std::vector<TraceField> fields;
  const TraceField* Find(std::string_view key) const;
};

// The events a run's conditions asked for, in the order they happened.
class TraceLog {
 public:
  virtual ~TraceLog() = default;
  virtual const std::vector<TraceRecord>& Events(std::string_view type) const = 0;
  // The game time of the run so far, on the events' clock.
  virtual double RunGameTime() const = 0;
};

// ---- running

// What a step or condition reaches while the scenario runs: the app's world
// of the moment (a relaunch makes a new one), the simulated phone, the
// virtual clock, the trace.
class RunContext {
 public:
  virtual ~RunContext() = default;
  virtual engine::World& World() = 0;
  virtual const engine::World& World() const = 0;
  virtual SimPlatform& Platform() = 0;
  virtual FrameDriver& Driver() = 0;
  virtual Sensors& Motion() = 0;
  virtual DeviceProfile& Profile() = 0;
  virtual const TraceLog& Trace() const = 0;
  // Where the app opens, and where `start gameplay` waits for it to be.
  virtual std::string_view FirstScene() const = 0;
  virtual std::string_view GameplayScene() const = 0;
  // Puts the gameplay scene's gameplay screen up when the scene opens on
  // another (a menu); false when it was up already or the app has none.
  virtual bool OpenGameplay() { return false; }
  // Quits the app and starts it again on the same store and phone.
  virtual void Relaunch() = 0;
  // A setting that outlives the app (the phone's, or a settings override):
  // applied now, and again to the world and phone of every relaunch, in
  // the order they were made.
  virtual void KeepForRelaunch(std::function<void(SimPlatform&, engine::World&)> apply) = 0;
  virtual std::string_view ScenarioName() const = 0;
  virtual std::ostream& Err() = 0;
  // Writes "NAME:LINE: what; expected expected" and returns `code`.
  int Fail(int line, std::string_view what, std::string_view expected, int code = kFailed);
};

// A checked condition of `expect` and `until`.
class Condition {
 public:
  struct Verdict {
    bool holds = false;
    std::string found;  // what was found instead, for the message
  };
  virtual ~Condition() = default;
  // `for_until`: tested in every frame of a wait; `explain`: also say what
  // was found (an until's test in every frame does without).
  virtual Verdict Evaluate(const RunContext& run, bool for_until, bool explain) const = 0;
  // Scene, object and log conditions are about the running app.
  virtual bool NeedsApp() const { return true; }
  // The event types this condition reads from the trace.
  virtual void TraceTypes(std::set<std::string>& types) const { (void)types; }
  std::string written;  // as it stands in the file, for messages
};
using ConditionPtr = std::unique_ptr<Condition>;

// A checked step, ready to run.
class Step {
 public:
  virtual ~Step() = default;
  virtual int Do(RunContext& run) const = 0;
  // Whether this line needs the app launched; the word's own rule unless
  // the line says otherwise (an `expect` of a stored value does not).
  virtual std::optional<bool> NeedsApp() const { return std::nullopt; }
  virtual const Condition* GetCondition() const { return nullptr; }
  // Whether the step may follow an app that quit by itself (a relaunch
  // starts it again); any other step after that is a mistake of the run.
  virtual bool RunsAfterQuit() const { return false; }
  int line = 0;
  std::string text;  // the line without its comment, trimmed
};
using StepPtr = std::unique_ptr<Step>;

// A step that is its action.
class ActionStep : public Step {
 public:
  using Action = std::function<int(RunContext&, const ActionStep&)>;
  explicit ActionStep(Action action, std::optional<bool> needs_app = std::nullopt)
      : action_(std::move(action)), needs_app_(needs_app) {}
  int Do(RunContext& run) const override { return action_(run, *this); }
  std::optional<bool> NeedsApp() const override { return needs_app_; }

 private:
  Action action_;
  std::optional<bool> needs_app_;
};

// What most of a service's words do to the simulated phone. A setting is
// how the phone or the person behaves, so it outlives the app: applied now
// and again to the phone of every relaunch. A step for now (a queued
// answer, a reset) is for the app running now and goes with it.
StepPtr Setting(std::function<void(SimPlatform&)> apply);
StepPtr ForNow(std::function<void(SimPlatform&)> apply);

// ---- parsing

class ScenarioWords;

// One line as the parser hands it to a word.
struct LineInput {
  int line_number = 0;
  std::string_view line;  // as it stands in the file
  std::string_view text;  // without its comment, trimmed
  const std::vector<Word>& words;  // words[0] is the step's own word
  const std::vector<std::string>& scenes;
  std::string_view gameplay_scene;
  const ScenarioWords& registry;
  const Word& Value(size_t i) const { return words[i + 1]; }
  size_t Values() const { return words.size() - 1; }
};

// The messages of a line that runs on past its words, named by the step's
// word and its first value ("consent reset", "notify dump"):
// "... takes no word after 'LAST', found N" once the first `used` values
// make the line whole,
Problem Extra(const LineInput& in, size_t used, std::string_view usage);
// and "... takes 1 or 2 words after 'VALUE', found N" for a count of words
// after the first value that is not `min` to `max` (-1: no limit).
Problem WrongCountAfter(const LineInput& in, int min, int max, std::string_view usage);

// Where the steps so far leave the app, for the order rules.
struct OrderState {
  int launch_line = 0;
  int pause_line = 0;
  int quit_line = 0;
};

struct StepWord {
  std::string word;
  std::string usage;
  int min_values = 0;
  int max_values = 0;  // -1: no limit
  bool needs_app = false;
  // Input and waiting for a condition need frames, and a paused app runs
  // none (time still passes for run and shake).
  bool needs_frames = false;
  std::function<MaybeProblem(const LineInput&, StepPtr&)> parse{};
  // The step's own place in the order, after the common rules; may move
  // the state on (launch, pause, quit).
  std::function<MaybeProblem(OrderState&, const Step&)> order{};
  // What a step that needs the app says before launch; the common message
  // when empty.
  std::function<Problem(const Step&)> before_launch{};
};

struct ConditionWord {
  std::string head;
  std::string usage;  // as the list of conditions names it
  // Reads words [first, last) of the line; words[first] is the head.
  std::function<MaybeProblem(const LineInput&, size_t first, size_t last, ConditionPtr&)> parse;
  // Conditions on the trace's events are listed after those on the app.
  bool on_trace = false;
};

class ScenarioWords {
 public:
  void AddStep(StepWord word);
  void AddCondition(ConditionWord word);
  // The order in which messages and help list the steps; steps not named
  // follow in the order they were added.
  void SetListOrder(std::vector<std::string> words) { list_order_ = std::move(words); }

  const StepWord* FindStep(std::string_view word) const;
  const std::vector<StepWord>& Steps() const { return steps_; }
  // "one of device, pref, ...".
  std::string StepList() const;
  std::string ConditionUsage() const;

  // Reads words [first, last) as a condition.
  MaybeProblem ParseCondition(const LineInput& in, size_t first, size_t last, ConditionPtr& out) const;
  // Checks the value count, reads the line, then its place in the order.
  MaybeProblem ParseStep(const StepWord& word, const LineInput& in, OrderState& order, StepPtr& out) const;

 private:
  std::vector<StepWord> steps_;
  std::vector<ConditionWord> conditions_;
  std::vector<std::string> list_order_;
};

// Splits a line into words: blanks between them, `#` starts a comment, and a
// value with blanks goes in double quotes (\" and \\ inside them). `text` is
// the line without its comment, trimmed.
MaybeProblem SplitWords(std::string_view line, std::vector<Word>& words, std::string& text);

}  // namespace scenario
}  // namespace sim
