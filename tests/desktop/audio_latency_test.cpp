#include "platform/desktop/audio/latency.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/audio/audio_output.h"

namespace {

using desktop::TapToSound;
using desktop::TapToSoundLatency;

struct LatencyCase {
  const char* what;
  double frame_seconds;
  int buffer_frames;
  int sample_rate;
  int queued_buffers;
  double frame_ms, mixer_ms, device_ms, worst_ms, mean_ms;
};

void PrintTo(const LatencyCase& c, std::ostream* os) { *os << c.what; }

class Latency : public testing::TestWithParam<LatencyCase> {};

TEST_P(Latency, AddsTheFrameTheBufferAndTheDevicesQueue) {
  const LatencyCase& c = GetParam();
  TapToSound l = TapToSoundLatency(c.frame_seconds, c.buffer_frames, c.sample_rate, c.queued_buffers);
  EXPECT_NEAR(l.frame_worst_ms, c.frame_ms, 0.001);
  EXPECT_NEAR(l.mixer_worst_ms, c.mixer_ms, 0.001);
  EXPECT_NEAR(l.device_ms, c.device_ms, 0.001);
  EXPECT_NEAR(l.worst_ms, c.worst_ms, 0.001);
  EXPECT_NEAR(l.mean_ms, c.mean_ms, 0.001);
  // Leaving the mixer is the same less the device's queue.
  EXPECT_NEAR(l.to_mixer_worst_ms, c.worst_ms - c.device_ms, 0.001);
  EXPECT_NEAR(l.to_mixer_mean_ms, c.mean_ms - c.device_ms, 0.001);
}

// Worked by hand: a buffer of B frames at R Hz is 1000 B / R ms; the worst
// case waits a whole frame and a whole buffer, the mean half of each; the
// device's queue is the same either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, Latency,
    testing::Values(
        LatencyCase{"Phone60fps256Frames", 1.0 / 60, 256, 48000, 1, 16.667, 5.333, 5.333, 27.333, 16.333},
        LatencyCase{"DeviceGave512", 1.0 / 60, 512, 48000, 1, 16.667, 10.667, 10.667, 38.000, 24.333},
        LatencyCase{"Game30fps", 1.0 / 30, 256, 48000, 1, 33.333, 5.333, 5.333, 44.000, 24.667},
        LatencyCase{"CdRateTwoQueued", 1.0 / 60, 256, 44100, 2, 16.667, 5.805, 11.610, 34.082, 22.846},
        LatencyCase{"Fast120fps128Frames", 1.0 / 120, 128, 48000, 1, 8.333, 2.667, 2.667, 13.667, 8.167},
        LatencyCase{"DeviceThatQueuesNothing", 1.0 / 60, 256, 48000, 0, 16.667, 5.333, 0.0, 22.000, 11.000},
        LatencyCase{"NothingAtAll", 0, 0, 48000, 1, 0, 0, 0, 0, 0},
        LatencyCase{"NonsenseCountsAsNoWait", -1.0, -256, 0, -3, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<LatencyCase>& info) { return std::string(info.param.what); });

TEST(LatencyTarget, TheBufferWeAskForKeepsEveryTapUnderTarget) {
  TapToSound l = TapToSoundLatency(1.0 / 60, desktop::kWantedBufferFrames);
  EXPECT_LT(l.to_mixer_worst_ms, desktop::kTapToSoundTargetMs);
  // A device that makes the buffer twice as long would not.
  EXPECT_GT(TapToSoundLatency(1.0 / 60, 2 * desktop::kWantedBufferFrames).to_mixer_worst_ms,
            desktop::kTapToSoundTargetMs);
}

TEST(LatencyTarget, TheLogLineGivesEveryPart) {
  EXPECT_EQ(desktop::DescribeLatency(TapToSoundLatency(1.0 / 60, 256)),
            "tap to sound 11.0 ms on average, 22.0 ms at worst (frame 16.7 + mixer 5.3); the device adds 5.3");
}

}  // namespace
