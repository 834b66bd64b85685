// `java missing|throw|restore ...` makes the phone's Java side fail;
// `dialog press BUTTON` is the person answering a dialog it shows.
#include <algorithm>

#include "platform/sim/sim_java_bridge.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;

constexpr std::string_view kJavaUsage =
    "java missing CLASS [METHOD], java throw CLASS METHOD \"MESSAGE\" or java restore CLASS [METHOD]";
constexpr std::string_view kJavaThrowUsage = "java throw CLASS METHOD \"MESSAGE\"";
constexpr std::string_view kDialogUsage = "dialog press BUTTON, such as dialog press OK";

// Which bridge setter the step will call: MakeMissing, MakeThrow or Restore. The first and last
// may apply to a whole class, while a throw is about one member's calls.
enum class Fault { kMissing, kThrow, kRestore };

// The class and member must be ones the simulated phone has: a fault on a
// misspelt name would never fire, and the scenario would pass for nothing.
MaybeProblem ParseJava(const LineInput& in, StepPtr& out) {
  const std::string& action = in.Value(0).text;
  Fault fault = Fault::kMissing;
  if (action == "missing") {
    fault = Fault::kMissing;
  } else if (action == "throw") {
    fault = Fault::kThrow;
  } else if (action == "restore") {
    fault = Fault::kRestore;
  } else {
    return Problem{"unknown java fault " + Quoted(action), std::string(kJavaUsage)};
  }
  // The word is registered with two to four values for its three actions together, so the exact
  // count is settled here. A throw needs all four: "java throw CLASS METHOD" has three and is
  // refused, which also guarantees that Value(3) exists when the message is read below.
  if (fault == Fault::kThrow && in.Values() != 4) return WrongCountAfter(in, 3, 3, kJavaThrowUsage);
  if (fault != Fault::kThrow && in.Values() > 3) return WrongCountAfter(in, 1, 2, "java " + action + " CLASS [METHOD]");
  std::string java_class = in.Value(1).text, member;
  // Without a third value the member stays empty, which the bridge takes as the class itself.
  if (in.Values() > 2) member = in.Value(2).text;

  // The list is returned by value, and both known and members point into it, so this copy has to
  // live until the checks are done.
  const auto classes = SimJavaBridge::SimulatedClasses();
  auto known = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.first == java_class; });
  if (known == classes.end()) {
    std::vector<std::string> names;
    for (const auto& c : classes) names.push_back(c.first);
    return Problem{"unknown Java class " + Quoted(java_class), "one of the simulated classes: " + OneOf(names)};
  }
  const std::vector<std::string>& members = known->second;
  if (!member.empty() && std::find(members.begin(), members.end(), member) == members.end())
    return Problem{java_class + " has no member " + Quoted(member), "one of its members: " + OneOf(members)};
  std::string message;
  if (fault == Fault::kThrow) {
    message = in.Value(3).text;
    if (message.empty())
      return Problem{"empty message", std::string(kJavaThrowUsage) +
                                          " with the text the call throws, such as "
                                          "\"java.lang.RuntimeException: torch busy\""};
  }
  // Parsing only checks the line; the fault is set when this callable runs against the phone. It
  // captures copies because the parser's locals are gone by then.
  out = Setting([fault, java_class, member, message](SimPlatform& phone) {
    SimJavaBridge& java = phone.Java();
    switch (fault) {
      case Fault::kMissing:
        java.MakeMissing(java_class, member);
        break;
      case Fault::kThrow:
        java.MakeThrow(java_class, member, message);
        break;
      case Fault::kRestore:
        java.Restore(java_class, member);
        break;
    }
  });
  return std::nullopt;
}

// The person presses a button of the dialog on top; Android calls its
// listener on the main thread between frames.
MaybeProblem ParseDialog(const LineInput& in, StepPtr& out) {
  if (in.Value(0).text != "press")
    return Problem{"unknown dialog action " + Quoted(in.Value(0).text), std::string(kDialogUsage)};
  std::string button = in.Value(1).text;
  if (button.empty()) return Problem{"an empty button", std::string(kDialogUsage)};
  // PressDialogButton answers with an empty string when the press worked, and the run goes on. Any
  // other text is the reason it could not be done and ends up in the failure, after "dialog press
  // OK, but ".
  out = std::make_unique<ActionStep>([button](RunContext& run, const ActionStep& step) {
    const std::string problem = run.Platform().Java().PressDialogButton(button);
    if (problem.empty()) return kGoOn;
    return run.Fail(step.line, "dialog press " + button + ", but " + problem,
                    "a dialog with that button on screen (its dialog event with action show)");
  });
  return std::nullopt;
}

}  // namespace

// For java, two values fit "missing CLASS" and four fit "throw CLASS METHOD MESSAGE"; ParseJava
// narrows this for each action. The dialog word takes exactly an action and a button, so
// ParseDialog reads both without counting.
void AddJavaBridgeSteps(ScenarioWords& words) {
  words.AddStep({.word = "java", .usage = std::string(kJavaUsage), .min_values = 2, .max_values = 4, .parse = ParseJava});
  words.AddStep({.word = "dialog",
                 .usage = std::string(kDialogUsage),
                 .min_values = 2,
                 .max_values = 2,
                 .needs_app = true,
                 .parse = ParseDialog});
}

}  // namespace sim
