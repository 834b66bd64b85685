#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/desktop/audio/mixer.h"

namespace desktop {

// The 256-frame buffer is the most we ask for: it is the one wait in the
// tap-to-sound chain that this code chooses.
inline constexpr int kWantedBufferFrames = 256;

// Fills an interleaved buffer of `channels` channels with the mixer's mono
// mix on every one of them, going through `mono` a piece at a time; with one
// channel it mixes straight into `out`. Nothing is allocated.
void FillInterleaved(Mixer& mixer, float* out, int frames, int channels, std::span<float> mono);

// The sound card, fed by a Mixer from SDL's audio thread: 48 kHz float, mono,
// or stereo with both sides the same when the device insists on two.
//
// A machine with no sound (no driver, no device, a container in CI) is not an
// error: Open says what is missing in one line on `log` and returns false,
// and the game goes on silent. The mixer can still be played into; nobody
// pulls from it.
class AudioOutput {
 public:
  explicit AudioOutput(Mixer& mixer) : mixer_(mixer) {}
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool Open(std::ostream& log, int wanted_buffer_frames = kWantedBufferFrames);
  void Close();
  bool IsOpen() const { return device_ != 0; }

  // What the device actually gave; 0 while closed.
  int BufferFrames() const { return buffer_frames_; }
  int SampleRate() const { return sample_rate_; }
  int Channels() const { return channels_; }
  // SDL's name for the driver in use ("pulseaudio", "alsa", "dummy"...).
  const std::string& Driver() const { return driver_; }

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);

  Mixer& mixer_;
  unsigned device_ = 0;
  bool subsystem_ = false;
  int buffer_frames_ = 0;
  int sample_rate_ = 0;
  int channels_ = 0;
  std::string driver_;
  // Mono mix for a stereo device, sized at Open so the callback never
  // allocates.
  std::vector<float> mono_;
};

}  // namespace desktop
