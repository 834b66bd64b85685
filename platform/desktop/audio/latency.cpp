/*
 * Adds up the waits between a tap and its sound, and words them as one log line.
 */
#include "platform/desktop/audio/latency.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

TapToSound TapToSoundLatency(double frame_seconds, int buffer_frames, int sample_rate, int queued_buffers) {
  TapToSound l;
  // 256 frames at 48000 Hz make 5.3 ms; a rate of zero or less gives 0 instead of a division by
  // zero.
  double buffer_ms = sample_rate > 0 ? 1000.0 * std::max(0, buffer_frames) / sample_rate : 0.0;
  l.frame_worst_ms = 1000.0 * std::max(0.0, frame_seconds);
  l.mixer_worst_ms = buffer_ms;
  l.device_ms = buffer_ms * std::max(0, queued_buffers);
  l.to_mixer_worst_ms = l.frame_worst_ms + l.mixer_worst_ms;
  l.to_mixer_mean_ms = l.frame_worst_ms / 2 + l.mixer_worst_ms / 2;
  // At 60 frames a second with one such buffer queued: 22.0 + 5.3 = 27.3 ms at worst, 11.0 + 5.3 =
  // 16.3 on average.
  l.worst_ms = l.to_mixer_worst_ms + l.device_ms;
  l.mean_ms = l.to_mixer_mean_ms + l.device_ms;
  return l;
}

std::string DescribeLatency(const TapToSound& l) {
  char line[160];
  std::snprintf(line, sizeof line,
                "tap to sound %.1f ms on average, %.1f ms at worst (frame %.1f + mixer %.1f); the device adds %.1f",
                l.to_mixer_mean_ms, l.to_mixer_worst_ms, l.frame_worst_ms, l.mixer_worst_ms, l.device_ms);
  return line;
}

}  // namespace desktop
