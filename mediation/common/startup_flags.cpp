/*
 * Defines the readiness flags, false from the start, and registers ClearFlags with the engine so
 * that one world's readiness is not carried into the next.
 */
#include "mediation/common/startup_flags.h"

#include "platform/engine/app_statics.h"

bool StartupFlags::AllSDKInitialized = false;
bool StartupFlags::GDPRInitialization = false;
bool StartupFlags::FirebaseInitialized = false;
bool StartupFlags::AdmobIsInitialized = false;
bool StartupFlags::MaxMediationIsInitialized = false;
bool StartupFlags::GameAnalyticsInitialization = false;
bool StartupFlags::AdjustInitialization = false;

namespace {
const engine::AppStatic kClearFlags(&StartupFlags::ClearFlags);
}  // namespace

void StartupFlags::ClearFlags() {
  // A flag added to the struct must join this chain too, or it would keep its old value after a
  // clear.
  AllSDKInitialized = GDPRInitialization = FirebaseInitialized = AdmobIsInitialized = MaxMediationIsInitialized =
      GameAnalyticsInitialization = AdjustInitialization = false;
}
