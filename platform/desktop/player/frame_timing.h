#pragma once

#include <array>
#include <cstddef>

namespace desktop {

// The player's frame clock: the real time between frames, and how long to
// wait before the next one to keep to the app's frame rate. Fed with the
// performance counter in seconds; it reads no clock itself.
class FramePacer {
 public:
  // A gap longer than this (a stopped debugger, a window being dragged, the
  // machine asleep) counts as this much, so real-time waits do not all come
  // due in one frame.
  static constexpr double kMaxFrameGap = 1.0 / 3.0;

  // The start of a frame at `now`; the real time it covers. The first frame
  // covers one frame's worth.
  double BeginFrame(double now, int frames_per_second);
  // Seconds to sleep at `now`, after the frame's work, before the next one.
  // Frames fall on a steady beat; one that ran late starts a new beat
  // instead of hurrying to catch up.
  double WaitBeforeNext(double now, int frames_per_second);

 private:
  bool started_ = false;
  bool beat_started_ = false;
  double last_begin_ = 0;
  double next_due_ = 0;
};

// Averages of the last frames, for the frame-time overlay.
class FrameStats {
 public:
  static constexpr size_t kFrames = 60;

  // One frame: its updates, its drawing, and the real time since the last.
  void Add(double update_seconds, double render_seconds, double frame_interval_seconds);
  double UpdateMs() const;
  double RenderMs() const;
  double FramesPerSecond() const;
  size_t Count() const { return count_; }

 private:
  struct Sample {
    double update = 0, render = 0, interval = 0;
  };
  double Sum(double Sample::*field) const;
  std::array<Sample, kFrames> samples_{};
  size_t next_ = 0, count_ = 0;
};

}  // namespace desktop
