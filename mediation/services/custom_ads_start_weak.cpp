// The facade's start and readiness, as weak definitions: they let the
// screens that start the services link and run before the start-up sequence
// itself is in, and give way, without a change here, to the definitions in
// custom_ads_script.cpp once those are there. The start counts the launch
// and starts nothing; readiness is the flags the start-up will set.
#include "mediation/ads/ads_manager.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/plugins_initializer_script.h"

[[gnu::weak]] void CustomAdsScript::StartMediationPlugin() { SetSeassionNumber(SeassionNumber() + 1); }

[[gnu::weak]] const std::function<bool()>& CustomAdsScript::IsPluginInitialized() {
  if (!is_plugin_initialized_)
    is_plugin_initialized_ = [] { return PluginsInitializerScript::AllSDKInitialized && AdsManager::IsSplashAdShown; };
  return is_plugin_initialized_;
}
