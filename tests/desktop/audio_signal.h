#pragma once

// Measures of a clip for the sound tests: loudness, and where its energy sits
// among the frequencies.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "platform/desktop/audio/synth.h"

namespace audio_test {

inline double Rms(const std::vector<float>& s, size_t from = 0, size_t to = static_cast<size_t>(-1)) {
  to = std::min(to, s.size());
  if (from >= to) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

inline double Peak(const std::vector<float>& s) {
  double peak = 0;
  for (float x : s) peak = std::max(peak, static_cast<double>(std::abs(x)));
  return peak;
}

inline size_t At(double seconds) { return static_cast<size_t>(seconds * desktop::kSampleRate); }

inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    double angle = -2 * std::numbers::pi / static_cast<double>(len);
    std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t j = 0; j < len / 2; ++j) {
        auto u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

// The power-weighted mean frequency of samples [from, to), in Hz: high for a
// crack or a hiss, low for a rumble.
inline double Centroid(const std::vector<float>& s, size_t from = 0, size_t to = static_cast<size_t>(-1)) {
  to = std::min(to, s.size());
  size_t n = 1;
  while (n < to - from) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (size_t i = from; i < to; ++i) a[i - from] = s[i];
  Fft(a);
  double weighted = 0, total = 0;
  for (size_t k = 1; k < n / 2; ++k) {
    double power = std::norm(a[k]);
    weighted += power * static_cast<double>(k) * desktop::kSampleRate / static_cast<double>(n);
    total += power;
  }
  return total > 0 ? weighted / total : 0;
}

// How many separate bursts of sound the clip has: runs of 5 ms blocks louder
// than `share` of the loudest block, with at least `gap_seconds` of quieter
// blocks between runs.
inline int Bursts(const std::vector<float>& s, double share = 0.3, double gap_seconds = 0.05) {
  const size_t block = At(0.005);
  std::vector<double> loudness;
  for (size_t i = 0; i + block <= s.size(); i += block) loudness.push_back(Rms(s, i, i + block));
  double loudest = loudness.empty() ? 0 : *std::max_element(loudness.begin(), loudness.end());
  int bursts = 0;
  size_t quiet = static_cast<size_t>(-1) / 2;
  const size_t gap_blocks = static_cast<size_t>(gap_seconds / 0.005);
  for (double l : loudness) {
    if (l > share * loudest) {
      if (quiet >= gap_blocks) ++bursts;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return bursts;
}

}  // namespace audio_test
