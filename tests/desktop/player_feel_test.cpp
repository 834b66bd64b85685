/*
 * Checks how haptic pulses and the torch turn into screen overlays. Times are passed in as seconds
 * and no clock is read: a test records a pulse or a torch switch at a chosen time, then asks At
 * about the same or a later one. LargestShake takes many samples because a single moment may miss
 * the peak of the shake.
 */
#include "platform/desktop/player/feel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace desktop {
namespace {

using device::HapticImpact;

// The largest offset the screen takes, sampled every millisecond over `seconds`.
float LargestShake(const Feel& feel, double from, double seconds, float scale = 1) {
  float largest = 0;
  for (double t = from; t <= from + seconds; t += 0.001) {
    const Overlays o = feel.At(t, scale);
    // Takes the length of the offset, so a diagonal shake counts in full and its sign does not
    // matter.
    largest = std::max(largest, std::hypot(o.shake_x, o.shake_y));
  }
  return largest;
}

TEST(PlayerPulseShape, EachKindIsStrongerAndLongerThanTheOneBefore) {
  const std::vector<HapticImpact> kinds{HapticImpact::Soft, HapticImpact::Medium, HapticImpact::Heavy};
  for (size_t i = 1; i < kinds.size(); ++i) {
    const PulseShape weaker = ShapeOf(kinds[i - 1]), stronger = ShapeOf(kinds[i]);
    EXPECT_GT(stronger.shake_amplitude, weaker.shake_amplitude) << i;
    EXPECT_GT(stronger.shake_seconds, weaker.shake_seconds) << i;
    EXPECT_GT(stronger.rumble_low, weaker.rumble_low) << i;
    EXPECT_GT(stronger.rumble_ms, weaker.rumble_ms) << i;
  }
}

TEST(PlayerFeel, APulseShakesTheScreenForItsLengthOnly) {
  for (HapticImpact kind : {HapticImpact::Soft, HapticImpact::Medium, HapticImpact::Heavy}) {
    const PulseShape shape = ShapeOf(kind);
    Feel feel;
    EXPECT_EQ(LargestShake(feel, 0, 1), 0) << "still before any pulse";
    feel.Haptic(kind, 10);
    const float largest = LargestShake(feel, 10, shape.shake_seconds);
    // Half the amplitude is enough, since samples a millisecond apart need not hit the very peak.
    // The upper bound allows a trace of float rounding.
    EXPECT_GT(largest, shape.shake_amplitude * 0.5f) << device::HapticName(kind);
    EXPECT_LE(largest, shape.shake_amplitude * 1.0001f) << device::HapticName(kind);
    // Starts a millisecond past the end, so the check does not hang on rounding at the exact last
    // moment.
    EXPECT_EQ(LargestShake(feel, 10 + shape.shake_seconds + 0.001, 1), 0) << device::HapticName(kind);
  }
}

TEST(PlayerFeel, TheShakeIsInTheCanvasPixelsOfTheWindow) {
  Feel feel;
  feel.Haptic(HapticImpact::Heavy, 0);
  const float full = LargestShake(feel, 0, 0.1, 1.0f);
  EXPECT_NEAR(LargestShake(feel, 0, 0.1, 0.25f), full * 0.25f, full * 0.01f);
}

TEST(PlayerFeel, AWeakPulseDoesNotCutAStrongOneShort) {
  Feel feel;
  feel.Haptic(HapticImpact::Heavy, 0);
  feel.Haptic(HapticImpact::Soft, 0.02);  // a shot just after an explosion
  const double heavy = ShapeOf(HapticImpact::Heavy).shake_seconds;
  // The window opens halfway through the heavy shake, after the soft pulse has come in. Had the
  // soft one replaced it, little or nothing would be left to measure there.
  EXPECT_GT(LargestShake(feel, heavy * 0.5, 0.05), ShapeOf(HapticImpact::Soft).shake_amplitude * 0.3f);

  Feel later;
  later.Haptic(HapticImpact::Soft, 0);
  later.Haptic(HapticImpact::Heavy, 0.02);
  EXPECT_GT(LargestShake(later, 0.02, 0.05), ShapeOf(HapticImpact::Soft).shake_amplitude)
      << "a strong one takes over";
}

TEST(PlayerFeel, TheTorchGlowsWhileOnAndFadesAfter) {
  Feel feel;
  EXPECT_EQ(feel.At(0, 1).torch_glow, 0);
  feel.Torch(true, 1);
  EXPECT_EQ(feel.At(1.5, 1).torch_glow, 1);
  feel.Torch(false, 2);
  // Switching off starts the fade, so at that very moment the glow is still full.
  EXPECT_EQ(feel.At(2, 1).torch_glow, 1);
  const float fading = feel.At(2 + Feel::kTorchFadeSeconds / 2, 1).torch_glow;
  // The wide bounds ask for a partial glow at half time without fixing the curve of the fade.
  EXPECT_GT(fading, 0.2f);
  EXPECT_LT(fading, 0.8f);
  EXPECT_EQ(feel.At(2 + Feel::kTorchFadeSeconds + 0.01, 1).torch_glow, 0);
}

TEST(PlayerFeel, ATorchPulseOfOneFrameIsStillSeen) {
  Feel feel;
  feel.Torch(true, 5);
  feel.Torch(false, 5);  // on and off inside one frame
  EXPECT_EQ(feel.At(5 + Feel::kTorchMinSeconds / 2, 1).torch_glow, 1);
  // The fade starts when the minimum time ends, not at the switch-off at 5.
  EXPECT_GT(feel.At(5 + Feel::kTorchMinSeconds + Feel::kTorchFadeSeconds / 2, 1).torch_glow, 0);
  EXPECT_EQ(feel.At(5 + Feel::kTorchMinSeconds + Feel::kTorchFadeSeconds + 0.01, 1).torch_glow, 0);
}

}  // namespace
}  // namespace desktop
