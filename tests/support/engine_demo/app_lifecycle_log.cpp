#include "tests/support/engine_demo/app_lifecycle_log.h"

#include <string>

#include "platform/engine/world.h"

namespace armory::demo {

void AppLifecycleLog::Awake() {
  // The world keeps its listeners for good; the Ref makes a listener outliving
  // this component a no-op instead of a dangling call.
  engine::Ref<AppLifecycleLog> self(this);
  GetWorld().AddSceneLoadedListener([self](const std::string&) {
    if (AppLifecycleLog* log = self.Get()) log->SceneLoaded();
  });
}

void AppLifecycleLog::OnApplicationPause(bool paused) { GetWorld().Log(paused ? "Paused" : "Resumed"); }

void AppLifecycleLog::SceneLoaded() { GetWorld().Log("Scenes loaded: " + std::to_string(GetWorld().SceneLoads())); }

}  // namespace armory::demo
