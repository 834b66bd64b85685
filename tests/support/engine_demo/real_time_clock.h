#pragma once

#include <string>

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

namespace armory::demo {

// Shows the real time since the scene started, as m:ss, on its object's Text
// and in the log. It waits in real seconds, so it keeps going in slow motion
// and at time scale 0.
class RealTimeClock : public engine::Component {
 public:
  void Start() override;

 private:
  engine::Sequence Tick();

  double started_ = 0;
};

}  // namespace armory::demo
