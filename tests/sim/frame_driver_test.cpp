/*
 * Drives a fresh world through simulated time and checks which frames ran and what the clocks read
 * afterwards. Step runs a single frame, RunFor covers a stretch of real time, and RunUntil goes on
 * until its condition holds or its timeout is reached. The driver's Now follows real time, while
 * the world's Time stands still during a pause. Expected counts are the frame rate times the
 * seconds, so 0.5 s at 60 gives 30.
 */
#include "platform/sim/frame_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/world.h"
#include "platform/sim/device_profile.h"
#include "support/recorder.h"

namespace sim {
namespace {

using engine::World;

TEST(FrameDriver, FrameKFallsExactlyAtKOverTheRateOverALongRun) {
  World world;
  FrameDriver driver(world);
  std::vector<double> frame_times;
  driver.SetBeforeFrame([&](double t) { frame_times.push_back(t); });
  for (int k = 1; k <= 6000; ++k) driver.Step();

  ASSERT_EQ(frame_times.size(), 6000u);
  // The comparison is exact on purpose: adding 1.0 / 60 over and over would drift by rounding, so
  // each frame's time has to equal a single division.
  for (int k = 1; k <= 6000; ++k) ASSERT_EQ(frame_times[k - 1], static_cast<double>(k) / 60) << "frame " << k;
  EXPECT_EQ(driver.Now(), 100.0);
  EXPECT_EQ(world.FrameCount(), 6000);
  // The world's own clocks get a small tolerance, unlike the driver's.
  EXPECT_NEAR(world.UnscaledTime(), 100.0, 1e-9);
  EXPECT_NEAR(world.Time(), 100.0, 1e-9);
  EXPECT_EQ(world.TimeF(), 100.0f);
}

TEST(FrameDriver, RunForRunsEveryFrameThatFallsInsideTheStretch) {
  struct Case {
    double seconds;
    int64_t frames;
  };
  // A frame that lands exactly on the end belongs to the stretch: 1.0 / 60 gives one frame and 0.1
  // gives six. 0.01 ends before the first frame at about 0.0167, so it gives none.
  for (const Case& c : {Case{100.0, 6000}, Case{0.5, 30}, Case{0.1, 6}, Case{1.0 / 60, 1}, Case{0.01, 0}}) {
    SCOPED_TRACE(c.seconds);
    World world;
    FrameDriver driver(world);
    driver.RunFor(c.seconds);
    EXPECT_EQ(world.FrameCount(), c.frames);
  }
}

TEST(FrameDriver, RealTimeLeftOverByOneRunCountsTowardsTheNext) {
  // A scenario that advances 10 ms at a time still sees 60 frames a second.
  World world;
  FrameDriver driver(world);
  // Each call is shorter than a frame, so without the carried time no frame would ever run. A
  // hundred of them make 1.0 s, hence 60 frames.
  for (int i = 0; i < 100; ++i) driver.RunFor(0.01);
  EXPECT_EQ(world.FrameCount(), 60);
  EXPECT_EQ(driver.Now(), 1.0);
  // Four times 0.025 is 0.1 s, six more frames.
  for (int i = 0; i < 4; ++i) driver.RunFor(0.025);
  EXPECT_EQ(world.FrameCount(), 66);
  // A pause that follows still hands the world the time left over.
  driver.RunFor(0.01);
  world.Pause(true);
  driver.RunFor(1.0);
  EXPECT_EQ(world.FrameCount(), 66);
  // Real time adds up to 1.0 + 0.1 + 0.01 + 1.0, the 0.01 being too short for frame 67.
  EXPECT_NEAR(world.UnscaledTime(), 2.11, 1e-9);
}

TEST(FrameDriver, ANewTargetFrameRateTakesEffectFromTheNextFrame) {
  World world;
  FrameDriver driver(world);
  driver.RunFor(1.0);
  ASSERT_EQ(world.FrameCount(), 60);
  world.SetTargetFrameRate(30);
  driver.RunFor(1.0);
  EXPECT_EQ(world.FrameCount(), 90);
  EXPECT_EQ(driver.Now(), 2.0);
  EXPECT_NEAR(world.DeltaTime(), 1.0 / 30, 1e-12);
  EXPECT_NEAR(world.UnscaledDeltaTime(), 1.0 / 30, 1e-12);
  EXPECT_NEAR(world.Time(), 2.0, 1e-9);

  // Asked for inside a frame, as the app's configuration does.
  engine::test::Journal journal;
  auto& host = world.CreateObject("Config").AddComponent<engine::test::Recorder>("C", journal);
  host.on_update = [&] {
    world.SetTargetFrameRate(-1);
    host.on_update = nullptr;
  };
  driver.Step();  // still at 30: this frame asks for the default
  EXPECT_EQ(driver.Now(), 2.0 + 1.0 / 30);
  driver.RunFor(1.0);
  // 60 frames at the default, 30 at the lower rate and the single step make 91; the last second
  // runs at 60 again.
  EXPECT_EQ(world.FrameCount(), 91 + 60);
  EXPECT_NEAR(world.DeltaTime(), 1.0 / 60, 1e-12);
}

// The display caps the frames: the target (or the default 60) up to the
// refresh rate, however high the app asks.
struct RateCase {
  int target;   // -1: the default
  int refresh;  // Hz
  // The smaller of target and refresh: 300 on 120 Hz gives 120, and -1 on 144 Hz stays at 60.
  int frames_a_second;
};

TEST(FrameDriver, RunsAtTheTargetCappedByTheDisplaysRefreshRate) {
  const RateCase cases[] = {{-1, 60, 60}, {300, 60, 60}, {30, 60, 30}, {300, 120, 120},
                            {90, 120, 90}, {-1, 30, 30}, {-1, 144, 60}};
  for (const RateCase& c : cases) {
    World world;
    DeviceProfile profile;
    ASSERT_EQ(profile.Set("refresh", std::to_string(c.refresh)), "");
    profile.ApplyTo(world);
    world.SetTargetFrameRate(c.target);
    EXPECT_EQ(world.EffectiveFrameRate(), c.frames_a_second) << c.target << " on " << c.refresh << " Hz";
    FrameDriver driver(world);
    driver.RunFor(1.0);
    EXPECT_EQ(world.FrameCount(), c.frames_a_second) << c.target << " on " << c.refresh << " Hz";
    EXPECT_EQ(world.TargetFrameRate(), c.target);  // what was asked is kept
  }
}

TEST(FrameDriver, TheDefaultDisplayRefreshesAt60) {
  World world;
  EXPECT_EQ(world.Device().refresh_rate_hz, 60);
  EXPECT_EQ(DeviceProfile{}.refresh_rate_hz, 60);
  world.SetTargetFrameRate(300);
  EXPECT_EQ(world.EffectiveFrameRate(), 60);
}

TEST(FrameDriver, WhilePausedOnlyRealTimePasses) {
  World world;
  FrameDriver driver(world);
  driver.RunFor(1.0);
  world.Pause(true);
  driver.RunFor(5.0);
  EXPECT_EQ(world.FrameCount(), 60);
  EXPECT_NEAR(world.Time(), 1.0, 1e-9);
  EXPECT_NEAR(world.UnscaledTime(), 6.0, 1e-9);
  EXPECT_EQ(driver.Now(), 6.0);

  // The first frame after the pause is an ordinary step, not a jump.
  world.Pause(false);
  driver.Step();
  EXPECT_NEAR(world.DeltaTime(), 1.0 / 60, 1e-12);
  EXPECT_NEAR(world.Time(), 1.0 + 1.0 / 60, 1e-9);
  EXPECT_NEAR(driver.Now(), 6.0 + 1.0 / 60, 1e-12);
}

TEST(FrameDriver, APauseAskedForByAFrameStopsTheFramesOfThatRun) {
  World world;
  FrameDriver driver(world);
  engine::test::Journal journal;
  auto& host = world.CreateObject("App").AddComponent<engine::test::Recorder>("A", journal);
  host.on_update = [&] {
    // The count already includes the frame being run, so the pause falls at 30 / 60 = 0.5 s; the
    // other 1.5 s pass as real time only.
    if (world.FrameCount() == 30) world.Pause(true);
  };
  driver.RunFor(2.0);
  EXPECT_EQ(world.FrameCount(), 30);
  EXPECT_NEAR(world.Time(), 0.5, 1e-9);
  EXPECT_NEAR(world.UnscaledTime(), 2.0, 1e-9);
  EXPECT_EQ(driver.Now(), 2.0);
}

TEST(FrameDriver, RunUntilStopsAtTheFrameTheConditionHoldsOrAtTheTimeout) {
  World world;
  FrameDriver driver(world);
  // The condition is tested before any frame, so one that already holds costs none.
  EXPECT_TRUE(driver.RunUntil([] { return true; }, 1.0));
  EXPECT_EQ(world.FrameCount(), 0);
  EXPECT_TRUE(driver.RunUntil([&] { return world.FrameCount() == 10; }, 1.0));
  EXPECT_EQ(world.FrameCount(), 10);
  EXPECT_FALSE(driver.RunUntil([] { return false; }, 0.5));
  // The timeout of 0.5 s adds 30 frames to the 10 already run.
  EXPECT_EQ(world.FrameCount(), 40);
}

TEST(FrameDriver, NoFramesRunAfterQuit) {
  World world;
  FrameDriver driver(world);
  driver.RunFor(0.5);
  world.Quit();
  driver.RunFor(0.5);
  EXPECT_EQ(world.FrameCount(), 30);
}

}  // namespace
}  // namespace sim
