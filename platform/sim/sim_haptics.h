#pragma once

#include "platform/device/haptics.h"
#include "platform/engine/world.h"

namespace sim {

// The phone's vibration motor: every pulse is something the person feels,
// so it goes into the trace as `haptic` {kind}.
class SimHaptics : public device::Haptics {
 public:
  explicit SimHaptics(engine::World& world) : world_(world) {}
  void Impact(device::HapticImpact kind) override;

 private:
  engine::World& world_;
};

}  // namespace sim
