/*
 * Checks how the player's frames are timed and averaged. In each pass of the loop `BeginFrame`
 * takes the counter and the rate and returns the time the frame covers, then `WaitBeforeNext`
 * tells how long to sleep until the next beat. The beat is kept between calls, so the order of the
 * two matters. `FrameStats` separately averages the update, render and whole-frame times it is
 * given in seconds.
 */
#include "platform/desktop/player/frame_timing.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

// The pacer is fed made-up counter readings: these tests read no clock.

TEST(PlayerFramePacer, GivesTheRealTimeBetweenFramesWithinLimits) {
  FramePacer pacer;
  EXPECT_DOUBLE_EQ(pacer.BeginFrame(100.0, 60), 1.0 / 60) << "the first frame covers one frame";
  // Written as the same subtraction because 100.02 - 100.0 in doubles is not exactly 0.02.
  EXPECT_DOUBLE_EQ(pacer.BeginFrame(100.02, 60), 100.02 - 100.0);
  EXPECT_DOUBLE_EQ(pacer.BeginFrame(107.0, 60), FramePacer::kMaxFrameGap) << "a stall counts as a short one";
  EXPECT_DOUBLE_EQ(pacer.BeginFrame(106.0, 60), 0) << "a counter that steps back counts as no time";
}

TEST(PlayerFramePacer, KeepsASteadyBeatAtTheAppsRate) {
  FramePacer pacer;
  const double period = 1.0 / 30;
  pacer.BeginFrame(0, 30);
  EXPECT_NEAR(pacer.WaitBeforeNext(0.010, 30), period - 0.010, 1e-9);
  // Woken a little late: the next wait is shorter, so frames stay on the beat.
  pacer.BeginFrame(period + 0.002, 30);
  // The second frame was due at 33.3 ms, not at its late start of 35.3 ms. The next beat is
  // therefore 66.7 ms, and at 38.3 ms there are 28.3 ms left.
  EXPECT_NEAR(pacer.WaitBeforeNext(period + 0.005, 30), period - 0.005, 1e-9);
}

TEST(PlayerFramePacer, AFrameThatRanLateStartsANewBeat) {
  FramePacer pacer;
  const double period = 1.0 / 60;
  pacer.BeginFrame(0, 60);
  EXPECT_EQ(pacer.WaitBeforeNext(0.100, 60), 0) << "late: no waiting";
  pacer.BeginFrame(0.100, 60);
  // 100 + 16.7 - 104 leaves 12.7 ms; the beats missed since 0 are not made up.
  EXPECT_NEAR(pacer.WaitBeforeNext(0.104, 60), 0.100 + period - 0.104, 1e-9)
      << "the beat starts again from the late frame";
}

TEST(PlayerFramePacer, FollowsAChangeOfRate) {
  FramePacer pacer;
  pacer.BeginFrame(0, 10);
  EXPECT_NEAR(pacer.WaitBeforeNext(0.001, 10), 0.099, 1e-9);
  pacer.BeginFrame(0.1, 10);
  // At 10 frames a second the wait here would be 99 ms; the new rate caps it at 16.7 ms.
  EXPECT_LE(pacer.WaitBeforeNext(0.101, 60), 1.0 / 60) << "a higher rate never waits a slow frame";
}

TEST(PlayerFrameStats, AveragesTheLastFrames) {
  FrameStats stats;
  EXPECT_EQ(stats.FramesPerSecond(), 0);
  for (int i = 0; i < 10; ++i) stats.Add(0.001, 0.004, 0.02);
  EXPECT_NEAR(stats.UpdateMs(), 1, 1e-9);
  EXPECT_NEAR(stats.RenderMs(), 4, 1e-9);
  EXPECT_NEAR(stats.FramesPerSecond(), 50, 1e-9);
  // Slower frames push the old ones out.
  for (size_t i = 0; i < FrameStats::kFrames; ++i) stats.Add(0.002, 0.010, 0.04);
  // The count stops at the window's size although ten more frames than that were added.
  EXPECT_EQ(stats.Count(), FrameStats::kFrames);
  EXPECT_NEAR(stats.UpdateMs(), 2, 1e-9);
  EXPECT_NEAR(stats.RenderMs(), 10, 1e-9);
  EXPECT_NEAR(stats.FramesPerSecond(), 25, 1e-9);
}

}  // namespace
}  // namespace desktop
