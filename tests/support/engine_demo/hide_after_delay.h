#pragma once

#include "platform/engine/scene_object.h"

namespace armory::demo {

// Hides its object a while after it is created (the scene's banner), with a
// delayed call, so the time counts in game time from the scene's start.
class HideAfterDelay : public engine::Component {
 public:
  explicit HideAfterDelay(float seconds) : seconds_(seconds) {}

  void Awake() override;

 private:
  float seconds_;
};

}  // namespace armory::demo
