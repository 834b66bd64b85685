#pragma once

#include <string>

#include "platform/desktop/audio/synth.h"

namespace desktop {

// What a tap may take to be heard, in the desktop player's terms. Android
// asks every phone for 45 ms of continuous output latency; we want the whole
// chain, input included, under 25.
inline constexpr double kTapToSoundTargetMs = 25.0;

// The waits between a finger (or the mouse) coming down and its sound
// leaving the speaker, in milliseconds.
struct TapToSound {
  // The event waits for the frame that handles it: up to one frame period.
  double frame_worst_ms = 0;
  // The frame's Play waits for the next device callback to mix it: up to
  // one buffer.
  double mixer_worst_ms = 0;
  // The device still holds what it was given before; this is fixed, not a
  // wait that depends on when the tap came.
  double device_ms = 0;
  // To the shot's first sample leaving the mixer: the frame and the mixer.
  // This is what the target is for; what the device holds after it is the
  // sound system's own, the same for every app on the machine.
  double to_mixer_worst_ms = 0;
  // Taps land at random against the frame and the callback, so on average
  // each of the two waits is half its worst.
  double to_mixer_mean_ms = 0;
  // And on to the speaker: the device's queue added.
  double worst_ms = 0;
  double mean_ms = 0;
};

// From the player's frame period and the buffer the device gave (see
// AudioOutput::BufferFrames). `queued_buffers` is how many buffers the device
// plays ahead of the one being mixed: one for SDL's double-buffered drivers.
// Nonsense inputs (no frame period, no buffer, no rate) count as no wait.
TapToSound TapToSoundLatency(double frame_seconds, int buffer_frames, int sample_rate = kSampleRate,
                             int queued_buffers = 1);

// One line for the player's start-up log, e.g. "tap to sound 11.0 ms on
// average, 22.0 ms at worst (frame 16.7 + mixer 5.3); the device adds 5.3".
std::string DescribeLatency(const TapToSound& latency);

}  // namespace desktop
