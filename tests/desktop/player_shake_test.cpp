/*
 * Feeds made-up mouse motions, frame steps and sensor readings to the desktop's sources of phone
 * motion and checks what they give back. `MouseShake` takes timed motions and tells whether they
 * amount to a shake. `AccelerationFeed` is asked once a frame, with a flag for a shake, and yields
 * the acceleration for that frame. `SensorToEngine` converts a raw reading to the engine's units
 * and signs. Time is passed in as plain seconds, so no test waits or reads a clock.
 */
#include "platform/desktop/player/shake_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop {
namespace {

// Strokes along x of `length` reference px, each taking `seconds`, turning
// back after each; fed as ten motions a stroke. The time after the last.
double Strokes(MouseShake& shake, int count, float length, double seconds, double start = 0) {
  double now = start;
  for (int s = 0; s < count; ++s) {
    // Even strokes go right and odd ones left, so `count` strokes hold `count - 1` turns. A 300 px
    // stroke in 0.06 s becomes ten motions of 30 px, 6 ms apart.
    const float dx = (s % 2 ? -length : length) / 10;
    for (int i = 0; i < 10; ++i) shake.Motion(now += seconds / 10, dx, 0);
  }
  return now;
}

TEST(PlayerMouseShake, OnlyHardQuickReversalsCount) {
  struct Case {
    std::string what;
    int strokes;
    float length;
    double seconds;
    bool shaking;
  };
  // Each failing case misses in one way: too few turns, 600 px a second where the hard shake makes
  // 5000, or strokes of only 20 px despite eleven turns.
  for (const Case& c : {
           Case{"hard and quick", 6, 300, 0.06, true},
           Case{"just three turns", 4, 120, 0.05, true},
           Case{"two turns are a wiggle", 3, 300, 0.06, false},
           Case{"slow sweeps", 6, 300, 0.5, false},
           Case{"a trembling hand", 12, 20, 0.01, false},
       }) {
    MouseShake shake;
    const double end = Strokes(shake, c.strokes, c.length, c.seconds);
    EXPECT_EQ(shake.Shaking(end), c.shaking) << c.what;
  }
}

TEST(PlayerMouseShake, StopsSoonAfterTheMouseDoes) {
  MouseShake shake;
  const double end = Strokes(shake, 6, 300, 0.06);
  EXPECT_TRUE(shake.Shaking(end + MouseShake::kHoldAfterLastTurn * 0.5));
  // The last turn is the first motion of the sixth stroke, 0.054 s before `end`, so the extra 0.1
  // s puts this question clearly past the hold.
  EXPECT_FALSE(shake.Shaking(end + MouseShake::kHoldAfterLastTurn + 0.1));
  // Shaken again later, it starts again.
  const double again = Strokes(shake, 6, 300, 0.06, end + 5);
  EXPECT_TRUE(shake.Shaking(again));
}

TEST(PlayerMouseShake, UpAndDownCountsAsMuchAsSideToSide) {
  MouseShake shake;
  double now = 0;
  for (int s = 0; s < 6; ++s)
    for (int i = 0; i < 10; ++i) shake.Motion(now += 0.006, 0, s % 2 ? -30.0f : 30.0f);
  EXPECT_TRUE(shake.Shaking(now));
}

TEST(PlayerAccelerationFeed, ReadsAsTheSimulatedShakeDoes) {
  AccelerationFeed feed;
  std::vector<float> x;
  for (int frame = 0; frame < 4; ++frame) {
    const engine::Vec3 a = feed.Next(true);
    EXPECT_FLOAT_EQ(a.SqrMagnitude(), AccelerationFeed::kShakeG * AccelerationFeed::kShakeG);
    x.push_back(a.x);
  }
  // The sign flips on each shaken frame, starting with a push to the right.
  EXPECT_EQ(x, (std::vector<float>{2.5f, -2.5f, 2.5f, -2.5f}));
  EXPECT_EQ(feed.Next(false), AccelerationFeed::kRest);
  EXPECT_FLOAT_EQ(feed.Next(true).x, 2.5f) << "a new shake starts the same way";
}

TEST(PlayerAccelerationFeed, PassesARealSensorOnWhenNotShakenByHand) {
  AccelerationFeed feed;
  feed.SetSensorReading(engine::Vec3{0.1f, -0.9f, -0.2f});
  EXPECT_EQ(feed.Next(false), (engine::Vec3{0.1f, -0.9f, -0.2f}));
  EXPECT_FLOAT_EQ(feed.Next(true).x, 2.5f) << "S and the mouse still shake";
  // An empty reading takes the sensor away again; the earlier one must not linger.
  feed.SetSensorReading(std::nullopt);
  EXPECT_EQ(feed.Next(false), AccelerationFeed::kRest);
}

TEST(PlayerSensorToEngine, TurnsSdlsReadingIntoTheEnginesGravity) {
  struct Case {
    std::string pose;
    float sdl[3];
    engine::Vec3 engine;
  };
  for (const Case& c : {
           // The reading is divided by 9.80665, standard gravity in m/s², and its sign turned:
           // -24.516625 / 9.80665 = -2.5, which becomes 2.5 g.
           Case{"face up on a table", {0, 0, 9.80665f}, {0, 0, -1}},
           Case{"held upright", {0, 9.80665f, 0}, {0, -1, 0}},
           Case{"a hard push to the right", {-24.516625f, 0, 0}, {2.5f, 0, 0}},
       }) {
    const engine::Vec3 v = SensorToEngine(c.sdl);
    EXPECT_NEAR(v.x, c.engine.x, 1e-5f) << c.pose;
    EXPECT_NEAR(v.y, c.engine.y, 1e-5f) << c.pose;
    EXPECT_NEAR(v.z, c.engine.z, 1e-5f) << c.pose;
  }
}

}  // namespace
}  // namespace desktop
