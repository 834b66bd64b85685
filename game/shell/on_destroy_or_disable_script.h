#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

// Takes its object away a fixed time after it is shown, in real time, so a
// paused game (time scale 0) still sees a hint or a notice go: hidden
// `time` seconds after each showing (`Disable`), destroyed `time` seconds
// after the first (`Destroy`). Hiding the object by other means drops both
// timers, as it drops every sequence of its components; the next showing
// starts the hide timer afresh.
class OnDestroyOrDisableScript : public engine::Component {
 public:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // ---- scene data
  bool Disable = false;
  bool Destroy = false;
  float time = 0;

 private:
  engine::Sequence HideLater();
  engine::Sequence DestroyLater();

  engine::SequenceId hide_timer_ = 0;
  // The first showing's destroy timer is still waiting: with both switches
  // on, the hide at the same moment would otherwise drop it.
  bool destroy_pending_ = false;
};
