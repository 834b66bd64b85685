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
  double worst_ms = 0;
  // Taps land at random against the frame and the callback, so on average
  // each of the first two waits is half its worst.
  double mean_ms = 0;
};

// From the player's frame period and the buffer the device gave (see
// AudioOutput::BufferFrames). `queued_buffers` is how many buffers the device
// plays ahead of the one being mixed: one for SDL's double-buffered drivers.
// Nonsense inputs (no frame period, no buffer, no rate) count as no wait.
TapToSound TapToSoundLatency(double frame_seconds, int buffer_frames, int sample_rate = kSampleRate,
                             int queued_buffers = 1);

// One line for the player's start-up log, e.g. "tap to sound 16.3 ms on
// average, 27.3 ms at worst (frame 16.7 + mixer 5.3 + device 5.3)".
std::string DescribeLatency(const TapToSound& latency);

}  // namespace desktop
