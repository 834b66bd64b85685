#include "mediation/services/plugins_initializer_script.h"

#include "platform/engine/app_statics.h"

bool PluginsInitializerScript::AllSDKInitialized = false;
bool PluginsInitializerScript::GDPRInitialization = false;
bool PluginsInitializerScript::FirebaseInitialized = false;
bool PluginsInitializerScript::AdmobIsInitialized = false;
bool PluginsInitializerScript::MaxMediationIsInitialized = false;
bool PluginsInitializerScript::GameAnalyticsInitialization = false;
bool PluginsInitializerScript::AdjustInitialization = false;

namespace {
const engine::AppStatic kClearFlags(&PluginsInitializerScript::ClearFlags);
}  // namespace

void PluginsInitializerScript::ClearFlags() {
  AllSDKInitialized = GDPRInitialization = FirebaseInitialized = AdmobIsInitialized = MaxMediationIsInitialized =
      GameAnalyticsInitialization = AdjustInitialization = false;
}
