#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop/render/scene_renderer.h"
#include "platform/device/haptics.h"

namespace desktop {

// How one haptic pulse feels: on a game controller's motors, or, without
// one, as the screen jumping about its place for a moment.
struct PulseShape {
  float shake_amplitude = 0;  // reference px, at the pulse's start
  double shake_seconds = 0;
  uint16_t rumble_low = 0, rumble_high = 0;  // the two motors, 0..0xFFFF
  uint32_t rumble_ms = 0;
};

// A shot is a tap, a reload a knock, an explosion a blow: each kind is
// stronger and longer than the one before.
PulseShape ShapeOf(device::HapticImpact kind);

// What the player adds over the scene for what a person would feel and see
// around the screen: haptic pulses as a screen shake, the torch as a glow at
// the top. Fed with real time in seconds, so a slowed game still shakes and
// glows at the speed a hand would feel it.
class Feel {
 public:
  static constexpr double kShakeHz = 28;
  static constexpr double kTurnHz = 3;
  // A torch pulse of a single frame would flash unseen; it glows at least
  // this long, then fades.
  static constexpr double kTorchMinSeconds = 0.08;
  static constexpr double kTorchFadeSeconds = 0.2;

  // A pulse on the screen. A weak pulse does not cut short a strong one
  // still shaking.
  void Haptic(device::HapticImpact kind, double now);
  void Torch(bool on, double now);
  // `scale`: canvas pixels per reference px, so the shake looks the same in
  // a small window and a large one.
  Overlays At(double now, float scale) const;

 private:
  float ShakeEnvelope(double now) const;

  std::optional<device::HapticImpact> pulse_;
  double pulse_began_ = 0;
  bool torch_on_ = false;
  double torch_on_since_ = -1;
  double torch_off_since_ = -1;
};

}  // namespace desktop
