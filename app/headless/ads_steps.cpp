// `ads start [admob|max]`: starts the ad networks as the start-up sequence
// will, with the loading pass after them.
#include "app/headless/app_words.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;

constexpr std::string_view kAdsUsage = "ads start [admob|max]";

MaybeProblem ParseAds(const LineInput& in, StepPtr& out) {
  // A quoted word is refused even when its text matches, so only the bare word start is a keyword
  // here; the network names below follow the same rule.
  if (in.Value(0).text != "start" || in.Value(0).quoted)
    return Problem{"unknown ads step " + Quoted(in.Value(0).text), std::string(kAdsUsage)};
  // Stays Both when no network is named, so a plain `ads start` asks for AdMob and MAX.
  AdNetworks which = AdNetworks::Both;
  if (in.Values() == 2) {
    const Word& network = in.Value(1);
    if (network.text == "admob" && !network.quoted)
      which = AdNetworks::AdMob;
    else if (network.text == "max" && !network.quoted)
      which = AdNetworks::Max;
    else
      return Problem{"unknown ad network " + Quoted(network.text), std::string(kAdsUsage)};
  }
  out = std::make_unique<ActionStep>([which](RunContext& run, const ActionStep& step) {
    // Looked up when the step runs and not while parsing, since the mediation root comes from the
    // app's first scene and may not exist yet when the line is read.
    SDKManager* manager = SDKManager::Instance.Get();
    // A missing root and a false result from StartAdNetworks end in the same failure.
    if (!manager || !StartAdNetworks(*manager, which))
      return run.Fail(step.line, "ads start, but the app has no mediation root with an ads manager",
                      "a launched app whose first scene builds the mediation root", kBadInput);
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddAdsSteps(ScenarioWords& words) {
  words.AddStep({.word = "ads",
                 .usage = std::string(kAdsUsage),
                 .min_values = 1,
                 .max_values = 2,
                 .needs_app = true,
                 .parse = ParseAds});
}

}  // namespace armory::headless
