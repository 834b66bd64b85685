/*
 * Measures the time between frames, spaces them on a beat and averages the latest ones. In each
 * frame BeginFrame comes before WaitBeforeNext, whose first beat is counted from last_begin_.
 * FrameStats keeps its samples in a ring that overwrites the oldest.
 */
#include "platform/desktop/player/frame_timing.h"

#include <algorithm>

namespace desktop {

double FramePacer::BeginFrame(double now, int frames_per_second) {
  const double period = 1.0 / std::max(1, frames_per_second);
  double delta = period;
  // A clock that steps back gives 0, not a negative time.
  if (started_) delta = std::clamp(now - last_begin_, 0.0, kMaxFrameGap);
  started_ = true;
  last_begin_ = now;
  return delta;
}

double FramePacer::WaitBeforeNext(double now, int frames_per_second) {
  const double period = 1.0 / std::max(1, frames_per_second);
  // Counting from the last due time, not from now, keeps small oversleeps from adding up.
  next_due_ = beat_started_ ? next_due_ + period : last_begin_ + period;
  beat_started_ = true;
  if (next_due_ < now) next_due_ = now;                    // late: a new beat from here
  if (next_due_ > now + period) next_due_ = now + period;  // the rate went up
  return next_due_ - now;
}

void FrameStats::Add(double update_seconds, double render_seconds, double frame_interval_seconds) {
  samples_[next_] = {update_seconds, render_seconds, frame_interval_seconds};
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
}

double FrameStats::Sum(double Sample::*field) const {
  double sum = 0;
  for (size_t i = 0; i < count_; ++i) sum += samples_[i].*field;
  return sum;
}

double FrameStats::UpdateMs() const { return count_ ? 1000 * Sum(&Sample::update) / count_ : 0; }
double FrameStats::RenderMs() const { return count_ ? 1000 * Sum(&Sample::render) / count_ : 0; }

double FrameStats::FramesPerSecond() const {
  const double total = Sum(&Sample::interval);
  // Intervals of 10 and 30 ms give 2 / 0.04 = 50 fps; averaging the two rates would give 66.7.
  return total > 0 ? count_ / total : 0;
}

}  // namespace desktop
