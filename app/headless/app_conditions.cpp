// The conditions of `expect` and `until` on the running app: its scene, its
// objects and widgets, its stored values, and what its trace said (log
// lines, the torch).
#include "app/headless/app_words.h"
#include "app/headless/nearest_paths.h"
#include "platform/device/device_trace.h"
#include "platform/engine/trace.h"
#include "platform/engine/widgets.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;
using engine::GameObject;
using Verdict = Condition::Verdict;

// Why an object is not active in the tree: itself, or the first hidden parent.
std::string HiddenBecause(const GameObject& object) {
  // The object's own flag is tested first, so one that is hidden itself and also sits under a
  // hidden parent is reported as hidden on its own account.
  if (!object.ActiveSelf()) return "it is hidden";
  for (const GameObject* p = object.Parent(); p; p = p->Parent())
    if (!p->ActiveSelf()) return "it is hidden with " + p->Path();
  // Reached only when the object and its whole parent chain have their own flags on, so there is
  // no one to blame by name.
  return "it is inactive";
}

// A number as the trace and the messages show it: the shortest text that
// reads back as the same float.
std::string FloatText(float value) { return engine::FormatPrefValue(engine::PrefValue(value)); }

// A condition made of its test.
class TestCondition : public Condition {
 public:
  using Test = std::function<Verdict(const RunContext&, bool for_until, bool explain)>;
  // By default a condition needs the running app and reads no trace events; a test that looks at
  // the trace must list the event types it reads, as log and torch do.
  TestCondition(Test test, bool needs_app = true, std::vector<std::string> trace_types = {})
      : test_(std::move(test)), needs_app_(needs_app), trace_types_(std::move(trace_types)) {}
  Verdict Evaluate(const RunContext& run, bool for_until, bool explain) const override {
    // The test gets both flags as they come: for_until tells a wait from a check made now, and
    // explain tells whether the caller wants the costly part of the message.
    return test_(run, for_until, explain);
  }
  bool NeedsApp() const override { return needs_app_; }
  // Adds to the set without clearing it, so one set can gather the types of several conditions.
  void TraceTypes(std::set<std::string>& types) const override { types.insert(trace_types_.begin(), trace_types_.end()); }

 private:
  Test test_;
  bool needs_app_;
  std::vector<std::string> trace_types_;
};

// Checks the length of the condition in words[first, last), where want counts the head word too.
// For `pref coins ==` with want 4 the count is 3, and the message says the condition takes 3 words
// after "pref", found 2. The range must hold at least the head, which the message reads. Parsers
// call this before they index past first.
MaybeProblem Arity(const LineInput& in, size_t first, size_t last, size_t want, std::string_view usage) {
  const size_t count = last - first;
  if (count == want) return std::nullopt;
  const std::string& head = in.words[first].text;
  return Problem{"the " + head + " condition takes " + std::to_string(want - 1) + " word" + (want == 2 ? "" : "s") +
                     " after " + Quoted(head) + ", found " + std::to_string(count - 1),
                 std::string(usage)};
}

// This function hides the Word type that the using-directive brings in, so the parsers below have
// to write sim::scenario::Word in full.
ConditionWord Word(std::string head, std::string usage,
                   std::function<MaybeProblem(const LineInput&, size_t, size_t, ConditionPtr&)> parse) {
  return ConditionWord{std::move(head), std::move(usage), std::move(parse), false};
}

MaybeProblem ParseScene(const LineInput& in, size_t first, size_t last, ConditionPtr& out) {
  if (MaybeProblem p = Arity(in, first, last, 3, "scene == NAME")) return p;
  if (in.words[first + 1].text != "==")
    return Problem{Quoted(in.words[first + 1].text) + " in a scene condition", "scene == NAME"};
  const std::string scene = in.words[first + 2].text;
  // An unknown name is refused while parsing, so a misspelt scene shows up as a bad line and not
  // as a condition that can never hold.
  if (MaybeProblem p = KnownScene(scene, in.scenes)) return p;
  out = std::make_unique<TestCondition>([scene](const RunContext& run, bool, bool) -> Verdict {
    // An empty active name means that no scene is loaded, and the message says so instead of
    // printing a blank.
    const std::string& now = run.World().ActiveSceneName();
    return {now == scene, now.empty() ? "no scene is loaded" : "the scene is " + now};
  });
  return std::nullopt;
}

// Makes the parser for active or for inactive; the two differ only in the state they want and in
// how an absent object counts.
std::function<MaybeProblem(const LineInput&, size_t, size_t, ConditionPtr&)> ParseActive(bool want_active) {
  return [want_active](const LineInput& in, size_t first, size_t last, ConditionPtr& out) -> MaybeProblem {
    // The usage takes its head from the line itself, so it names whichever of the two words was
    // written.
    if (MaybeProblem p = Arity(in, first, last, 2, in.words[first].text + " PATH")) return p;
    out = std::make_unique<TestCondition>(
        [want_active, path = in.words[first + 1].text](const RunContext& run, bool for_until, bool explain) -> Verdict {
          const GameObject* object = run.World().Find(path);
          if (!object) {
            // Waiting for something to go away may see it destroyed; a check
            // now of a path that is not there is a mistake worth naming.
            const bool holds = for_until && !want_active;
            // For an absent object, only `until inactive PATH` holds. `expect inactive PATH`
            // fails, and so does active in either kind of step. Without explain the search for
            // nearby paths is skipped, as a wait may ask again and again.
            if (!explain) return {holds, {}};
            return {holds, "no object at " + ShownInput(path) + "; " + NearestPathsText(run.World(), path)};
          }
          // Uses the state in the tree and not the object's own flag, so an object that is
          // switched on under a hidden parent counts as inactive.
          const bool active = object->ActiveInTree();
          return {active == want_active, active ? "it is active" : HiddenBecause(*object)};
        });
    return std::nullopt;
  };
}

// Whether VALUE is quoted decides the kind of comparison: `pref k == 5` expects a stored number
// and `pref k == "5"` a stored text. The two kinds never match each other.
MaybeProblem ParsePref(const LineInput& in, size_t first, size_t last, ConditionPtr& out) {
  constexpr std::string_view kUsage = "pref KEY OP VALUE";
  if (MaybeProblem p = Arity(in, first, last, 4, kUsage)) return p;
  const std::string key = in.words[first + 1].text;
  CompareOp op = CompareOp::kEq;
  if (MaybeProblem p = ParseOp(in.words[first + 2].text, kUsage, op)) return p;
  const sim::scenario::Word& value = in.words[first + 3];
  double number = 0;
  // A quoted value skips the number check and leaves number at 0, which is then not used, because
  // the test takes the text branch or fails on the kind.
  if (!value.quoted && !ParseDouble(value.text, number))
    return Problem{Quoted(value.text) + " is not a number", "pref KEY OP VALUE with VALUE a number or a \"quoted text\""};
  // The test reads just the preference store, so it is made with needs_app false and can be used
  // without a running app.
  out = std::make_unique<TestCondition>(
      [key, op, text_value = value.quoted, text = value.text, number](const RunContext& run, bool, bool) -> Verdict {
        const engine::PrefValue* v = run.World().Prefs().Find(key);
        // A key that is not stored satisfies != and nothing else: `pref coins != 5` holds before
        // coins is first written, while `pref coins < 5` does not.
        if (!v) return {op == CompareOp::kNe, key + " is missing"};
        std::string found = key + " is " + engine::FormatPrefValue(*v);
        if (const std::string* s = std::get_if<std::string>(v)) {
          // A value of the wrong kind fails under each operator, != included, unlike a missing
          // key. The same goes for a stored number met by quoted text below.
          if (!text_value) return {false, found + ", text, not a number"};
          return {Compare(*s, op, text), found};
        }
        if (text_value) return {false, found + ", a number, not text"};
        if (const float* f = std::get_if<float>(v)) {
          // A stored float meets the number as the float it would be stored
          // as, so 0.1 equals a stored 0.1.
          return {Compare(static_cast<double>(*f), op, static_cast<double>(static_cast<float>(number))), found};
        }
        // An integer is compared as a double, which holds each int32_t exactly, and the wanted
        // number is not narrowed to float. Narrowing would turn 16777217 into 16777216 and make
        // two different values equal.
        return {Compare(static_cast<double>(std::get<int32_t>(*v)), op, number), found};
      },
      false);
  return std::nullopt;
}

MaybeProblem ParseMissing(const LineInput& in, size_t first, size_t last, ConditionPtr& out) {
  if (MaybeProblem p = Arity(in, first, last, 2, "missing KEY")) return p;
  out = std::make_unique<TestCondition>(
      [key = in.words[first + 1].text](const RunContext& run, bool, bool) -> Verdict {
        const engine::PrefValue* v = run.World().Prefs().Find(key);
        // Only the presence of the key matters: one stored as 0 or as empty text is not missing.
        return {v == nullptr, v ? key + " is " + engine::FormatPrefValue(*v) : std::string()};
      },
      false);
  return std::nullopt;
}

MaybeProblem ParseLog(const LineInput& in, size_t first, size_t last, ConditionPtr& out) {
  if (MaybeProblem p = Arity(in, first, last, 2, "log \"TEXT\"")) return p;
  out = std::make_unique<TestCondition>(
      [text = in.words[first + 1].text](const RunContext& run, bool, bool) -> Verdict {
        // Goes through all the log records and not just the last, so a line written before this
        // step was reached also counts. The match is a case-sensitive substring, and a record with
        // no text field is passed over.
        const auto& logs = run.Trace().Events(engine::trace::kLog);
        for (const TraceRecord& line : logs)
          if (const TraceField* f = line.Find(engine::trace::field::kText); f && f->text.find(text) != std::string::npos)
            return {true, {}};
        return {false, "none of the " + std::to_string(logs.size()) + " log lines contains it"};
      },
      true, std::vector<std::string>{std::string(engine::trace::kLog)});
  return std::nullopt;
}

// A widget condition's object that is not there: it never holds, and only
// an explanation (an expect that failed) looks for the nearest paths.
Verdict Missing(const RunContext& run, const std::string& path, bool explain) {
  // The result is false whatever the operator, so `text PATH != "x"` does not hold for an object
  // that is absent, in contrast to `pref KEY != VALUE` for a key that is.
  if (!explain) return {false, {}};
  return {false, "no object at " + ShownInput(path) + "; " + NearestPathsText(run.World(), path)};
}

// What a widget shows as text: a Text's words, an Image's picture name.
struct Shown {
  std::string_view head;        // the condition's word
  std::string_view component;   // named when the object has none
  std::string_view found;       // how the value is named when it differs
  std::string_view value;       // what the usage calls the value
  // The value, or nothing when the object has no such widget.
  std::function<std::optional<std::string>(const GameObject&)> read;
};

// Builds the parser for a widget value compared as text. The Shown passed in supplies the wording
// and the read function, so a new widget word needs only another Shown and its registration.
std::function<MaybeProblem(const LineInput&, size_t, size_t, ConditionPtr&)> ParseShown(Shown shown) {
  return [shown](const LineInput& in, size_t first, size_t last, ConditionPtr& out) -> MaybeProblem {
    const std::string head(shown.head);
    const std::string value(shown.value);
    // For kPictureShown this gives "picture PATH == ID or picture PATH != ID".
    const std::string usage = head + " PATH == " + value + " or " + head + " PATH != " + value;
    if (MaybeProblem p = Arity(in, first, last, 4, usage)) return p;
    const std::string& op_word = in.words[first + 2].text;
    // Only equality is taken, so ParseOp, which the numeric conditions use, is not called here.
    if (op_word != "==" && op_word != "!=")
      return Problem{"unknown comparison " + Quoted(op_word) + " for a " + head, usage};
    const CompareOp op = op_word == "==" ? CompareOp::kEq : CompareOp::kNe;
    out = std::make_unique<TestCondition>([shown, path = in.words[first + 1].text, op, want = in.words[first + 3].text](
                                              const RunContext& run, bool, bool explain) -> Verdict {
      const GameObject* object = run.World().Find(path);
      if (!object) return Missing(run, path, explain);
      // No value means that the widget is absent, which fails for both operators. An empty text is
      // still a value, so `text PATH == ""` can hold.
      const std::optional<std::string> value = shown.read(*object);
      if (!value) return {false, "it has no " + std::string(shown.component)};
      return {Compare(*value, op, want), std::string(shown.found) + engine::FormatPrefValue(*value)};
    });
    return std::nullopt;
  };
}

// The quotes around VALUE are there for the usage message; the parser does not insist on them, so
// a bare single word compares the same way.
const Shown kTextShown{"text", "Text", "the text is ", "\"VALUE\"", [](const GameObject& o) -> std::optional<std::string> {
                         const auto* text = o.GetComponent<engine::Text>();
                         return text ? std::optional<std::string>(text->Value()) : std::nullopt;
                       }};
// Compares the sprite's name as text, so an Image whose name is empty is told apart from an object
// with no Image.
const Shown kPictureShown{"picture", "Image", "the picture is ", "ID", [](const GameObject& o) -> std::optional<std::string> {
                            const auto* image = o.GetComponent<engine::Image>();
                            return image ? std::optional<std::string>(image->Sprite()) : std::nullopt;
                          }};

// Where a widget sits in its parent (x or y of its layout rectangle, in
// reference pixels): how far a list's content has scrolled.
MaybeProblem ParsePosition(const LineInput& in, size_t first, size_t last, ConditionPtr& out) {
  constexpr std::string_view kUsage = "position PATH x|y OP NUMBER";
  if (MaybeProblem p = Arity(in, first, last, 5, kUsage)) return p;
  const std::string path = in.words[first + 1].text;
  const std::string axis = in.words[first + 2].text;
  // The axis must be a lower-case x or y; past this point the test needs only one flag, where not
  // y means x.
  if (axis != "x" && axis != "y") return Problem{"unknown axis " + Quoted(axis), std::string(kUsage)};
  CompareOp op = CompareOp::kEq;
  if (MaybeProblem p = ParseOp(in.words[first + 3].text, kUsage, op)) return p;
  const sim::scenario::Word& value = in.words[first + 4];
  double number = 0;
  // A quoted number is refused here, because a position has no text form to compare with, unlike a
  // stored value.
  if (value.quoted || !ParseDouble(value.text, number))
    return Problem{Quoted(value.text) + " is not a number", std::string(kUsage) + ", such as position " + path +
                                                               " y <= -300"};
  out = std::make_unique<TestCondition>(
      [path, y = axis == "y", op, number](const RunContext& run, bool, bool explain) -> Verdict {
        const GameObject* object = run.World().Find(path);
        if (!object) return Missing(run, path, explain);
        const auto* place = object->GetComponent<engine::RectTransform>();
        if (!place) return {false, "it has no RectTransform"};
        const float at = y ? place->rect.y : place->rect.x;
        // The wanted number goes through float first, because at is a float. As a double, 0.1f is
        // about 0.1000000015, so comparing it with a plain 0.1 would make == fail.
        return {Compare(static_cast<double>(at), op, static_cast<double>(static_cast<float>(number))),
                std::string(y ? "y is " : "x is ") + FloatText(at)};
      });
  return std::nullopt;
}

// The torch as the trace last reported it.
MaybeProblem ParseTorch(const LineInput& in, size_t first, size_t last, ConditionPtr& out) {
  if (MaybeProblem p = Arity(in, first, last, 2, "torch on|off")) return p;
  const std::string state = in.words[first + 1].text;
  if (state != "on" && state != "off") return Problem{"unknown torch state " + Quoted(state), "torch on|off"};
  out = std::make_unique<TestCondition>(
      [want_on = state == "on"](const RunContext& run, bool, bool) -> Verdict {
        const auto& torch = run.Trace().Events(device::trace::kTorch);
        // With no torch event in the trace value is null and the torch counts as off, so `torch
        // off` holds from the start and `torch on` waits for a report. Only the last event is
        // looked at.
        const TraceField* value = torch.empty() ? nullptr : torch.back().Find(device::trace::field::kValue);
        // Anything other than kOn, a record with no value field included, reads as off.
        const bool on = value && value->text == device::trace::kOn;
        return {on == want_on, on ? "the torch is on" : "the torch is off"};
      },
      true, std::vector<std::string>{std::string(device::trace::kTorch)});
  return std::nullopt;
}

// A widget's fill or opacity. An object that is not there never holds: an
// until goes on waiting for it, an expect names the nearest.
std::function<MaybeProblem(const LineInput&, size_t, size_t, ConditionPtr&)> ParseAmount(bool fill) {
  // The flag picks the widget when the test runs: fill reads an Image and opacity a CanvasGroup.
  // Parsing is the same for both, with the head word taken from the line for the messages.
  return [fill](const LineInput& in, size_t first, size_t last, ConditionPtr& out) -> MaybeProblem {
    const std::string head = in.words[first].text;
    const std::string usage = head + " PATH OP NUMBER";
    if (MaybeProblem p = Arity(in, first, last, 4, usage)) return p;
    const std::string path = in.words[first + 1].text;
    CompareOp op = CompareOp::kEq;
    if (MaybeProblem p = ParseOp(in.words[first + 2].text, usage, op)) return p;
    const sim::scenario::Word& value = in.words[first + 3];
    double number = 0;
    // Parsing checks only that this is a number and sets no range, so `fill PATH >= 2` is accepted
    // as a line.
    if (value.quoted || !ParseDouble(value.text, number))
      return Problem{Quoted(value.text) + " is not a number", usage + ", such as " + head + " " + path + " >= 0.5"};
    out = std::make_unique<TestCondition>([fill, path, op, number](const RunContext& run, bool, bool explain) -> Verdict {
      const GameObject* object = run.World().Find(path);
      if (!object) return Missing(run, path, explain);
      float amount = 0;
      std::string what;
      if (fill) {
        const auto* image = object->GetComponent<engine::Image>();
        // An object without the needed component fails under each operator, even !=, and the
        // message names the component.
        if (!image) return {false, "it has no Image"};
        amount = image->FillAmount();
        what = "the fill is ";
      } else {
        const auto* group = object->GetComponent<engine::CanvasGroup>();
        if (!group) return {false, "it has no CanvasGroup"};
        amount = group->Alpha();
        what = "the opacity is ";
      }
      // Compared as floats, as the widget keeps it, so 0.1 equals a fill of 0.1.
      return {Compare(static_cast<double>(amount), op, static_cast<double>(static_cast<float>(number))),
              what + FloatText(amount)};
    });
    return std::nullopt;
  };
}

}  // namespace

// Active and inactive, text and picture, and fill and opacity each share one parser factory, told
// apart by its argument. The usage given here is separate from the one a parser puts in its own
// problems, so a change to a condition's form has to be made in both places.
void AddAppConditions(ScenarioWords& words) {
  words.AddCondition(Word("scene", "scene == NAME", ParseScene));
  words.AddCondition(Word("active", "active PATH", ParseActive(true)));
  words.AddCondition(Word("inactive", "inactive PATH", ParseActive(false)));
  words.AddCondition(Word("pref", "pref KEY OP VALUE", ParsePref));
  words.AddCondition(Word("missing", "missing KEY", ParseMissing));
  words.AddCondition(Word("log", "log \"TEXT\"", ParseLog));
  words.AddCondition(Word("text", "text PATH == \"VALUE\"", ParseShown(kTextShown)));
  words.AddCondition(Word("picture", "picture PATH == ID", ParseShown(kPictureShown)));
  words.AddCondition(Word("position", "position PATH x|y OP NUMBER", ParsePosition));
  words.AddCondition(Word("torch", "torch on|off", ParseTorch));
  words.AddCondition(Word("fill", "fill PATH OP NUMBER", ParseAmount(true)));
  words.AddCondition(Word("opacity", "opacity PATH OP NUMBER", ParseAmount(false)));
}

}  // namespace armory::headless
