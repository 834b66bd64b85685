#pragma once

#include <string_view>

#include "platform/device/outside_services.h"
#include "platform/engine/scene_object.h"

// Starts Firebase in the start-up and brings in the remote tuning values:
// the dependency check, Analytics collection, the defaults (the facade's
// current values), the fetch, the activation, and the copy into the
// facade's fields. Every continuation runs on the main thread, as Firebase
// schedules it. A failure anywhere leaves the defaults for the run.
class RemoteValuesScript : public engine::Component {
 public:
  // Clears FirebaseInitialized and starts the dependency check.
  void ConfigFireBase();
  // Starts a fetch (cache expiration 0: every fetch asks the server).
  void FetchDataAsync();
  // The active value of a key, with where it came from.
  device::FirebaseConfigValue GetKey(std::string_view key) const;

  // The world's Firebase app, once its dependencies are available.
  device::FirebaseApp* app = nullptr;

 private:
  void OnCheckAndFixDependenciesAsyncCallBack(device::FirebaseDependencyStatus status);
  void InitializeAnalytics();
  void FetchComplete();
  void InitializeFirebaseVariables();
};
