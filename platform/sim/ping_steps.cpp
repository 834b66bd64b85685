// `ping MILLISECONDS|none|default`: what the phone's pings answer.
#include <charconv>

#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;

constexpr std::string_view kPingUsage = "ping MILLISECONDS|none|default";

MaybeProblem ParsePing(const LineInput& in, StepPtr& out) {
  const Word& word = in.Value(0);
  const std::string& answer = word.text;
  // No answer, a fixed time, or back to the phone's own (an answer while it
  // has a network).
  std::optional<int32_t> ms;
  const bool back_to_default = answer == "default";
  if (answer != "none" && !back_to_default) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), value);
    if (ec != std::errc() || end != answer.data() + answer.size() || value < 0 || word.quoted)
      return Problem{Quoted(answer) + " is not a ping time", std::string(kPingUsage) + ", such as ping 40"};
    ms = value;
  }
  out = std::make_unique<ActionStep>([ms, back_to_default](RunContext& run, const ActionStep&) {
    run.KeepForRelaunch([ms, back_to_default](SimPlatform&, engine::World& world) {
      if (back_to_default)
        world.ResetPingAnswer();
      else
        world.SetPingAnswer(ms);
    });
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddPingSteps(ScenarioWords& words) {
  words.AddStep({.word = "ping", .usage = std::string(kPingUsage), .min_values = 1, .max_values = 1, .parse = ParsePing});
}

}  // namespace sim
