#pragma once

#include "platform/engine/world.h"

namespace sim {

// The simulated accelerometer. At rest the phone lies face up and reads one
// g downwards; a shake reads `g` along x, flipping direction every frame, for
// its length of real time.
class Sensors {
 public:
  static constexpr engine::Vec3 kRest{0, 0, -1};

  void Shake(double now, float g, double seconds);
  void Hold(engine::Vec3 reading) { held_ = reading; }
  // Called before each frame with the frame's real time.
  void BeforeFrame(engine::World& world, double frame_time);

 private:
  engine::Vec3 held_ = kRest;
  double shake_until_ = -1;
  float shake_g_ = 0;
  bool flip_ = false;
};

}  // namespace sim
