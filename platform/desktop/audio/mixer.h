#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/desktop/audio/synth.h"

namespace desktop {

// Mixes the sounds that are playing, any number at once, into the output
// buffer the audio device asks for. Play is called on the main thread, Mix
// on the device's thread.
//
// The clips are borrowed: each must outlive the Mixer (a SoundBank that is
// declared before it does).
class Mixer {
 public:
  // More at once than a finger can start; past this the voice nearest its
  // end gives way, so Play and Mix never allocate.
  static constexpr int kMaxVoices = 32;
  // Below this the sum passes through untouched; above it bends smoothly
  // towards, and never reaches, full scale.
  static constexpr float kLimiterKnee = 0.7f;

  Mixer();
  void Play(const SynthClip& clip, float volume = 1.0f);
  void StopAll();
  // Fills `frames` mono samples; silence when nothing plays.
  void Mix(float* out, int frames);
  int Voices() const;

  // The limiter on its own, for one summed sample.
  static float Limit(float x);

 private:
  struct Voice {
    const SynthClip* clip;
    size_t at;
    float volume;
  };
  mutable std::mutex lock_;
  std::vector<Voice> voices_;
  // The device thread's own copy of the voices for the buffer it is mixing,
  // so the lock is held only to copy them, not to mix.
  std::array<Voice, kMaxVoices> mixing_{};
};

}  // namespace desktop
