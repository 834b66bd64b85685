/*
 * Holds the static Current reference and registers its reset to null with the engine.
 */
#include "mediation/common/analytics_events.h"

#include "platform/engine/app_statics.h"

engine::Ref<AnalyticsEvents> AnalyticsEvents::Current;
namespace {
const engine::AppStatic kForgetCurrent([] { AnalyticsEvents::Current = nullptr; });
}  // namespace
