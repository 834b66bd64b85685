// `device KEY=VALUE ...` and `network none|mobile|local`.
#include "platform/sim/device_profile.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;

constexpr std::string_view kDeviceUsage =
    "device KEY=VALUE ... with memory=MB, id=TEXT, package=TEXT, network=none|mobile|local, seed=N, refresh=HZ";

// The profile says "memory=MB expects a positive whole number" or "expected
// one of ..."; our messages end in "; expected ...".
std::string ExpectedFromProfile(std::string message) {
  // Drops the 9 characters of `expected `, leaving `one of memory=MB, ...`.
  if (message.starts_with("expected ")) return message.substr(9);
  const size_t at = message.find(" expects ");
  if (at == std::string::npos) return message;
  const std::string head = message.substr(0, at), tail = message.substr(at + 9);
  // A head ending in `=` is joined directly, so `network= expects none, mobile or local` becomes
  // `network=none, mobile or local`. Other heads get a comma: `memory=MB, a positive whole number
  // of megabytes`.
  return head.ends_with('=') ? head + tail : head + ", " + tail;
}

// Tries each setting on a scratch profile so that a bad one is reported while parsing, then keeps
// the texts and replays them on the run's profile when the step executes. They are applied in line
// order, so with `memory=2048 memory=4096` the second wins.
MaybeProblem ParseDevice(const LineInput& in, StepPtr& out) {
  std::vector<std::pair<std::string, std::string>> settings;
  DeviceProfile scratch;
  for (size_t i = 0; i < in.Values(); ++i) {
    const std::string& w = in.Value(i).text;
    const size_t eq = w.find('=');
    // An empty key is refused here, while an empty value is left for Set to judge. The split is at
    // the first `=`, so `id=a=b` gives the value `a=b`.
    if (eq == std::string::npos || eq == 0)
      return Problem{Quoted(w) + " is not a KEY=VALUE setting", std::string(kDeviceUsage)};
    std::string field = w.substr(0, eq), setting = w.substr(eq + 1);
    if (std::string message = scratch.Set(field, setting); !message.empty())
      return Problem{"bad device setting " + Quoted(w), ExpectedFromProfile(message)};
    settings.emplace_back(std::move(field), std::move(setting));
  }
  // The profile reaches the app when it launches.
  out = std::make_unique<ActionStep>([settings = std::move(settings)](RunContext& run, const ActionStep&) {
    // The returned message can be ignored: Set's verdict depends only on the field and the value,
    // and the same pair already passed on the scratch profile.
    for (const auto& [field, value] : settings) run.Profile().Set(field, value);
    return kGoOn;
  });
  return std::nullopt;
}

// Changes the network of a launched app. Unlike ParseDevice it leaves the profile alone and hands
// the change to KeepForRelaunch, which receives a function that sets reachability on the world.
MaybeProblem ParseNetwork(const LineInput& in, StepPtr& out) {
  engine::NetworkReachability network = engine::NetworkReachability::NotReachable;
  if (!ParseReachability(in.Value(0).text, network))
    return Problem{"unknown network " + Quoted(in.Value(0).text), "network none|mobile|local"};
  out = std::make_unique<ActionStep>([network](RunContext& run, const ActionStep&) {
    run.KeepForRelaunch([network](SimPlatform&, engine::World& world) { world.SetReachability(network); });
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddDeviceProfileSteps(ScenarioWords& words) {
  words.AddStep({.word = "device",
                 .usage = std::string(kDeviceUsage),
                 .min_values = 1,
                 .max_values = -1,
                 .parse = ParseDevice,
                 .order = [](OrderState& order, const Step&) -> MaybeProblem {
                   // A launch_line of zero means no launch has been seen yet. Any other value
                   // refuses the step, because the profile would be changed too late for that
                   // launch.
                   if (order.launch_line)
                     return Problem{"device after launch at line " + std::to_string(order.launch_line),
                                    "device settings before launch"};
                   return std::nullopt;
                 }});
  words.AddStep({.word = "network",
                 .usage = "network none|mobile|local",
                 .min_values = 1,
                 .max_values = 1,
                 .needs_app = true,
                 .parse = ParseNetwork,
                 .before_launch = [](const Step&) {
                   // The mirror case of `device`: this word needs a running app, so the message
                   // points to the `device network=` form that works before launch.
                   return Problem{"network before launch",
                                  "device network=none|mobile|local before launch, or launch first"};
                 }});
}

}  // namespace sim
