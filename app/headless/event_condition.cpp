// `event TYPE [KEY=VALUE ...] [count OP N] [within S]`: a condition on the
// trace's events, so a new feature's checks need no condition of their own.
//
// An event matches when it is of TYPE and each KEY holds VALUE as the trace
// holds it: a text field compares as text, a number field numerically with
// an unquoted number (quoted, a value is text, as elsewhere in the language).
// `count` counts the matches over the whole run so far, relaunches included;
// without it one match is enough (count >= 1). `within S` counts only the
// events of the last S seconds of game time.
#include <charconv>

#include "app/headless/app_words.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;
using Verdict = Condition::Verdict;

constexpr std::string_view kEventUsage = "event TYPE [KEY=VALUE ...] [count OP N] [within S]";

struct FieldTest {
  std::string key;
  std::string text;
  bool quoted = false;
  bool is_number = false;
  double number = 0;

  bool Matches(const TraceRecord& event) const {
    const TraceField* field = event.Find(key);
    if (!field) return false;
    if (field->is_number) return !quoted && is_number && field->number == number;
    return field->text == text;
  }
};

class EventCondition : public Condition {
 public:
  std::string type;
  std::vector<FieldTest> fields;
  CompareOp op = CompareOp::kGe;
  long long count = 1;
  std::optional<double> within;
  std::string within_text;

  Verdict Evaluate(const RunContext& run, bool, bool explain) const override {
    const std::vector<TraceRecord>& events = run.Trace().Events(type);
    const double since = within ? run.Trace().RunGameTime() - *within : 0;
    long long matches = 0, seen = 0;
    // Events are in time order: the window is a tail of them.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      // Times in the trace are rounded to the microsecond; half of one is
      // slack enough for an event at the window's very edge.
      if (within && it->run_game_t + 5e-7 < since) break;
      ++seen;
      bool all = true;
      for (const FieldTest& f : fields) all = all && f.Matches(*it);
      if (all) ++matches;
    }
    const bool holds = Compare(matches, op, count);
    if (!explain) return {holds, {}};
    std::string found = std::to_string(matches) + (matches == 1 ? " match" : " matches") + " among " +
                        std::to_string(seen) + " " + type + (seen == 1 ? " event" : " events");
    if (within) found += " in the last " + within_text + " s";
    return {holds, found};
  }
  void TraceTypes(std::set<std::string>& types) const override { types.insert(type); }
};

MaybeProblem ParseEvent(const LineInput& in, size_t first, size_t last, ConditionPtr& out) {
  const std::string usage(kEventUsage);
  if (last - first < 2) return Problem{"the event condition without a TYPE", usage};
  auto condition = std::make_unique<EventCondition>();
  condition->type = in.words[first + 1].text;
  if (condition->type.empty() || condition->type.find('=') != std::string::npos)
    return Problem{Quoted(condition->type) + " is not an event type", usage + ", such as event sound clip=shot"};
  bool counted = false;
  for (size_t i = first + 2; i < last; ++i) {
    const Word& w = in.words[i];
    if (!w.quoted && w.text == "count") {
      if (counted) return Problem{"a second count in one event condition", usage};
      if (condition->within) return Problem{"count after within", usage};
      if (i + 2 >= last) return Problem{"count without OP N", usage + ", such as count == 2"};
      if (MaybeProblem p = ParseOp(in.words[i + 1].text, "count OP N", condition->op)) return p;
      const std::string& n = in.words[i + 2].text;
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), condition->count);
      if (ec != std::errc() || end != n.data() + n.size() || condition->count < 0 || in.words[i + 2].quoted)
        return Problem{Quoted(n) + " is not a count", "count OP N with N a whole number 0 or more"};
      counted = true;
      i += 2;
      continue;
    }
    if (!w.quoted && w.text == "within") {
      if (condition->within) return Problem{"a second within in one event condition", usage};
      if (i + 1 >= last) return Problem{"within without SECONDS", usage + ", such as within 2"};
      double seconds = 0;
      if (MaybeProblem p = Seconds(in.words[i + 1], "within SECONDS", seconds)) return p;
      condition->within = seconds;
      condition->within_text = in.words[i + 1].text;
      i += 1;
      continue;
    }
    const size_t eq = w.text.find('=');
    if (eq == std::string::npos || eq == 0 || counted || condition->within)
      return Problem{Quoted(w.text) + " in an event condition", usage};
    FieldTest f;
    f.key = w.text.substr(0, eq);
    f.text = w.text.substr(eq + 1);
    // `clip="a b"` is quoted in its value; the key never is.
    f.quoted = w.quoted;
    f.is_number = !f.quoted && ParseDouble(f.text, f.number);
    condition->fields.push_back(std::move(f));
  }
  out = std::move(condition);
  return std::nullopt;
}

}  // namespace

void AddTraceConditions(ScenarioWords& words) {
  words.AddCondition(ConditionWord{"event", std::string(kEventUsage), ParseEvent, true});
}

}  // namespace armory::headless
