#pragma once

#include "platform/engine/scene_object.h"

namespace armory::demo {

// On the object that outlives scene loads: logs every scene load with the
// running count ("Scenes loaded: N") and the app going to the background and
// back ("Paused", "Resumed").
class AppLifecycleLog : public engine::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  void SceneLoaded();
};

}  // namespace armory::demo
