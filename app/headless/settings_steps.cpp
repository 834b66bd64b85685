// `setting NAME VALUE`: overrides one of the app's settings
// (content/settings.json) before launch, as a tester editing the file would.
#include <algorithm>

#include "app/headless/app_words.h"
#include "game/screens/app_settings.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;

constexpr std::string_view kSettingUsage = "setting NAME VALUE";

std::string SettingNames() {
  std::vector<std::string> names;
  for (std::string_view name : scenes::AppSettings::Names()) names.emplace_back(name);
  return OneOf(names);
}

// The name is checked with the file, and so is the value, by the settings
// themselves, which know each one's kind: an override made in a world of
// its own goes with that world. With another world alive it would stay in
// the values that world shares, so then the value is checked when the step
// runs.
MaybeProblem ParseSetting(const LineInput& in, StepPtr& out) {
  const std::string name = in.Value(0).text;
  const auto names = scenes::AppSettings::Names();
  if (std::find(names.begin(), names.end(), name) == names.end())
    return Problem{"unknown setting " + Quoted(name), "one of the settings: " + SettingNames()};
  if (engine::AppStatics::LiveWorlds() == 0) {
    engine::World scratch;
    if (std::string problem = scenes::AppSettings::Override(name, in.Value(1).text); !problem.empty())
      return Problem{problem, std::string(kSettingUsage) + " with a value the setting takes"};
  }
  out = std::make_unique<ActionStep>([name, value = in.Value(1).text](RunContext& run, const ActionStep& step) {
    const std::string problem = scenes::AppSettings::Override(name, value);
    if (!problem.empty())
      return run.Fail(step.line, problem, std::string(kSettingUsage) + " with a value the setting takes", kBadInput);
    // A relaunched app reads the settings again, the overrides with them.
    run.KeepForRelaunch([name, value](sim::SimPlatform&, engine::World&) { scenes::AppSettings::Override(name, value); });
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddSettingSteps(ScenarioWords& words) {
  StepWord setting;
  setting.word = "setting";
  setting.usage = std::string(kSettingUsage);
  setting.min_values = setting.max_values = 2;
  setting.parse = ParseSetting;
  // The builders read the settings at launch.
  setting.order = [](OrderState& order, const Step&) -> MaybeProblem {
    if (order.launch_line)
      return Problem{"setting after launch at line " + std::to_string(order.launch_line),
                     "setting overrides before launch, where the app reads them"};
    return std::nullopt;
  };
  words.AddStep(std::move(setting));
}

}  // namespace armory::headless
