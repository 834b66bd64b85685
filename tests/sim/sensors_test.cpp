/*
 * Steps a simulated world frame by frame and compares the accelerometer reading seen in each
 * frame, at rest, during a timed shake and with a held reading underneath. The fixture hooks the
 * sensors into the frame driver, so a step passes them that frame's time before the test samples
 * the world. A shake or a hold therefore has to be set before the frames that should show it.
 */
#include "platform/sim/sensors.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/world.h"
#include "platform/sim/frame_driver.h"

namespace sim {
namespace {

using engine::Vec3;
using engine::World;

// The accelerometer as the app reads it in each frame's updates.
class SensorRun : public ::testing::Test {
 protected:
  SensorRun() : driver_(world_) {
    driver_.SetBeforeFrame([this](double t) { sensors_.BeforeFrame(world_, t); });
  }
  std::vector<Vec3> Readings(int frames) {
    std::vector<Vec3> out;
    for (int i = 0; i < frames; ++i) {
      driver_.Step();
      out.push_back(world_.Acceleration());
    }
    return out;
  }

  World world_;
  FrameDriver driver_;
  Sensors sensors_;
};

TEST_F(SensorRun, AShakeAlternatesPlusAndMinusGThenRestsFaceUp) {
  EXPECT_EQ(world_.Acceleration(), Sensors::kRest);
  Readings(3);
  sensors_.Shake(driver_.Now(), 2.5f, 0.1);
  std::vector<Vec3> r = Readings(9);
  // Six frames fall within 0.1 s at 60 fps, the last exactly at its end.
  const Vec3 plus{2.5f, 0, 0}, minus{-2.5f, 0, 0};
  EXPECT_EQ(r, (std::vector<Vec3>{plus, minus, plus, minus, plus, minus, Sensors::kRest, Sensors::kRest,
                                  Sensors::kRest}));
  EXPECT_EQ(Sensors::kRest, (Vec3{0, 0, -1}));
}

TEST_F(SensorRun, EveryShakeStartsOnThePlusSide) {
  // 0.05 s is three frames at 60 fps: plus, minus, plus. A sign carried over from there would open
  // the second shake on minus.
  sensors_.Shake(driver_.Now(), 3, 0.05);
  std::vector<Vec3> first = Readings(5);
  sensors_.Shake(driver_.Now(), 3, 0.05);
  std::vector<Vec3> second = Readings(5);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.front(), (Vec3{3, 0, 0}));
}

TEST_F(SensorRun, AfterAShakeTheHeldReadingComesBack) {
  const Vec3 upright{0, -1, 0};
  sensors_.Hold(upright);
  EXPECT_EQ(Readings(1).back(), upright);
  // One frame long, so the second reading is already past the shake.
  sensors_.Shake(driver_.Now(), 2, 1.0 / 60);
  std::vector<Vec3> r = Readings(2);
  EXPECT_EQ(r[0], (Vec3{2, 0, 0}));
  EXPECT_EQ(r[1], upright);
}

}  // namespace
}  // namespace sim
