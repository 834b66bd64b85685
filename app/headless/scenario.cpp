#include "app/headless/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/sim/device_profile.h"
#include "platform/sim/sim_java_bridge.h"

namespace armory::headless {

namespace {

using Kind = Step::Kind;

// What a line's own text can get wrong; turned into a LineError by the caller.
struct Problem {
  std::string what;
  std::string expected;
};
using MaybeProblem = std::optional<Problem>;

struct StepRule {
  std::string_view word;
  Kind kind;
  std::string_view usage;
  int min_values;
  int max_values;  // -1: no limit
  bool needs_app;
  // Input and waiting for a condition need frames, and a paused app runs
  // none (time still passes for run and shake).
  bool needs_frames;
};

constexpr std::string_view kDeviceUsage =
    "device KEY=VALUE ... with memory=MB, id=TEXT, package=TEXT, network=none|mobile|local, seed=N";

constexpr std::string_view kPermissionUsage = "permission grant|refuse or permission auto grant|refuse|off";
constexpr std::string_view kJavaUsage =
    "java missing CLASS [METHOD], java throw CLASS METHOD \"MESSAGE\" or java restore CLASS [METHOD]";
constexpr std::string_view kJavaThrowUsage = "java throw CLASS METHOD \"MESSAGE\"";
constexpr std::string_view kDialogUsage = "dialog press BUTTON, such as dialog press OK";
constexpr std::string_view kPingUsage = "ping MILLISECONDS|none|default";

constexpr StepRule kSteps[] = {
    {"device", Kind::kDevice, kDeviceUsage, 1, -1, false, false},
    {"pref", Kind::kPref, "pref KEY int|float|string VALUE", 3, 3, false, false},
    {"launch", Kind::kLaunch, "launch [SCENE]", 0, 1, false, false},
    {"run", Kind::kRun, "run SECONDS", 1, 1, true, false},
    {"until", Kind::kUntil, "until CONDITION timeout=SECONDS", 2, -1, true, true},
    {"tap", Kind::kTap, "tap PATH", 1, 1, true, true},
    {"press", Kind::kPress, "press PATH", 1, 1, true, true},
    {"release", Kind::kRelease, "release PATH", 1, 1, true, true},
    {"hold", Kind::kHold, "hold PATH SECONDS", 2, 2, true, true},
    {"shake", Kind::kShake, "shake G SECONDS", 2, 2, true, false},
    {"network", Kind::kNetwork, "network none|mobile|local", 1, 1, true, false},
    {"pause", Kind::kPause, "pause", 0, 0, true, false},
    {"resume", Kind::kResume, "resume", 0, 0, true, false},
    {"quit", Kind::kQuit, "quit", 0, 0, true, false},
    {"tree", Kind::kTree, "tree", 0, 0, true, false},
    {"expect", Kind::kExpect, "expect CONDITION", 1, -1, false, false},
    // Answering needs the app (it is the app that asks); setting the
    // automatic answer may come first, for a request made at start-up.
    {"permission", Kind::kPermission, kPermissionUsage, 1, 2, false, false},
    {"java", Kind::kJava, kJavaUsage, 2, 4, false, false},
    {"slide", Kind::kSlide, "slide PATH VALUE", 2, 2, true, true},
    // Launches the app itself, so it stands where launch would.
    {"start", Kind::kStart, "start gameplay", 1, 1, false, false},
    {"dialog", Kind::kDialog, kDialogUsage, 2, 2, true, false},
    {"ping", Kind::kPing, kPingUsage, 1, 1, false, false},
};

const StepRule* FindStep(std::string_view word) {
  for (const StepRule& s : kSteps)
    if (s.word == word) return &s;
  return nullptr;
}

std::string StepList() {
  std::string out = "one of ";
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    if (i) out += ", ";
    out += kSteps[i].word;
  }
  return out;
}

// ---------------------------------------------------------------- words

struct Word {
  std::string text;
  bool quoted = false;
  size_t begin = 0, end = 0;  // where it stands in the line
};

struct Line {
  std::vector<Word> words;
  std::string text;  // without the comment, trimmed
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

MaybeProblem SplitWords(std::string_view line, Line& out) {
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
      ++i;
      while (i < n && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        word.text += line[i++];
      }
      if (i == n) return Problem{"unterminated quoted value", "a closing \" before the end of the line"};
      ++i;
    }
    word.end = i;
    out.words.push_back(std::move(word));
    if (comment) {
      content_end = i;
      break;
    }
  }
  std::string_view content = line.substr(0, content_end);
  size_t first = 0, last = content.size();
  while (first < last && Blank(content[first])) ++first;
  while (last > first && Blank(content[last - 1])) --last;
  out.text = std::string(content.substr(first, last - first));
  return std::nullopt;
}

// ---------------------------------------------------------------- values

bool ParseDouble(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

MaybeProblem Seconds(const Word& word, std::string_view usage, double& out) {
  if (!ParseDouble(word.text, out))
    return Problem{"'" + word.text + "' is not a number of seconds", std::string(usage) + ", such as 1.5"};
  if (out < 0) return Problem{"negative time " + word.text, std::string(usage) + " with 0 seconds or more"};
  return std::nullopt;
}

MaybeProblem ParseValue(std::string_view kind, const Word& word, engine::PrefValue& out) {
  const std::string& t = word.text;
  const char* end = t.data() + t.size();
  if (kind == "int") {
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || ptr != end)
      return Problem{"'" + t + "' is not a 32-bit whole number", "pref KEY int N, such as pref Coins int 100"};
    out = v;
  } else if (kind == "float") {
    float v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
      return Problem{"'" + t + "' is not a number", "pref KEY float X, such as pref Volume float 0.5"};
    out = v;
  } else if (kind == "string") {
    out = t;
  } else {
    return Problem{"unknown kind '" + std::string(kind) + "'", "pref KEY int|float|string VALUE"};
  }
  return std::nullopt;
}

// The profile says "memory=MB expects a positive whole number" or "expected
// one of ..."; our messages end in "; expected ...".
std::string ExpectedFromProfile(std::string message) {
  if (message.starts_with("expected ")) return message.substr(9);
  const size_t at = message.find(" expects ");
  if (at == std::string::npos) return message;
  const std::string head = message.substr(0, at), tail = message.substr(at + 9);
  return head.ends_with('=') ? head + tail : head + ", " + tail;
}

// "a, b or c".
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
  return Problem{"unknown scene '" + name + "'", "a scene of the app: " + OneOf(scenes)};
}

// ---------------------------------------------------------------- conditions

struct OpWord {
  std::string_view text;
  CompareOp op;
};
constexpr OpWord kOps[] = {{"==", CompareOp::kEq}, {"!=", CompareOp::kNe}, {"<", CompareOp::kLt},
                           {"<=", CompareOp::kLe}, {">", CompareOp::kGt},  {">=", CompareOp::kGe}};

MaybeProblem ParseOp(const std::string& op, std::string_view usage, CompareOp& out) {
  auto it = std::find_if(std::begin(kOps), std::end(kOps), [&](const OpWord& s) { return s.text == op; });
  if (it == std::end(kOps))
    return Problem{"unknown comparison '" + op + "'", std::string(usage) + " with OP one of == != < <= > >="};
  out = it->op;
  return std::nullopt;
}

MaybeProblem ParseCondition(std::string_view line, const std::vector<Word>& words, size_t first, size_t last,
                            const std::vector<std::string>& scenes, Condition& out) {
  if (first >= last) return Problem{"missing condition", std::string(kConditionUsage)};
  out.written = std::string(line.substr(words[first].begin, words[last - 1].end - words[first].begin));
  const size_t count = last - first;
  const std::string& head = words[first].text;
  auto arity = [&](size_t want, std::string_view usage) -> MaybeProblem {
    if (count == want) return std::nullopt;
    return Problem{"the " + head + " condition takes " + std::to_string(want - 1) + " word" + (want == 2 ? "" : "s") +
                       " after '" + head + "', found " + std::to_string(count - 1),
                   std::string(usage)};
  };
  if (head == "scene") {
    if (auto p = arity(3, "scene == NAME")) return p;
    if (words[first + 1].text != "==")
      return Problem{"'" + words[first + 1].text + "' in a scene condition", "scene == NAME"};
    out.kind = Condition::Kind::kScene;
    out.subject = words[first + 2].text;
    return KnownScene(out.subject, scenes);
  }
  if (head == "active" || head == "inactive") {
    if (auto p = arity(2, head + " PATH")) return p;
    out.kind = head == "active" ? Condition::Kind::kActive : Condition::Kind::kInactive;
    out.subject = words[first + 1].text;
    return std::nullopt;
  }
  if (head == "missing" || head == "log") {
    if (auto p = arity(2, head == "log" ? "log \"TEXT\"" : "missing KEY")) return p;
    out.kind = head == "log" ? Condition::Kind::kLog : Condition::Kind::kMissing;
    out.subject = words[first + 1].text;
    return std::nullopt;
  }
  if (head == "pref") {
    if (auto p = arity(4, "pref KEY OP VALUE")) return p;
    out.kind = Condition::Kind::kPref;
    out.subject = words[first + 1].text;
    if (auto p = ParseOp(words[first + 2].text, "pref KEY OP VALUE", out.op)) return p;
    const Word& value = words[first + 3];
    if (value.quoted) {
      out.text_value = true;
      out.text = value.text;
    } else if (!ParseDouble(value.text, out.number)) {
      return Problem{"'" + value.text + "' is not a number",
                     "pref KEY OP VALUE with VALUE a number or a \"quoted text\""};
    }
    return std::nullopt;
  }
  if (head == "text") {
    constexpr std::string_view kUsage = "text PATH == \"VALUE\" or text PATH != \"VALUE\"";
    if (auto p = arity(4, kUsage)) return p;
    out.kind = Condition::Kind::kText;
    out.subject = words[first + 1].text;
    const std::string& op = words[first + 2].text;
    if (op != "==" && op != "!=") return Problem{"unknown comparison '" + op + "' for a text", std::string(kUsage)};
    out.op = op == "==" ? CompareOp::kEq : CompareOp::kNe;
    out.text_value = true;
    out.text = words[first + 3].text;
    return std::nullopt;
  }
  if (head == "torch") {
    if (auto p = arity(2, "torch on|off")) return p;
    out.kind = Condition::Kind::kTorch;
    out.subject = words[first + 1].text;
    if (out.subject != "on" && out.subject != "off")
      return Problem{"unknown torch state '" + out.subject + "'", "torch on|off"};
    return std::nullopt;
  }
  if (head == "fill" || head == "opacity") {
    const std::string usage = head + " PATH OP NUMBER";
    if (auto p = arity(4, usage)) return p;
    out.kind = head == "fill" ? Condition::Kind::kFill : Condition::Kind::kOpacity;
    out.subject = words[first + 1].text;
    if (auto p = ParseOp(words[first + 2].text, usage, out.op)) return p;
    const Word& value = words[first + 3];
    if (value.quoted || !ParseDouble(value.text, out.number))
      return Problem{"'" + value.text + "' is not a number", usage + ", such as " + head + " " + out.subject + " >= 0.5"};
    return std::nullopt;
  }
  return Problem{"unknown condition '" + head + "'", std::string(kConditionUsage)};
}

// ---------------------------------------------------------------- steps

MaybeProblem ParsePermission(const std::vector<Word>& words, Step& step) {
  const std::string& first = words[1].text;
  const bool answer = first == "grant" || first == "refuse";
  if (first != "auto" && !answer) return Problem{"unknown permission answer '" + first + "'", std::string(kPermissionUsage)};
  if (answer) {
    if (words.size() > 2)
      return Problem{"permission " + first + " takes no word after '" + first + "', found " +
                         std::to_string(words.size() - 2),
                     "permission grant|refuse"};
    step.answer = first;
    return std::nullopt;
  }
  if (words.size() < 3) return Problem{"permission auto without an answer", "permission auto grant|refuse|off"};
  step.automatic = true;
  step.answer = words[2].text;
  if (step.answer != "grant" && step.answer != "refuse" && step.answer != "off")
    return Problem{"unknown automatic answer '" + step.answer + "'", "permission auto grant|refuse|off"};
  return std::nullopt;
}

// The class and member must be ones the simulated phone has: a fault on a
// misspelt name would never fire, and the scenario would pass for nothing.
MaybeProblem ParseJava(const std::vector<Word>& words, Step& step) {
  using Fault = Step::JavaFault;
  const std::string& action = words[1].text;
  if (action == "missing") {
    step.java_fault = Fault::kMissing;
  } else if (action == "throw") {
    step.java_fault = Fault::kThrow;
  } else if (action == "restore") {
    step.java_fault = Fault::kRestore;
  } else {
    return Problem{"unknown java fault '" + action + "'", std::string(kJavaUsage)};
  }
  if (step.java_fault == Fault::kThrow && words.size() != 5)
    return Problem{"java throw takes 3 words after 'throw', found " + std::to_string(words.size() - 2),
                   std::string(kJavaThrowUsage)};
  if (step.java_fault != Fault::kThrow && words.size() > 4)
    return Problem{"java " + action + " takes 1 or 2 words after '" + action + "', found " +
                       std::to_string(words.size() - 2),
                   "java " + action + " CLASS [METHOD]"};
  step.java_class = words[2].text;
  if (words.size() > 3) step.java_member = words[3].text;

  const auto classes = sim::SimJavaBridge::SimulatedClasses();
  auto known = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.first == step.java_class; });
  if (known == classes.end()) {
    std::vector<std::string> names;
    for (const auto& c : classes) names.push_back(c.first);
    return Problem{"unknown Java class '" + step.java_class + "'", "one of the simulated classes: " + OneOf(names)};
  }
  const std::vector<std::string>& members = known->second;
  if (!step.java_member.empty() && std::find(members.begin(), members.end(), step.java_member) == members.end())
    return Problem{step.java_class + " has no member '" + step.java_member + "'",
                   "one of its members: " + OneOf(members)};
  if (step.java_fault == Fault::kThrow) {
    step.message = words[4].text;
    if (step.message.empty())
      return Problem{"empty message",
                     std::string(kJavaThrowUsage) + " with the text the call throws, such as "
                                                    "\"java.lang.RuntimeException: torch busy\""};
  }
  return std::nullopt;
}

MaybeProblem ParseStep(const StepRule& rule, std::string_view line, const std::vector<Word>& words,
                       const std::vector<std::string>& scenes, std::string_view gameplay_scene, Step& step) {
  const int values = static_cast<int>(words.size()) - 1;
  if (values < rule.min_values || (rule.max_values >= 0 && values > rule.max_values)) {
    std::string takes;
    int last = rule.min_values;
    if (rule.max_values < 0) {
      takes = "at least " + std::to_string(rule.min_values);
    } else if (rule.min_values == rule.max_values) {
      takes = std::to_string(rule.min_values);
    } else {
      takes = std::to_string(rule.min_values) + (rule.max_values == rule.min_values + 1 ? " or " : " to ") +
              std::to_string(rule.max_values);
      last = rule.max_values;
    }
    return Problem{std::string(rule.word) + " takes " + takes + (last == 1 ? " word" : " words") + " after it, found " +
                       std::to_string(values),
                   std::string(rule.usage)};
  }
  auto value = [&](int i) -> const Word& { return words[static_cast<size_t>(i) + 1]; };
  switch (rule.kind) {
    case Kind::kDevice: {
      sim::DeviceProfile scratch;
      for (int i = 0; i < values; ++i) {
        const std::string& w = value(i).text;
        const size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0)
          return Problem{"'" + w + "' is not a KEY=VALUE setting", std::string(kDeviceUsage)};
        std::string field = w.substr(0, eq), setting = w.substr(eq + 1);
        if (std::string message = scratch.Set(field, setting); !message.empty())
          return Problem{"bad device setting '" + w + "'", ExpectedFromProfile(message)};
        step.settings.emplace_back(std::move(field), std::move(setting));
      }
      return std::nullopt;
    }
    case Kind::kPref:
      step.key = value(0).text;
      return ParseValue(value(1).text, value(2), step.value);
    case Kind::kLaunch:
      if (values == 0) return std::nullopt;
      step.scene = value(0).text;
      return KnownScene(step.scene, scenes);
    case Kind::kRun:
      step.seconds_text = value(0).text;
      return Seconds(value(0), rule.usage, step.seconds);
    case Kind::kUntil: {
      const Word& last = words.back();
      if (!last.text.starts_with("timeout=") || last.quoted)
        return Problem{"until without a timeout at its end", std::string(rule.usage)};
      step.seconds_text = last.text.substr(8);
      Word seconds = last;
      seconds.text = step.seconds_text;
      if (auto p = Seconds(seconds, "timeout=SECONDS", step.seconds)) return p;
      return ParseCondition(line, words, 1, words.size() - 1, scenes, step.condition);
    }
    case Kind::kTap:
    case Kind::kPress:
    case Kind::kRelease:
      step.path = value(0).text;
      return std::nullopt;
    case Kind::kHold:
      step.path = value(0).text;
      step.seconds_text = value(1).text;
      return Seconds(value(1), rule.usage, step.seconds);
    case Kind::kShake: {
      double g = 0;
      if (!ParseDouble(value(0).text, g) || g < 0)
        return Problem{"'" + value(0).text + "' is not a strength in g",
                       "shake G SECONDS with G 0 or more, such as shake 2.5 1"};
      step.g = static_cast<float>(g);
      step.seconds_text = value(1).text;
      return Seconds(value(1), rule.usage, step.seconds);
    }
    case Kind::kNetwork:
      if (!sim::ParseReachability(value(0).text, step.network))
        return Problem{"unknown network '" + value(0).text + "'", std::string(rule.usage)};
      return std::nullopt;
    case Kind::kExpect:
      return ParseCondition(line, words, 1, words.size(), scenes, step.condition);
    case Kind::kPermission:
      return ParsePermission(words, step);
    case Kind::kJava:
      return ParseJava(words, step);
    case Kind::kSlide:
      step.path = value(0).text;
      if (value(1).quoted || !ParseDouble(value(1).text, step.number))
        return Problem{"'" + value(1).text + "' is not a number",
                       std::string(rule.usage) + ", such as slide Canvas/Volume 0.5"};
      return std::nullopt;
    case Kind::kStart: {
      if (value(0).text != "gameplay") return Problem{"unknown start '" + value(0).text + "'", "start gameplay"};
      const bool known = !gameplay_scene.empty() &&
                         std::find(scenes.begin(), scenes.end(), gameplay_scene) != scenes.end();
      if (!known)
        return Problem{"start gameplay, but the app has no scene '" + std::string(gameplay_scene) + "' to reach",
                       "launch [SCENE] with a scene of the app: " + OneOf(scenes)};
      return std::nullopt;
    }
    case Kind::kDialog:
      if (value(0).text != "press") return Problem{"unknown dialog action '" + value(0).text + "'", std::string(kDialogUsage)};
      step.button = value(1).text;
      if (step.button.empty()) return Problem{"an empty button", std::string(kDialogUsage)};
      return std::nullopt;
    case Kind::kPing: {
      const std::string& answer = value(0).text;
      if (answer == "none") return std::nullopt;
      if (answer == "default") {
        step.ping_default = true;
        return std::nullopt;
      }
      int32_t ms = 0;
      const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), ms);
      if (ec != std::errc() || end != answer.data() + answer.size() || ms < 0 || value(0).quoted)
        return Problem{"'" + answer + "' is not a ping time", std::string(kPingUsage) + ", such as ping 40"};
      step.ping_ms = ms;
      return std::nullopt;
    }
    case Kind::kPause:
    case Kind::kResume:
    case Kind::kQuit:
    case Kind::kTree:
      return std::nullopt;
  }
  return std::nullopt;
}

// Where a step may stand: the order rules, checked over the whole file.
class OrderCheck {
 public:
  MaybeProblem Take(const StepRule& rule, const Step& step) {
    const std::string word(rule.word);
    if (quit_line_)
      return Problem{word + " after quit at line " + std::to_string(quit_line_), "quit to be the last step"};
    const bool needs_app = rule.needs_app || (rule.kind == Kind::kExpect && step.condition.NeedsApp()) ||
                           (rule.kind == Kind::kPermission && !step.automatic);
    if (needs_app && !launch_line_) {
      if (rule.kind == Kind::kPermission)
        return Problem{"permission " + step.answer + " before launch",
                       "launch first (the app asks), or permission auto " + step.answer + " to answer in advance"};
      if (rule.kind == Kind::kNetwork)
        return Problem{"network before launch", "device network=none|mobile|local before launch, or launch first"};
      return Problem{word + " before launch", "launch first"};
    }
    switch (rule.kind) {
      case Kind::kDevice:
        if (launch_line_)
          return Problem{"device after launch at line " + std::to_string(launch_line_),
                         "device settings before launch"};
        break;
      case Kind::kLaunch:
        if (launch_line_)
          return Problem{"second launch (the app was launched at line " + std::to_string(launch_line_) + ")",
                         "launch exactly once"};
        launch_line_ = step.line;
        break;
      case Kind::kStart:
        if (launch_line_)
          return Problem{"start gameplay after the launch at line " + std::to_string(launch_line_),
                         "launch or start gameplay, once: start gameplay launches the app itself"};
        launch_line_ = step.line;
        break;
      case Kind::kPause:
        if (pause_line_)
          return Problem{"pause while paused since line " + std::to_string(pause_line_), "resume before pausing again"};
        pause_line_ = step.line;
        break;
      case Kind::kResume:
        if (!pause_line_) return Problem{"resume while the app is not paused", "pause before resume"};
        pause_line_ = 0;
        break;
      case Kind::kQuit:
        quit_line_ = step.line;
        break;
      default:
        break;
    }
    if (rule.needs_frames && pause_line_)
      return Problem{word + " while the app is paused since line " + std::to_string(pause_line_) +
                         ": no frames run in the background",
                     "resume first"};
    return std::nullopt;
  }

 private:
  int launch_line_ = 0;
  int pause_line_ = 0;
  int quit_line_ = 0;
};

}  // namespace

std::string_view CompareOpText(CompareOp op) {
  for (const OpWord& s : kOps)
    if (s.op == op) return s.text;
  return "?";
}

std::string LineError(std::string_view name, int line, std::string_view what, std::string_view expected) {
  std::string out(name);
  out += ':';
  out += std::to_string(line);
  out += ": ";
  out += what;
  out += "; expected ";
  out += expected;
  return out;
}

ParsedScenario ParseScenario(std::string name, std::string_view text, const std::vector<std::string>& scenes,
                             std::string_view gameplay_scene) {
  ParsedScenario parsed;
  parsed.scenario.name = std::move(name);
  OrderCheck order;
  // Some editors start a UTF-8 file with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int line_number = 0;
  for (size_t pos = 0; pos <= text.size(); ++line_number) {
    const size_t newline = text.find('\n', pos);
    const std::string_view raw = text.substr(pos, newline == std::string_view::npos ? text.npos : newline - pos);
    pos = newline == std::string_view::npos ? text.size() + 1 : newline + 1;

    Step step;
    step.line = line_number + 1;
    Line line;
    MaybeProblem problem = SplitWords(raw, line);
    if (!problem && line.words.empty()) continue;
    if (!problem) {
      const Word& head = line.words.front();
      const StepRule* rule = head.quoted ? nullptr : FindStep(head.text);
      if (!rule) {
        problem = Problem{"unknown step '" + head.text + "'", StepList()};
      } else {
        step.kind = rule->kind;
        step.text = line.text;
        problem = ParseStep(*rule, raw, line.words, scenes, gameplay_scene, step);
        if (!problem) problem = order.Take(*rule, step);
      }
    }
    if (problem) {
      parsed.error = LineError(parsed.scenario.name, step.line, problem->what, problem->expected);
      parsed.scenario.steps.clear();
      return parsed;
    }
    parsed.scenario.steps.push_back(std::move(step));
  }
  return parsed;
}

}  // namespace armory::headless
