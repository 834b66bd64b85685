#include "platform/desktop/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// The clip is never the output buffer, and the fixed blocks of eight let g++
// use vector instructions at -O2, where it will not for a loop of unknown
// length.
void AddScaled(float* __restrict to, const float* __restrict from, size_t n, float volume) {
  size_t k = 0;
  for (; k + 8 <= n; k += 8)
    for (size_t j = 0; j < 8; ++j) to[k + j] += from[k + j] * volume;
  for (; k < n; ++k) to[k] += from[k] * volume;
}

}  // namespace

Mixer::Mixer() { voices_.reserve(kMaxVoices); }

void Mixer::Play(const SynthClip& clip, float volume) {
  if (clip.samples.empty() || !(volume > 0)) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (voices_.size() >= static_cast<size_t>(kMaxVoices)) {
    // The voice with the least left to play is the one least missed.
    auto nearest_end = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
      return a.clip->samples.size() - a.at < b.clip->samples.size() - b.at;
    });
    *nearest_end = Voice{&clip, 0, volume};
    return;
  }
  voices_.push_back(Voice{&clip, 0, volume});
}

void Mixer::StopAll() {
  std::lock_guard<std::mutex> hold(lock_);
  voices_.clear();
}

int Mixer::Voices() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(voices_.size());
}

float Mixer::Limit(float x) {
  float size = std::abs(x);
  if (size <= kLimiterKnee) return x;
  constexpr float kRoom = 1.0f - kLimiterKnee;
  float bent = kLimiterKnee + kRoom * std::tanh((size - kLimiterKnee) / kRoom);
  return std::copysign(bent, x);
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + frames, 0.0f);

  // Take this buffer's share of every voice and move them all on under the
  // lock; a voice that ends within it is dropped now. The mixing itself then
  // runs without the lock, so Play on the main thread never waits for it.
  size_t count = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (Voice& v : voices_) {
      mixing_[count++] = v;
      v.at += static_cast<size_t>(frames);
    }
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.clip->samples.size(); });
  }

  for (size_t i = 0; i < count; ++i) {
    const Voice& v = mixing_[i];
    size_t n = std::min(static_cast<size_t>(frames), v.clip->samples.size() - v.at);
    AddScaled(out, v.clip->samples.data() + v.at, n, v.volume);
  }
  for (int k = 0; k < frames; ++k)
    if (std::abs(out[k]) > kLimiterKnee) out[k] = Limit(out[k]);
}

}  // namespace desktop
