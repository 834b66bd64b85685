/*
 * Runs the start-up as a sequence so that its wait can span frames; without an ads facade it logs
 * a failure and ends, having no readiness test to wait on.
 */
#include "game/shell/starting_script.h"

#include <functional>

#include "mediation/services/custom_ads_script.h"
#include "platform/engine/world.h"

void StartingScript::Start() { StartSequence(StartUp()); }

engine::Sequence StartingScript::StartUp() {
  CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  if (!ads) {
    GetWorld().LogFailure("The ads test start found no ads facade (CustomAdsScript) to start the services with");
    co_return;
  }
  ads->StartMediationPlugin();
  const std::function<bool()> ready = ads->IsPluginInitialized();
  co_await engine::WaitUntil{ready};
  GetWorld().LoadScene(kNextScene);
}
