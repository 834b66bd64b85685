#include "platform/desktop/audio/audio_output.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/env_override.h"

namespace {

long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

using desktop::AudioOutput;
using desktop::Mixer;
using testing::HasSubstr;

struct AudioDriver : support::EnvOverride {
  explicit AudioDriver(const char* name) : EnvOverride("SDL_AUDIODRIVER", name) {}
};

TEST(AudioOutputTest, NoDriverIsOneLineAndAClosedOutput) {
  AudioDriver none("no-such-driver");
  Mixer mixer;
  AudioOutput output(mixer);
  std::ostringstream log;
  EXPECT_FALSE(output.Open(log));
  EXPECT_FALSE(output.IsOpen());
  EXPECT_THAT(log.str(), HasSubstr("no sound"));
  EXPECT_THAT(log.str(), HasSubstr("playing silent"));
  EXPECT_EQ(Lines(log.str()), 1);
  EXPECT_EQ(output.BufferFrames(), 0);
  // Closing what never opened, and twice, is harmless; SDL is left as found.
  output.Close();
  output.Close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Whatever this machine has, a sound card or none: it opens, or it says why
// not in one line, and either way it closes cleanly.
TEST(AudioOutputTest, OnThisMachineItOpensOrSaysWhyNotInOneLine) {
  Mixer mixer;
  AudioOutput output(mixer);
  std::ostringstream log;
  bool opened = output.Open(log);
  EXPECT_EQ(opened, output.IsOpen());
  EXPECT_EQ(Lines(log.str()), opened ? 0 : 1) << log.str();
  EXPECT_EQ(output.BufferFrames() > 0, opened);
  output.Close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// SDL's dummy device pulls from its callback at the pace of real sound, with
// no sound card: what the player does on a real one.
TEST(AudioOutputTest, TheDevicePullsFromTheMixer) {
  AudioDriver dummy("dummy");
  Mixer mixer;
  AudioOutput output(mixer);
  std::ostringstream log;
  if (!output.Open(log)) GTEST_SKIP() << "this SDL has no dummy audio driver: " << log.str();
  EXPECT_TRUE(output.IsOpen());
  EXPECT_EQ(output.Open(log), true);  // already open: nothing new
  EXPECT_EQ(log.str(), "");
  EXPECT_GE(output.Channels(), 1);

  desktop::SynthClip click = desktop::SoundBank::Synthesize("button_click");
  mixer.Play(click);
  // The clip is about six buffers long; wait for the device to use it up,
  // with a bound far beyond anything but a hung device thread.
  for (int i = 0; i < 20000 && mixer.Voices() > 0; ++i) SDL_Delay(1);
  EXPECT_EQ(mixer.Voices(), 0);

  output.Close();
  EXPECT_FALSE(output.IsOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  mixer.Play(click);  // closed: nobody pulls any more
  SDL_Delay(20);
  EXPECT_EQ(mixer.Voices(), 1);
}

}  // namespace
