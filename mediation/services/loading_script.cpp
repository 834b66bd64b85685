/*
 * Moves a fill image from empty to full in game time, picking its speed each frame from the
 * start-up's static flag.
 */
#include "mediation/services/loading_script.h"

#include "mediation/services/plugins_initializer_script.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

namespace KelvrinMediation {

engine::Ref<LoadingScript> LoadingScript::Instance;
namespace {
const engine::AppStatic kForgetInstance([] { LoadingScript::Instance = nullptr; });
}  // namespace

void LoadingScript::Awake() {
  if (!Instance) Instance = this;
}

void LoadingScript::Start() {
  if (engine::Image* bar = LoadingFillImage.Get()) bar->SetFillAmount(0);
}

void LoadingScript::Update() {
  engine::Image* bar = LoadingFillImage.Get();
  if (!bar || bar->FillAmount() >= 1) return;
  // Six one-second start steps at the slow rate fill about 0.6; the rest then takes 0.4 s.
  const float rate = PluginsInitializerScript::AllSDKInitialized ? kFastRate : kSlowRate;
  const float step = static_cast<float>(GetWorld().DeltaTime()) * rate;
  const float left = 1 - bar->FillAmount();
  // Ends on exactly 1, which stops later updates: at 0.95, a step of 0.1 exceeds the 0.05 left.
  bar->SetFillAmount(left <= step ? 1 : bar->FillAmount() + step);
}

}  // namespace KelvrinMediation
