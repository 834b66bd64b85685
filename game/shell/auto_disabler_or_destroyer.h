#pragma once

#include "platform/engine/scene_object.h"

// Hides (or destroys) its object DelayToCheck seconds of game time after
// each showing. Each showing schedules its own check and none is ever
// cancelled: an object shown twice within the delay goes at the first
// showing's check.
class AutoDisablerOrDestroyer : public engine::Component {
 public:
  void OnEnable() override;

  // ---- scene data
  bool IsToDestroy = false;
  float DelayToCheck = 1;

 private:
  void AutoCheckProcess();
};
