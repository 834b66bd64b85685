#include "mediation/services/remote_values_script.h"

#include <string>
#include <utility>
#include <vector>

#include "mediation/common/analytics_events.h"
#include "mediation/common/failure_report.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/common/print.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace {

// A value of the defaults map as the log shows it: booleans "True" or
// "False", numbers in plain decimal.
std::string ValueText(const device::FirebaseDefault& value) {
  if (const bool* b = std::get_if<bool>(&value)) return Print::Text(*b);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return Print::Text(*i);
  if (const double* d = std::get_if<double>(&value)) return Print::Text(*d);
  return std::get<std::string>(value);
}

std::string Tag(std::string_view tag) { return std::string(tag); }

}  // namespace

void RemoteValuesScript::ConfigFireBase() {
  PluginsInitializerScript::FirebaseInitialized = false;
  // A phone without the service: nothing to start, the defaults stay.
  auto* firebase = GetWorld().GetServices().Get<device::FirebaseApp>();
  if (!firebase) return;
  // Firebase answers in a later frame; this component may be gone by then.
  engine::Ref<RemoteValuesScript> self(this);
  firebase->CheckAndFixDependencies([self](device::FirebaseDependencyStatus status) {
    if (RemoteValuesScript* script = self.Get()) script->OnCheckAndFixDependenciesAsyncCallBack(status);
  });
}

void RemoteValuesScript::OnCheckAndFixDependenciesAsyncCallBack(device::FirebaseDependencyStatus status) {
  if (status != device::FirebaseDependencyStatus::Available) {
    PluginsInitializerScript::FirebaseInitialized = false;
    mediation::SendErrorEvent(std::string("ConfigFireBase : ") + "Could not resolve all Firebase dependencies: " +
                              device::FirebaseDependencyStatusName(status));
    return;
  }
  app = GetWorld().GetServices().Get<device::FirebaseApp>();
  if (!app) return;
  InitializeAnalytics();
}

void RemoteValuesScript::InitializeAnalytics() {
  app->SetAnalyticsCollectionEnabled(true);
  // The facade holds the values the defaults are made of; without one there
  // is nothing to register or to fill.
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  if (!facade) return;
  auto defaults = facade->AddRemoteConfigDefaultValues();
  Print::Message({Tag(Print::firebase), "Default Values"});
  engine::Ref<RemoteValuesScript> self(this);
  app->SetDefaults(defaults, [self, defaults] {
    RemoteValuesScript* script = self.Get();
    if (!script) return;
    Print::Message({Tag(Print::firebase), "Default Values Are Set"});
    for (const auto& [key, value] : defaults)
      Print::Message({Tag(Print::firebase), "Key", key, "Value", ValueText(value)});
    script->FetchDataAsync();
  });
}

void RemoteValuesScript::FetchDataAsync() {
  Print::Message({Tag(Print::firebase), "Fetching data"});
  if (!app) return;
  engine::Ref<RemoteValuesScript> self(this);
  app->Fetch(0, [self] {
    if (RemoteValuesScript* script = self.Get()) script->FetchComplete();
  });
}

void RemoteValuesScript::FetchComplete() {
  const device::FirebaseFetchInfo info = app->LastFetchInfo();
  switch (info.status) {
    case device::FirebaseFetchStatus::Success: {
      // Whether anything changed does not matter: the values are applied
      // either way.
      engine::Ref<RemoteValuesScript> self(this);
      app->Activate([self](bool) {
        RemoteValuesScript* script = self.Get();
        if (!script) return;
        Print::Message({Tag(Print::firebase), "Remote data loaded and ready in"});
        script->InitializeFirebaseVariables();
      });
      return;
    }
    case device::FirebaseFetchStatus::Failure:
      PluginsInitializerScript::FirebaseInitialized = false;
      if (info.reason == device::FirebaseFetchFailureReason::Throttled)
        Print::Message({Tag(Print::firebase), "Fetch throttled until " + Print::Text(info.throttled_end_time)});
      else if (info.reason == device::FirebaseFetchFailureReason::Error)
        Print::Message({Tag(Print::firebase), "Fetch failed for unknown reason"});
      return;
    case device::FirebaseFetchStatus::Pending:
      PluginsInitializerScript::FirebaseInitialized = false;
      Print::Message({Tag(Print::firebase), "Latest Fetch call still pending."});
      return;
  }
}

void RemoteValuesScript::InitializeFirebaseVariables() {
  PluginsInitializerScript::FirebaseInitialized = true;
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  if (!facade) return;
  facade->GetServerValues();
  if (SDKManager* manager = SDKManager::Instance.Get()) manager->SetVerbose(facade->SHOW_VERBOSE);
}

device::FirebaseConfigValue RemoteValuesScript::GetKey(std::string_view key) const {
  // Before the dependency check has answered, the configuration holds
  // nothing of this app's: every key is static and empty.
  return app ? app->GetValue(key) : device::FirebaseConfigValue{};
}
