#include "tests/support/engine_demo/shake_to_fire.h"

#include "platform/engine/world.h"

namespace armory::demo {

namespace {
// Frame times are sums of float steps: 15 frames at 60 per second may come to
// a hair under 0.25 s.
constexpr double kTolerance = 1e-6;
}  // namespace

void ShakeToFire::Start() { gun_ = GetWorld().FindObjectOfType<DemoGun>(); }

void ShakeToFire::Update() {
  engine::World& world = GetWorld();
  if (world.Acceleration().SqrMagnitude() < kShakeSqrMagnitude) return;
  if (world.Time() - last_shot_ < DemoGun::kInterval - kTolerance) return;
  last_shot_ = world.Time();
  if (DemoGun* gun = gun_.Get()) gun->Fire("Shake shot");
}

}  // namespace armory::demo
