// `notify permission grant|refuse|never` says how the person answers the
// notification prompt, the open one and every later one; `notify channel
// off|on [ID]` switches a channel (every channel without ID) in the phone's
// settings; `notify dump` records the notifications the phone holds.
#include "platform/sim/sim_notifications.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;
using Answer = SimNotifications::Answer;

constexpr std::string_view kNotifyUsage = "notify permission grant|refuse|never, notify channel off|on [ID] or notify dump";

// `allowed` counts the values with the sub-word itself among them, while the message counts only
// what follows it, hence the two subtractions of 1. For `notify dump now`, Values() is 2 against
// an allowed 1, and the message reads: notify dump takes 0 words after "dump", found 1.
MaybeProblem Extra(const LineInput& in, size_t allowed, std::string_view usage) {
  if (in.Values() <= allowed) return std::nullopt;
  return Problem{"notify " + in.Value(0).text + " takes " + std::to_string(allowed - 1) + " word" +
                     (allowed == 2 ? "" : "s") + " after " + Quoted(in.Value(0).text) + ", found " +
                     std::to_string(in.Values() - 1),
                 std::string(usage)};
}

MaybeProblem ParsePermission(const LineInput& in, StepPtr& out) {
  constexpr std::string_view kUsage = "notify permission grant|refuse|never";
  if (in.Values() < 2) return Problem{"notify permission without an answer", std::string(kUsage)};
  if (auto problem = Extra(in, 2, kUsage)) return problem;
  const std::string& word = in.Value(1).text;
  // Left unset here because every branch below either assigns it or returns a Problem, so the
  // lambda never captures an unset answer. A new answer word needs its own branch before the final
  // else.
  Answer answer;
  if (word == "grant")
    answer = Answer::kAllow;
  else if (word == "refuse")
    answer = Answer::kDeny;
  else if (word == "never")
    answer = Answer::kNever;
  else
    return Problem{"unknown notification permission answer " + Quoted(word), std::string(kUsage)};
  // Kept for a relaunch: it is how the person answers, on this phone.
  out = std::make_unique<ActionStep>(
      [answer](RunContext& run, const ActionStep&) {
        // Both lambdas hold the answer by value: the inner one is kept by the run and applied
        // again at a relaunch, long after this parse has returned.
        run.KeepForRelaunch([answer](SimPlatform& phone, engine::World&) { phone.Notifications().AnswerPermission(answer); });
        return kGoOn;
      },
      false);
  return std::nullopt;
}

MaybeProblem ParseChannel(const LineInput& in, StepPtr& out) {
  constexpr std::string_view kUsage = "notify channel off|on [ID]";
  if (in.Values() < 2) return Problem{"notify channel without off or on", std::string(kUsage)};
  if (auto problem = Extra(in, 3, kUsage)) return problem;
  const std::string& word = in.Value(1).text;
  if (word != "off" && word != "on") return Problem{"unknown channel switch " + Quoted(word), std::string(kUsage)};
  const bool enabled = word == "on";
  // Copied out of the line, since the step runs after the parsed words may be gone.
  std::string id = in.Values() > 2 ? in.Value(2).text : std::string();
  out = std::make_unique<ActionStep>(
      [enabled, id](RunContext& run, const ActionStep&) {
        // The step's `false` for needing the app lets a channel be switched before launch, so the
        // app can start with it already off.
        run.KeepForRelaunch([enabled, id](SimPlatform& phone, engine::World&) { phone.Notifications().SwitchChannel(id, enabled); });
        return kGoOn;
      },
      false);
  return std::nullopt;
}

// Reads Value(0) without a check: ParseStep has already refused a line with fewer than the word's
// min_values of 1.
MaybeProblem ParseNotify(const LineInput& in, StepPtr& out) {
  const std::string& first = in.Value(0).text;
  if (first == "permission") return ParsePermission(in, out);
  if (first == "channel") return ParseChannel(in, out);
  if (first == "dump") {
    if (auto problem = Extra(in, 1, "notify dump")) return problem;
    out = std::make_unique<ActionStep>(
        [](RunContext& run, const ActionStep&) {
          // Called directly rather than through KeepForRelaunch, as a dump is a single reading and
          // must not repeat at each relaunch.
          run.Platform().Notifications().Dump();
          return kGoOn;
        },
        // The dump reads the phone the app runs on.
        true);
    return std::nullopt;
  }
  return Problem{"unknown notify step " + Quoted(first), std::string(kNotifyUsage)};
}

}  // namespace

// The limits count the sub-word too, so 3 covers the longest form, `channel off ID`; the parsers
// narrow that for the shorter forms.
void AddNotificationSteps(ScenarioWords& words) {
  words.AddStep({.word = "notify",
                 .usage = std::string(kNotifyUsage),
                 .min_values = 1,
                 .max_values = 3,
                 .parse = ParseNotify,
                 .before_launch = [](const Step&) {
                   // The message can name dump without looking at the step, because permission and
                   // channel steps report that they need no app and so never reach this.
                   return Problem{"notify dump before launch", "launch first: the dump reads the phone the app runs on"};
                 }});
}

}  // namespace sim
