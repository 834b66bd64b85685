/*
 * Sets the world's acceleration before each frame: x alternates between plus and minus g until the
 * shake's end time, then the held reading returns.
 */
#include "platform/sim/sensors.h"

namespace sim {

void Sensors::Shake(double now, float g, double seconds) {
  shake_g_ = g;
  shake_until_ = now + seconds;
  flip_ = false;
}

void Sensors::BeforeFrame(engine::World& world, double frame_time) {
  if (frame_time <= shake_until_ + 1e-9) {
    flip_ = !flip_;
    world.SetAcceleration({flip_ ? shake_g_ : -shake_g_, 0, 0});
  } else {
    world.SetAcceleration(held_);
  }
}

}  // namespace sim
