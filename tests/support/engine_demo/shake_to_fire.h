#pragma once

#include <limits>

#include "tests/support/engine_demo/demo_gun.h"
#include "platform/engine/scene_object.h"

namespace armory::demo {

// Shake-to-fire in miniature: while the phone is shaken hard enough, fires
// the scene's gun, at most once every DemoGun::kInterval of game time.
class ShakeToFire : public engine::Component {
 public:
  // Squared length of the acceleration, in g², that counts as a shake; the
  // phone at rest reads 1.
  static constexpr float kShakeSqrMagnitude = 2.0f;

  void Start() override;
  void Update() override;

 private:
  engine::Ref<DemoGun> gun_;
  double last_shot_ = -std::numeric_limits<double>::infinity();
};

}  // namespace armory::demo
