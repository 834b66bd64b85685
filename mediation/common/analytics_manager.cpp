/*
 * Keeps a single AnalyticsManager as Instance: the first to awake takes it, a later one destroys
 * its own object.
 */
#include "mediation/common/analytics_manager.h"

#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

engine::Ref<AnalyticsManager> AnalyticsManager::Instance;
namespace {
const engine::AppStatic kForgetInstance([] { AnalyticsManager::Instance = nullptr; });
}  // namespace

void AnalyticsManager::Awake() {
  if (Instance && Instance.Get() != this) {
    GetWorld().Destroy(Object());
    return;
  }
  Instance = this;
}

void AnalyticsManager::OnDestroy() {
  // A duplicate turned away by Awake must not clear the survivor's reference.
  if (Instance.Get() == this) Instance = nullptr;
}
