// `shake G SECONDS`: the phone shaken, as its accelerometer reports it.
#include "platform/sim/frame_driver.h"
#include "platform/sim/sensors.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;

constexpr std::string_view kShakeUsage = "shake G SECONDS";

MaybeProblem ParseShake(const LineInput& in, StepPtr& out) {
  double g = 0;
  if (!ParseDouble(in.Value(0).text, g) || g < 0)
    return Problem{Quoted(in.Value(0).text) + " is not a strength in g",
                   "shake G SECONDS with G 0 or more, such as shake 2.5 1"};
  double seconds = 0;
  if (MaybeProblem p = Seconds(in.Value(1), kShakeUsage, seconds)) return p;
  // The step runs after this function has returned, so it captures copies of both numbers; g
  // narrows to the float that Shake takes.
  out = std::make_unique<ActionStep>([g = static_cast<float>(g), seconds](RunContext& run, const ActionStep&) {
    run.Motion().Shake(run.Driver().Now(), g, seconds);
    // The step lasts as long as the shake: with shake 2.5 1, Shake sets its end to now + 1 and
    // this runs one second of frames.
    run.Driver().RunFor(seconds);
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddSensorSteps(ScenarioWords& words) {
  // Two values exactly, because ParseShake reads both Value(0) and Value(1).
  words.AddStep({.word = "shake",
                 .usage = std::string(kShakeUsage),
                 .min_values = 2,
                 .max_values = 2,
                 .needs_app = true,
                 .parse = ParseShake});
}

}  // namespace sim
