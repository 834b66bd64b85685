#pragma once

#include "platform/engine/media.h"

namespace scenes {

// Rides on a one-shot sound object: every shot makes a fresh copy to play its
// clip, so the copy takes itself away once the clip is over, instead of
// piling up for the rest of the visit.
class DestroyAfterSound : public engine::Component {
 public:
  void Update() override;
};

}  // namespace scenes
