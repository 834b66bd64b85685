/*
 * Turns haptic pulses and torch switches into a shake offset and a glow for a given moment. Haptic
 * and Torch record what happened and when; At works the result out from those times and changes
 * nothing. The times passed to all three must come from the same clock.
 */
#include "platform/desktop/player/feel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {

PulseShape ShapeOf(device::HapticImpact kind) {
  switch (kind) {
    case device::HapticImpact::Soft:
      return {6, 0.08, 0x3000, 0x6000, 60};
    case device::HapticImpact::Medium:
      return {14, 0.16, 0x7000, 0x9000, 120};
    case device::HapticImpact::Heavy:
      return {30, 0.35, 0xFFFF, 0xC000, 300};
  }
  return {};
}

float Feel::ShakeEnvelope(double now) const {
  if (!pulse_) return 0;
  const PulseShape shape = ShapeOf(*pulse_);
  const double t = now - pulse_began_;
  if (t < 0 || t >= shape.shake_seconds) return 0;
  const double left = 1 - t / shape.shake_seconds;
  // The strength falls with the square of the time left: a Heavy pulse starts at 30 and is down to
  // 7.5 after 0.175 s, half its length.
  return static_cast<float>(shape.shake_amplitude * left * left);
}

void Feel::Haptic(device::HapticImpact kind, double now) {
  // A Medium pulse (14) is dropped during about the first 0.11 s of a Heavy one; after that it
  // takes over.
  if (ShapeOf(kind).shake_amplitude < ShakeEnvelope(now)) return;
  pulse_ = kind;
  pulse_began_ = now;
}

void Feel::Torch(bool on, double now) {
  if (on == torch_on_) return;
  torch_on_ = on;
  (on ? torch_on_since_ : torch_off_since_) = now;
}

Overlays Feel::At(double now, float scale) const {
  Overlays o;
  if (const float amplitude = ShakeEnvelope(now) * scale; amplitude > 0) {
    // A jolt back and forth along a line that slowly turns, so the screen
    // jumps about its place instead of sliding on one axis; never further
    // than the pulse's strength.
    const double t = now - pulse_began_;
    const double push = std::sin(2 * std::numbers::pi * kShakeHz * t);
    const double heading = 0.9 + 2 * std::numbers::pi * kTurnHz * t;
    o.shake_x = amplitude * static_cast<float>(push * std::cos(heading));
    o.shake_y = amplitude * static_cast<float>(push * std::sin(heading));
  }
  if (torch_on_since_ >= 0) {
    // Switched on at 1.00 s and off at 1.02 s, the torch glows fully until 1.08, at half by 1.18
    // and not at all from 1.28.
    const double lit_until = torch_on_ ? now : std::max(torch_off_since_, torch_on_since_ + kTorchMinSeconds);
    if (now <= lit_until) {
      o.torch_glow = 1;
    } else {
      o.torch_glow = static_cast<float>(std::max(0.0, 1 - (now - lit_until) / kTorchFadeSeconds));
    }
  }
  return o;
}

}  // namespace desktop
