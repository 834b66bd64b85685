#pragma once

#include <string_view>

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

namespace armory::demo {

// The demo's weapon, on the fire button: a press starts firing every
// kInterval seconds of game time, a release stops it. The shake control fires
// through it too, so every shot sounds, counts and logs the same way.
class DemoGun : public engine::Component {
 public:
  static constexpr std::string_view kShotsKey = "DemoShots";
  static constexpr float kInterval = 0.25f;

  void StartFiring();
  void StopFiring();
  bool Firing() const { return RunningSequences() > 0; }

  // One shot: a sound copy plays the shot clip, the stored count goes up by
  // one and the log says "<what> N" with the new count.
  void Fire(std::string_view what);

 private:
  engine::Sequence FireEvery();

  engine::SequenceId firing_ = 0;
};

}  // namespace armory::demo
