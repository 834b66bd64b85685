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

MaybeProblem ParsePermission(const LineInput& in, StepPtr& out) {
  constexpr std::string_view kUsage = "notify permission grant|refuse|never";
  if (in.Values() < 2) return Problem{"notify permission without an answer", std::string(kUsage)};
  if (in.Values() > 2) return WrongCountAfter(in, 1, 1, kUsage);
  const std::string& word = in.Value(1).text;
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
  out = Setting([answer](SimPlatform& phone) { phone.Notifications().AnswerPermission(answer); });
  return std::nullopt;
}

MaybeProblem ParseChannel(const LineInput& in, StepPtr& out) {
  constexpr std::string_view kUsage = "notify channel off|on [ID]";
  if (in.Values() < 2) return Problem{"notify channel without off or on", std::string(kUsage)};
  if (in.Values() > 3) return WrongCountAfter(in, 2, 2, kUsage);
  const std::string& word = in.Value(1).text;
  if (word != "off" && word != "on") return Problem{"unknown channel switch " + Quoted(word), std::string(kUsage)};
  const bool enabled = word == "on";
  std::string id = in.Values() > 2 ? in.Value(2).text : std::string();
  out = Setting([enabled, id](SimPlatform& phone) { phone.Notifications().SwitchChannel(id, enabled); });
  return std::nullopt;
}

MaybeProblem ParseNotify(const LineInput& in, StepPtr& out) {
  const std::string& first = in.Value(0).text;
  if (first == "permission") return ParsePermission(in, out);
  if (first == "channel") return ParseChannel(in, out);
  if (first == "dump") {
    if (in.Values() > 1) return WrongCountAfter(in, 0, 0, "notify dump");
    out = std::make_unique<ActionStep>(
        [](RunContext& run, const ActionStep&) {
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
