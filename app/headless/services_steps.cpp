// `services start`: starts the outside services as the splash does, through
// the facade: the launch is counted, then the whole start-up runs (consent,
// Firebase, AdMob, GameAnalytics, MAX, Adjust, the status check) beside
// the loading pass. `ads start` stays the networks alone.
#include "app/headless/app_words.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/sdk_manager.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;

constexpr std::string_view kServicesUsage = "services start";

MaybeProblem ParseServices(const LineInput& in, StepPtr& out) {
  if (in.Value(0).text != "start" || in.Value(0).quoted)
    return Problem{"unknown services step " + Quoted(in.Value(0).text), std::string(kServicesUsage)};
  out = std::make_unique<ActionStep>([](RunContext& run, const ActionStep& step) {
    CustomAdsScript* facade = CustomAdsScript::Instance.Get();
    if (!facade || !SDKManager::Instance)
      return run.Fail(step.line, "services start, but the app has no mediation root with the facade",
                      "a launched app whose first scene builds the mediation root", kBadInput);
    facade->StartMediationPlugin();
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddServicesSteps(ScenarioWords& words) {
  words.AddStep({.word = "services",
                 .usage = std::string(kServicesUsage),
                 .min_values = 1,
                 .max_values = 1,
                 .needs_app = true,
                 .parse = ParseServices});
}

}  // namespace armory::headless
