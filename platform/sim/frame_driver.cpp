#include "platform/sim/frame_driver.h"

#include <algorithm>

namespace sim {

namespace {
constexpr double kEpsilon = 1e-9;
}

double FrameDriver::NextFrameTime() {
  int rate = world_.EffectiveFrameRate();
  if (rate != segment_rate_) {
    segment_rate_ = rate;
    segment_start_ = now_;
    segment_frames_ = 0;
  }
  return segment_start_ + static_cast<double>(segment_frames_ + 1) / rate;
}

void FrameDriver::Step() {
  double next = NextFrameTime();
  if (before_frame_) before_frame_(next);
  ++segment_frames_;
  double delta = next - now_;
  now_ = next;
  world_.Frame(delta);
}

void FrameDriver::RunFor(double seconds) {
  if (seconds <= 0) return;
  // Time a previous run left over (less than a step) counts towards this one.
  double end = std::max(now_, run_to_) + seconds;
  run_to_ = end;
  if (world_.Paused()) {
    world_.AdvanceRealTimeWithoutFrames(end - now_);
    now_ = end;
    segment_rate_ = 0;  // frames start afresh from here
    return;
  }
  while (!world_.QuitCalled() && !world_.Paused() && NextFrameTime() <= end + kEpsilon) Step();
  if (world_.Paused() || world_.QuitCalled()) {
    // Paused by a frame of this run: the rest passes without frames.
    if (end > now_) world_.AdvanceRealTimeWithoutFrames(end - now_);
    now_ = end;
    segment_rate_ = 0;
  }
}

bool FrameDriver::RunUntil(const std::function<bool()>& done, double timeout) {
  double end = now_ + timeout;
  if (done()) return true;
  while (!world_.QuitCalled() && !world_.Paused() && NextFrameTime() <= end + kEpsilon) {
    Step();
    if (done()) return true;
  }
  return false;
}

}  // namespace sim
