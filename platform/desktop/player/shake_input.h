#pragma once

#include <deque>
#include <optional>

#include "platform/engine/math.h"

namespace desktop {

// Tells a hard shake of the mouse from ordinary pointing: the pointer has to
// turn back on itself again and again, each stroke long and fast, within a
// short time. Distances are in the reference frame, so the window's size
// does not change how hard a shake must be.
class MouseShake {
 public:
  static constexpr float kMinStroke = 60;             // reference px between turns
  static constexpr float kMinStrokeSpeed = 1500;      // reference px per second
  static constexpr int kTurns = 3;                    // within kTurnWindow
  static constexpr double kTurnWindow = 0.6;          // seconds
  static constexpr double kHoldAfterLastTurn = 0.25;  // the shake goes on this long after the last turn

  // A motion of the mouse by (dx, dy) reference px, at `now` seconds.
  void Motion(double now, float dx, float dy);
  bool Shaking(double now) const;

 private:
  struct Stroke {
    int sign = 0;
    float length = 0;
    double began = 0;
  };
  void Follow(Stroke& stroke, double now, float delta);

  Stroke x_, y_;
  std::deque<double> turns_;
};

// What the accelerometer reads each frame. A real sensor's reading is passed
// on; a shake from the keyboard or the mouse reads as a real shake does, a
// hard push along x flipping every frame; otherwise the phone lies at rest.
class AccelerationFeed {
 public:
  static constexpr float kShakeG = 2.5f;
  static constexpr engine::Vec3 kRest{0, 0, -1};

  // A real sensor's reading in the engine's terms, or nullopt without one.
  void SetSensorReading(std::optional<engine::Vec3> reading) { sensor_ = reading; }
  // The reading for the next frame.
  engine::Vec3 Next(bool shaking);

 private:
  std::optional<engine::Vec3> sensor_;
  bool flip_ = false;
};

// SDL's accelerometer reading (m/s², at rest g away from the earth) as the
// engine reads it (in g, at rest face up (0, 0, -1)).
engine::Vec3 SensorToEngine(const float metres_per_second2[3]);

}  // namespace desktop
