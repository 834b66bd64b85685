/*
 * These tests drive a mixer by hand: clips built from plain arithmetic go in through Play, buffers
 * come out through Mix, and the samples are compared with sums worked out from the same clips.
 * Each Mix call moves the playing voices on, so the order of Play, Mix and StopAll calls decides
 * which part of a clip a check sees. Later tests cover the voice limit, the spread of one mono mix
 * over several channels, and playing on one thread while another mixes.
 */
#include "platform/desktop/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/desktop/audio/audio_output.h"

namespace {

using desktop::Mixer;
using desktop::SynthClip;

constexpr int kBuffer = 256;

// The step is in radians per sample. No sample exceeds the amplitude, so a test can bound its mix
// by adding up amplitudes.
SynthClip Wave(size_t length, float amplitude, double step) {
  SynthClip clip;
  for (size_t i = 0; i < length; ++i)
    clip.samples.push_back(amplitude * static_cast<float>(std::sin(step * static_cast<double>(i))));
  return clip;
}

SynthClip Constant(size_t length, float value) { return SynthClip{std::vector<float>(length, value)}; }

// Every call uses up that many frames of the playing voices, so a call whose result is dropped
// still matters: it moves the clips on.
std::vector<float> MixOnce(Mixer& mixer, int frames = kBuffer) {
  std::vector<float> out(static_cast<size_t>(frames), -7.0f);  // not silence, so a gap left unwritten shows
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(MixerTest, SilenceWhenNothingPlays) {
  Mixer mixer;
  EXPECT_EQ(MixOnce(mixer), std::vector<float>(kBuffer, 0.0f));
}

TEST(MixerTest, TwoQuietVoicesAddUp) {
  // Both clips outlast the two buffers (512 samples). Their sum peaks at no more than 0.2 + 0.8 *
  // 0.25 = 0.4, quiet enough for the limiter to leave it alone, so the plain sum can be expected.
  SynthClip a = Wave(1000, 0.2f, 0.1), b = Wave(700, 0.25f, 0.037);
  Mixer mixer;
  mixer.Play(a);
  mixer.Play(b, 0.8f);
  ASSERT_EQ(mixer.Voices(), 2);
  for (int buffer = 0; buffer < 2; ++buffer) {
    std::vector<float> out = MixOnce(mixer);
    for (int k = 0; k < kBuffer; ++k) {
      size_t i = static_cast<size_t>(buffer * kBuffer + k);
      ASSERT_NEAR(out[static_cast<size_t>(k)], a.samples[i] + 0.8f * b.samples[i], 1e-6) << "sample " << i;
    }
  }
}

TEST(MixerTest, AVoiceRunsOnAcrossBuffersAndIsDroppedWhenDone) {
  // 300 samples are one full buffer of 256 and 44 more, so the second buffer holds the tail and
  // then 212 zeros.
  SynthClip clip = Wave(300, 0.5f, 0.05);
  Mixer mixer;
  mixer.Play(clip);
  std::vector<float> first = MixOnce(mixer);
  EXPECT_EQ(mixer.Voices(), 1);
  std::vector<float> second = MixOnce(mixer);
  EXPECT_EQ(mixer.Voices(), 0);
  for (size_t i = 0; i < 300; ++i)
    EXPECT_FLOAT_EQ(i < kBuffer ? first[i] : second[i - kBuffer], clip.samples[i]) << "sample " << i;
  for (size_t i = 300 - kBuffer; i < kBuffer; ++i) EXPECT_EQ(second[i], 0.0f) << "after the end, sample " << i;
  EXPECT_EQ(MixOnce(mixer), std::vector<float>(kBuffer, 0.0f));
}

TEST(MixerTest, AClipEndingOnABufferEdgeGoesWithThatBuffer) {
  SynthClip clip = Constant(kBuffer, 0.1f);
  Mixer mixer;
  mixer.Play(clip);
  MixOnce(mixer);
  // The voice goes in the call that uses its last sample, not in a later one that finds nothing
  // left.
  EXPECT_EQ(mixer.Voices(), 0);
}

TEST(MixerTest, LoudVoicesAreLimitedBelowFullScale) {
  SynthClip loud = Constant(kBuffer, 0.9f);
  Mixer mixer;
  for (int i = 0; i < 8; ++i) mixer.Play(loud);
  std::vector<float> out = MixOnce(mixer);
  for (float s : out) {
    EXPECT_LE(s, 1.0f);
    EXPECT_GT(s, Mixer::kLimiterKnee);  // limited, not cut to nothing
    // The limiter acts on the finished sum, 8 * 0.9 = 7.2, not on each voice before adding.
    EXPECT_FLOAT_EQ(s, Mixer::Limit(8 * 0.9f));
  }
}

TEST(MixerTest, TheLimiterPassesQuietSoundsAndBendsLoudOnesSmoothly) {
  for (float x : {0.0f, 0.3f, -0.5f, Mixer::kLimiterKnee, -Mixer::kLimiterKnee}) EXPECT_EQ(Mixer::Limit(x), x);
  float previous = Mixer::Limit(0.0f);
  // Steps of 5% cover small and very large inputs in few rounds.
  for (float x = 0.001f; x < 40.0f; x *= 1.05f) {
    float y = Mixer::Limit(x);
    // No flat top of a hard clip over the sums that happen; far beyond them
    // float precision runs out and it may rest at full scale.
    if (x < 2.0f)
      EXPECT_GT(y, previous) << "at " << x;
    else
      EXPECT_GE(y, previous) << "at " << x;
    EXPECT_LE(y, 1.0f) << "at " << x;
    EXPECT_LE(y, x) << "at " << x;
    EXPECT_EQ(Mixer::Limit(-x), -y) << "at " << x;
    previous = y;
  }
  // Just past the knee it follows the input closely: no kink to hear.
  float just_past = Mixer::kLimiterKnee + 0.01f;
  EXPECT_NEAR(Mixer::Limit(just_past), just_past, 0.001f);
}

TEST(MixerTest, VolumeScalesAndSilentOrEmptyPlaysAreIgnored) {
  SynthClip clip = Constant(kBuffer, 0.5f), empty;
  Mixer mixer;
  mixer.Play(clip, 0.25f);
  mixer.Play(clip, 0.0f);
  mixer.Play(clip, -1.0f);
  mixer.Play(empty);
  EXPECT_EQ(mixer.Voices(), 1);
  // 0.5 * 0.25 = 0.125 is exact in binary, so the buffers can be compared for equality.
  EXPECT_EQ(MixOnce(mixer), std::vector<float>(kBuffer, 0.125f));
}

TEST(MixerTest, StopAllSilencesTheNextBuffer) {
  // Ten buffers long, so the silence after one Mix can only come from StopAll.
  SynthClip clip = Constant(10 * kBuffer, 0.5f);
  Mixer mixer;
  mixer.Play(clip);
  mixer.Play(clip);
  MixOnce(mixer);
  mixer.StopAll();
  EXPECT_EQ(mixer.Voices(), 0);
  EXPECT_EQ(MixOnce(mixer), std::vector<float>(kBuffer, 0.0f));
}

TEST(MixerTest, PastTheLastVoiceTheOneNearestItsEndGivesWay) {
  // After one buffer the short clip has 10 samples left and the long ones 99 buffers.
  SynthClip almost_done = Constant(kBuffer + 10, 0.01f), long_clip = Constant(100 * kBuffer, 0.01f),
            newest = Constant(100 * kBuffer, 0.02f);
  Mixer mixer;
  mixer.Play(almost_done);
  for (int i = 1; i < Mixer::kMaxVoices; ++i) mixer.Play(long_clip);
  MixOnce(mixer);  // the short one has 10 samples left now
  ASSERT_EQ(mixer.Voices(), Mixer::kMaxVoices);
  mixer.Play(newest);
  EXPECT_EQ(mixer.Voices(), Mixer::kMaxVoices);
  // 31 long voices and the newest: the short one is gone, not cut into.
  std::vector<float> out = MixOnce(mixer);
  float expected = (Mixer::kMaxVoices - 1) * 0.01f + 0.02f;
  // The sum is 31 * 0.01 + 0.02 = 0.33. Had a long voice been dropped instead, the first 10
  // samples would still match and the rest would be 0.01 lower, so the whole buffer is checked.
  for (float s : out) EXPECT_NEAR(s, Mixer::Limit(expected), 1e-5);
}

TEST(MixerTest, OddBufferSizesAndNothingAskedFor) {
  SynthClip clip = Wave(1000, 0.4f, 0.02);
  Mixer mixer;
  mixer.Play(clip);
  std::vector<float> joined;
  // The sizes add up to 1000, the clip's length. The zero must neither write nor skip a sample, or
  // the joined output would not match.
  for (int frames : {1, 0, 7, 129, 300, 563}) {
    std::vector<float> out = MixOnce(mixer, frames);
    joined.insert(joined.end(), out.begin(), out.end());
  }
  ASSERT_EQ(joined.size(), 1000u);
  for (size_t i = 0; i < joined.size(); ++i) ASSERT_FLOAT_EQ(joined[i], clip.samples[i]) << "sample " << i;
  EXPECT_EQ(mixer.Voices(), 0);
}

TEST(FillInterleavedTest, EveryChannelGetsTheSameMonoMix) {
  SynthClip clip = Wave(2000, 0.4f, 0.03);
  for (int channels : {1, 2, 6}) {
    SCOPED_TRACE(channels);
    // A fresh mixer for each channel count starts the clip again at sample 0.
    Mixer mixer;
    mixer.Play(clip);
    // A scratch smaller than the request, so it goes a piece at a time.
    std::array<float, 100> mono{};
    const int frames = 256;
    std::vector<float> out(static_cast<size_t>(frames * channels), -7.0f);
    // 256 frames through a scratch of 100 go as 100, 100 and 56; a slip at a seam would show at
    // frame 100 or 200.
    desktop::FillInterleaved(mixer, out.data(), frames, channels, mono);
    for (int k = 0; k < frames; ++k)
      for (int c = 0; c < channels; ++c)
        ASSERT_FLOAT_EQ(out[static_cast<size_t>(k * channels + c)], clip.samples[static_cast<size_t>(k)])
            << "frame " << k << " channel " << c;
  }
}

// Play, StopAll and Voices on one thread while another mixes, as the game's
// frame and SDL's audio thread do; the sanitizer presets see the races if
// there are any.
TEST(MixerTest, PlayOnOneThreadWhileMixingOnAnother) {
  std::vector<SynthClip> clips{Wave(200, 0.9f, 0.3), Wave(1500, 0.9f, 0.01), Constant(5000, 0.9f)};
  Mixer mixer;
  constexpr int kRounds = 3000;
  std::atomic<bool> over_full_scale{false};
  std::thread device([&] {
    std::array<float, kBuffer> out{};
    for (int i = 0; i < kRounds; ++i) {
      mixer.Mix(out.data(), kBuffer);
      // Written as a negated comparison so that NaN counts as a failure too.
      for (float s : out)
        if (!(std::abs(s) <= 1.0f)) over_full_scale = true;
    }
  });
  int most = 0;
  for (int i = 0; i < kRounds; ++i) {
    mixer.Play(clips[static_cast<size_t>(i) % clips.size()], 1.0f);
    if (i % 97 == 0) mixer.StopAll();
    most = std::max(most, mixer.Voices());
  }
  // Joining first means the flag is final when read, and the clips and mixer outlive the thread
  // that uses them.
  device.join();
  EXPECT_FALSE(over_full_scale);
  EXPECT_LE(most, Mixer::kMaxVoices);
  EXPECT_GT(most, 0);
}

}  // namespace
