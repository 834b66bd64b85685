#pragma once

#include <functional>

#include "platform/engine/world.h"

namespace sim {

// Runs the world's frames on a virtual clock: one frame every 1/fps seconds
// of real time at the app's target frame rate (60 until it sets another).
// Frame k of a stretch at one rate falls exactly at start + k/fps, so long
// runs do not drift.
class FrameDriver {
 public:
  explicit FrameDriver(engine::World& world) : world_(world) {}

  // Called before each frame, to feed the sensors (a shake, say).
  void SetBeforeFrame(std::function<void(double frame_time)> hook) { before_frame_ = std::move(hook); }

  // One frame.
  void Step();
  // Runs frames until `seconds` of real time have passed. While the app is
  // paused no frames run: only the real clock moves.
  void RunFor(double seconds);
  // Runs frames until `done` holds (tested before the first and after every
  // frame) or `timeout` seconds have passed; false on timeout.
  bool RunUntil(const std::function<bool()>& done, double timeout);

  double Now() const { return now_; }

 private:
  double NextFrameTime();

  engine::World& world_;
  std::function<void(double)> before_frame_;
  double now_ = 0;     // the last frame's time
  double run_to_ = 0;  // where RunFor has taken real time; frames lag it by under a step
  double segment_start_ = 0;
  long long segment_frames_ = 0;
  int segment_rate_ = 0;
};

}  // namespace sim
