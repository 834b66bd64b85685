/*
 * Turns lines of a scenario file into checked steps and builds the messages for lines that fail.
 * SplitWords cuts a line into words; ParseStep checks the number of values, lets the registered
 * word's own parser build the step, then tests its place against the OrderState carried from line
 * to line. Whatever is wrong with a line comes back as a Problem, which LineError turns into one
 * printable message, while a word registered twice throws instead.
 */
#include "platform/sim/scenario_words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace sim::scenario {

namespace {

// '\r' counts as a blank, so a line with a CRLF ending gives the same words. '\n' does not: a line
// feed left in the input would become part of a word.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// ParseOp and CompareOpText read the same table, so a new operator needs a row there as well as a
// case in Compare.
struct OpWord {
  std::string_view text;
  CompareOp op;
};
constexpr OpWord kOps[] = {{"==", CompareOp::kEq}, {"!=", CompareOp::kNe}, {"<", CompareOp::kLt},
                           {"<=", CompareOp::kLe}, {">", CompareOp::kGt},  {">=", CompareOp::kGe}};

// "1 word", "1 or 2 words", "at least 2 words".
std::string WordCount(int min, int max) {
  std::string takes;
  // The number next to the noun decides its form: 0 and 1 give "0 or 1 word", 1 and 4 give "1 to 4
  // words".
  int last = min;
  if (max < 0) {
    takes = "at least " + std::to_string(min);
  } else if (min == max) {
    takes = std::to_string(min);
  } else {
    takes = std::to_string(min) + (max == min + 1 ? " or " : " to ") + std::to_string(max);
    last = max;
  }
  return takes + (last == 1 ? " word" : " words");
}

Problem WrongCount(const StepWord& word, int values) {
  return Problem{word.word + " takes " + WordCount(word.min_values, word.max_values) + " after it, found " +
                     std::to_string(values),
                 word.usage};
}

}  // namespace

std::string LineError(std::string_view name, int line, std::string_view what, std::string_view expected) {
  std::string out = ShownInput(name);
  out += ':';
  out += std::to_string(line);
  out += ": ";
  out += what;
  out += "; expected ";
  out += expected;
  // Whatever of the line a message quotes is already shown short; this
  // keeps a control byte anywhere else in it off the terminal too.
  return EscapedControls(out);
}

// from_chars accepts no leading blank or plus sign. The end check turns down a tail as in "1.5s",
// and isfinite turns down "inf" and "nan", which from_chars does read. A failed call may still
// have changed out: "1.5s" leaves 1.5 in it.
bool ParseDouble(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Writes out before the range checks, so the value counts only when no problem comes back. The
// cast to long long prints the limit as 2678400, without the six decimals to_string gives a
// double.
MaybeProblem Seconds(const Word& word, std::string_view usage, double& out) {
  if (!ParseDouble(word.text, out))
    return Problem{Quoted(word.text) + " is not a number of seconds", std::string(usage) + ", such as 1.5"};
  if (out < 0) return Problem{"negative time " + ShownInput(word.text), std::string(usage) + " with 0 seconds or more"};
  // A slip of the exponent (1e9) would otherwise run for hours of the
  // machine's time before anything is said.
  if (out > kMaxStepSeconds)
    return Problem{"time " + ShownInput(word.text) + " is longer than 31 days",
                   std::string(usage) + " with at most " + std::to_string(static_cast<long long>(kMaxStepSeconds)) +
                       " seconds"};
  return std::nullopt;
}

// An empty list gives an empty string, which ConditionUsage tests for; two names give "a or b"
// without a comma.
std::string OneOf(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

MaybeProblem KnownScene(const std::string& name, const std::vector<std::string>& scenes) {
  if (std::find(scenes.begin(), scenes.end(), name) != scenes.end()) return std::nullopt;
  return Problem{"unknown scene " + Quoted(name), "a scene of the app: " + OneOf(scenes)};
}

std::string_view CompareOpText(CompareOp op) {
  for (const OpWord& s : kOps)
    if (s.op == op) return s.text;
  return "?";
}

// Compares whole words, so "<" standing before "<=" in the table does no harm. The message spells
// the operators out by hand and has to follow kOps.
MaybeProblem ParseOp(const std::string& op, std::string_view usage, CompareOp& out) {
  auto it = std::find_if(std::begin(kOps), std::end(kOps), [&](const OpWord& s) { return s.text == op; });
  if (it == std::end(kOps))
    return Problem{"unknown comparison " + Quoted(op), std::string(usage) + " with OP one of == != < <= > >="};
  out = it->op;
  return std::nullopt;
}

const TraceField* TraceRecord::Find(std::string_view key) const {
  for (const TraceField& f : fields)
    if (f.key == key) return &f;
  return nullptr;
}

// Hands the code back so that an action can report and end the run in one return statement.
int RunContext::Fail(int line, std::string_view what, std::string_view expected, int code) {
  Err() << LineError(ScenarioName(), line, what, expected) << '\n';
  return code;
}

// Doesn't call apply itself: KeepForRelaunch applies at once, and a second call here would do it
// twice. The inner lambda takes a copy because it outlives this run of the step.
StepPtr Setting(std::function<void(SimPlatform&)> apply) {
  return std::make_unique<ActionStep>([apply = std::move(apply)](RunContext& run, const ActionStep&) {
    run.KeepForRelaunch([apply](SimPlatform& phone, engine::World&) { apply(phone); });
    return kGoOn;
  });
}

// Asks for the phone when the step runs, not when the line is read, and registers nothing to
// repeat after a relaunch.
StepPtr ForNow(std::function<void(SimPlatform&)> apply) {
  return std::make_unique<ActionStep>([apply = std::move(apply)](RunContext& run, const ActionStep&) {
    apply(run.Platform());
    return kGoOn;
  });
}

// ---------------------------------------------------------------- words

MaybeProblem SplitWords(std::string_view line, std::vector<Word>& words, std::string& text) {
  // Appends to words without clearing it. The begin and end offsets index the raw line, quotes
  // included: id="my phone" spans 13 characters while its text has 11.
  size_t i = 0, content_end = line.size();
  const size_t n = line.size();
  while (i < n) {
    if (Blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') {
      content_end = i;
      break;
    }
    Word word;
    word.begin = i;
    bool comment = false;
    while (i < n && !Blank(line[i])) {
      // A # outside quotes ends a word even in its middle: "run 2#fast" gives the words run and 2.
      if (line[i] == '#') {
        comment = true;
        break;
      }
      if (line[i] != '"') {
        word.text += line[i++];
        continue;
      }
      // A quoted stretch, which may be part of a word (id="my phone").
      word.quoted = true;
      // Blanks and # are plain content up to the closing quote. An empty pair of quotes still
      // makes a word, with empty text.
      ++i;
      while (i < n && line[i] != '"') {
        // \n is a line break, for texts a screen shows on two lines.
        if (line[i] == '\\' && i + 1 < n && line[i + 1] == 'n') {
          word.text += '\n';
          i += 2;
          continue;
        }
        // Steps over the backslash so that the next line copies the escaped character and the loop
        // never takes an escaped quote for the closing one. Before any other character a backslash
        // stands for itself.
        if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        word.text += line[i++];
      }
      if (i == n) return Problem{"unterminated quoted value", "a closing \" before the end of the line"};
      ++i;
    }
    word.end = i;
    words.push_back(std::move(word));
    if (comment) {
      content_end = i;
      break;
    }
  }
  std::string_view content = line.substr(0, content_end);
  size_t first = 0, last = content.size();
  while (first < last && Blank(content[first])) ++first;
  while (last > first && Blank(content[last - 1])) --last;
  text = std::string(content.substr(first, last - first));
  return std::nullopt;
}

// Needs 1 <= used <= Values(), since it quotes the last accepted value and subtracts unsigned
// counts. "consent reset now" with used 1 reports 1 word found after reset.
Problem Extra(const LineInput& in, size_t used, std::string_view usage) {
  return Problem{in.words[0].text + " " + in.Value(0).text + " takes no word after " + Quoted(in.Value(used - 1).text) +
                     ", found " + std::to_string(in.Values() - used),
                 std::string(usage)};
}

Problem WrongCountAfter(const LineInput& in, int min, int max, std::string_view usage) {
  return Problem{in.words[0].text + " " + in.Value(0).text + " takes " + WordCount(min, max) + " after " +
                     Quoted(in.Value(0).text) + ", found " + std::to_string(in.Values() - 1),
                 std::string(usage)};
}

// ---------------------------------------------------------------- registry

void ScenarioWords::AddStep(StepWord word) {
  // Two services claiming one word is a wiring slip, found at the first run.
  if (FindStep(word.word)) throw std::logic_error("scenario step '" + word.word + "' is added twice");
  // Growing the vector may move its elements, so a pointer from FindStep holds only until the next
  // AddStep.
  steps_.push_back(std::move(word));
}

void ScenarioWords::AddCondition(ConditionWord word) {
  for (const ConditionWord& c : conditions_)
    if (c.head == word.head) throw std::logic_error("scenario condition '" + word.head + "' is added twice");
  conditions_.push_back(std::move(word));
}

const StepWord* ScenarioWords::FindStep(std::string_view word) const {
  for (const StepWord& s : steps_)
    if (s.word == word) return &s;
  return nullptr;
}

// Names in the list order that have no step are skipped. With the order pref, run and the steps
// tap, run the result is "one of run, tap".
std::string ScenarioWords::StepList() const {
  std::vector<std::string> names;
  for (const std::string& w : list_order_)
    if (FindStep(w)) names.push_back(w);
  for (const StepWord& s : steps_)
    if (std::find(names.begin(), names.end(), s.word) == names.end()) names.push_back(s.word);
  std::string out = "one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  return out;
}

std::string ScenarioWords::ConditionUsage() const {
  std::vector<std::string> on_app, on_trace;
  for (const ConditionWord& c : conditions_) (c.on_trace ? on_trace : on_app).push_back(c.usage);
  std::string out = OneOf(on_app);
  if (!on_trace.empty()) out += (out.empty() ? "" : "; or ") + OneOf(on_trace);
  return out;
}

MaybeProblem ScenarioWords::ParseCondition(const LineInput& in, size_t first, size_t last, ConditionPtr& out) const {
  if (first >= last) return Problem{"missing condition", ConditionUsage()};
  const std::string& head = in.words[first].text;
  const ConditionWord* word = nullptr;
  // Quotes mark a value, so a quoted head is unknown even when its text matches.
  if (!in.words[first].quoted)
    for (const ConditionWord& c : conditions_)
      if (c.head == head) word = &c;
  if (!word) return Problem{"unknown condition " + Quoted(head), ConditionUsage()};
  if (MaybeProblem p = word->parse(in, first, last, out)) return p;
  // Cut from the raw line, because joining the words' texts would lose quotes and escapes. It
  // writes through out, so a parser that reports no problem must have set it.
  out->written = std::string(in.line.substr(in.words[first].begin, in.words[last - 1].end - in.words[first].begin));
  return std::nullopt;
}

// May leave a step in out even when an order rule returns a problem.
MaybeProblem ScenarioWords::ParseStep(const StepWord& word, const LineInput& in, OrderState& order,
                                      StepPtr& out) const {
  const int values = static_cast<int>(in.Values());
  // Checked before parsing, so a word's parser can read its first min_values values without
  // testing for them.
  if (values < word.min_values || (word.max_values >= 0 && values > word.max_values)) return WrongCount(word, values);
  if (MaybeProblem p = word.parse(in, out)) return p;
  // Set ahead of the order rules, whose hooks get just the state and the step. Zero in OrderState
  // means "not yet", so line numbers have to start at 1.
  out->line = in.line_number;
  out->text = std::string(in.text);

  // Where a step may stand, over the whole file.
  if (order.quit_line)
    return Problem{word.word + " after quit at line " + std::to_string(order.quit_line), "quit to be the last step"};
  const bool needs_app = out->NeedsApp().value_or(word.needs_app);
  if (needs_app && !order.launch_line) {
    if (word.before_launch) return word.before_launch(*out);
    return Problem{word.word + " before launch", "launch first"};
  }
  // Runs before the pause check, which therefore sees the state as this step leaves it.
  if (word.order)
    if (MaybeProblem p = word.order(order, *out)) return p;
  if (word.needs_frames && order.pause_line)
    return Problem{word.word + " while the app is paused since line " + std::to_string(order.pause_line) +
                       ": no frames run in the background",
                   "resume first"};
  return std::nullopt;
}

}  // namespace sim::scenario
