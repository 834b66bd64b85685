// `permission grant|refuse` answers the oldest open request;
// `permission auto grant|refuse|off` answers every request as it comes.
#include "platform/sim/sim_permissions.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;
using Answer = SimPermissions::Answer;

constexpr std::string_view kPermissionUsage = "permission grant|refuse or permission auto grant|refuse|off";

// The answer is kept for the order's message.
class PermissionStep : public ActionStep {
 public:
  PermissionStep(Action action, bool needs_app, std::string answer)
      : ActionStep(std::move(action), needs_app), answer(std::move(answer)) {}
  std::string answer;
};

// A word other than "grant" becomes a refusal here, so the caller must have checked it first;
// ParsePermission lets only grant and refuse through.
StepPtr AnswerNow(std::string answer_word) {
  const Answer answer = answer_word == "grant" ? Answer::kGrant : Answer::kRefuse;
  return std::make_unique<PermissionStep>(
      [answer, answer_word](RunContext& run, const ActionStep& step) {
        // AnswerOldest returns false when no dialog is open, and the step then fails with its own
        // line number instead of passing silently.
        if (run.Platform().Permissions().AnswerOldest(answer)) return kGoOn;
        return run.Fail(step.line, "permission " + answer_word + " with no permission request open",
                        "the app to ask first (its request is a permission event without an answer), or "
                        "permission auto " +
                            answer_word + " before it asks");
      },
      // Answering needs the app: it is the app that asks.
      true, answer_word);
}

// Set before launch, it answers a request made at start-up.
StepPtr AnswerAutomatically(const std::string& answer_word) {
  std::optional<Answer> answer;
  // "off" leaves the optional empty, which SetAutoAnswer takes as letting requests wait for
  // AnswerOldest again.
  if (answer_word != "off") answer = answer_word == "grant" ? Answer::kGrant : Answer::kRefuse;
  return std::make_unique<PermissionStep>(
      [answer](RunContext& run, const ActionStep&) {
        // The answer is captured by value and the phone comes in as an argument, so the setting is
        // not tied to one SimPlatform and can be applied to another.
        run.KeepForRelaunch([answer](SimPlatform& phone, engine::World&) { phone.Permissions().SetAutoAnswer(answer); });
        return kGoOn;
      },
      false, answer_word);
}

// On success `out` holds the step and the result is nullopt; on a Problem `out` is left as it was.
// Reading Value(0) relies on the min_values of 1 given at registration.
MaybeProblem ParsePermission(const LineInput& in, StepPtr& out) {
  const std::string& first = in.Value(0).text;
  const bool answer = first == "grant" || first == "refuse";
  if (first != "auto" && !answer) return Problem{"unknown permission answer " + Quoted(first), std::string(kPermissionUsage)};
  if (answer) {
    // The word is registered with up to two values for the sake of the auto form, so `permission
    // grant now` has to be turned away here.
    if (in.Values() > 1) return Extra(in, 1, "permission grant|refuse");
    out = AnswerNow(first);
    return std::nullopt;
  }
  if (in.Values() < 2) return Problem{"permission auto without an answer", "permission auto grant|refuse|off"};
  const std::string& automatic = in.Value(1).text;
  if (automatic != "grant" && automatic != "refuse" && automatic != "off")
    return Problem{"unknown automatic answer " + Quoted(automatic), "permission auto grant|refuse|off"};
  out = AnswerAutomatically(automatic);
  return std::nullopt;
}

}  // namespace

void AddPermissionSteps(ScenarioWords& words) {
  words.AddStep({.word = "permission",
                 .usage = std::string(kPermissionUsage),
                 .min_values = 1,
                 .max_values = 2,
                 .parse = ParsePermission,
                 .before_launch = [](const Step& step) {
                   // The cast holds because both steps ParsePermission can make are
                   // PermissionStep; a new form that made another step type would break it.
                   const std::string& answer = static_cast<const PermissionStep&>(step).answer;
                   return Problem{"permission " + answer + " before launch",
                                  "launch first (the app asks), or permission auto " + answer + " to answer in advance"};
                 }});
}

}  // namespace sim
