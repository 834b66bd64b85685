#pragma once

#include "platform/engine/scene_object.h"

// Frees what it can when the system warns that memory is short, so the
// phone does not kill the app in the middle of an advert.
class LowMemoryScript : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLowMemory();
  int listener_ = -1;
};
