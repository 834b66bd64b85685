#pragma once

#include <string>

#include "platform/engine/media.h"

namespace scenes {

// Hides its object once the object's animation has played out: a gun's
// muzzle flash, which the weapon shows and animates but never hides, and the
// time bomb's explosion, which plays as it is shown (`play_on_show`).
class HideWhenAnimationEnds : public engine::Component {
 public:
  HideWhenAnimationEnds() = default;
  explicit HideWhenAnimationEnds(std::string clip_on_show) : play_on_show(std::move(clip_on_show)) {}

  void OnEnable() override;
  void Update() override;

  // Played each time the object is shown; empty: whoever shows it plays it.
  std::string play_on_show;
};

}  // namespace scenes
