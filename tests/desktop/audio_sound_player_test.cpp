/*
 * Starts engine audio sources, or feeds trace events in directly, and checks which voices reach
 * the mixer, in several tests down to the samples of the first buffer. The player is the world's
 * trace sink: a started source sends a "sound" event, the player takes the named clip from the
 * bank, starts it on the mixer and passes the event on to the sink behind it. The early tests pull
 * buffers by hand and so open no audio device. The last ones run the same chain inside a
 * SoundSystem, with SDL's driver chosen through the environment before the system is built.
 */
#include "platform/desktop/audio/sound_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/content/weapon_catalogue.h"
#include "game/screens/home_scene.h"
#include "game/screens/startup_scene.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "support/recorder.h"

#include "support/env_override.h"

namespace {

// Counts newline characters, so a message without a closing newline counts as no line.
long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

using desktop::Mixer;
using desktop::SoundBank;
using desktop::SoundPlayer;
using desktop::SoundSystem;
using Json = nlohmann::ordered_json;
using testing::HasSubstr;

constexpr int kBuffer = 256;

// The first buffer the mixer gives.
std::vector<float> FirstBuffer(Mixer& mixer) {
  std::vector<float> out(kBuffer);
  mixer.Mix(out.data(), kBuffer);
  return out;
}

// What the mixer gives for one clip alone.
std::vector<float> Expected(const desktop::SynthClip& clip) {
  // Zeros stand in for the silence after a clip shorter than the buffer. Limit is applied because
  // the mixer's output is limited too, and with a single voice its sum is the clip itself.
  std::vector<float> out(kBuffer, 0.0f);
  for (size_t k = 0; k < out.size() && k < clip.samples.size(); ++k) out[k] = Mixer::Limit(clip.samples[k]);
  return out;
}

// SDL picks its audio driver from this variable; a test sets it to get a
// machine with no sound, or SDL's dummy device, whatever the host has.
struct AudioDriver : support::EnvOverride {
  explicit AudioDriver(const char* name) : EnvOverride("SDL_AUDIODRIVER", name) {}
};

// The order of the members matters. The player takes references to the bank and the mixer and a
// pointer to the keeper, so they come first; the world comes after the player, so it is destroyed
// first and never holds a sink that is gone.
struct Rig {
  Rig() {
    world.SetTraceSink(&player);
    source = &world.CreateObject("Gun").AddComponent<engine::AudioSource>();
  }
  engine::test::TraceKeeper keeper;
  SoundBank bank;
  Mixer mixer;
  SoundPlayer player{bank, mixer, &keeper};
  engine::World world;
  engine::AudioSource* source = nullptr;
};

TEST(SoundPlayerTest, AStartedSourceIsHeardAtTheNextBuffer) {
  Rig rig;
  rig.source->clip = engine::AudioClip{"revolver_shot", 0.3f};
  rig.source->Play();
  EXPECT_EQ(rig.player.Started(), 1);
  EXPECT_EQ(rig.mixer.Voices(), 1);
  // The rig's bank starts empty, so finding the clip shows that playing it made it.
  ASSERT_NE(rig.bank.Find("revolver_shot"), nullptr);
  EXPECT_EQ(FirstBuffer(rig.mixer), Expected(*rig.bank.Find("revolver_shot")));
}

TEST(SoundPlayerTest, OneShotsOverlap) {
  Rig rig;
  rig.source->PlayOneShot(engine::AudioClip{"minigun_shot", 0.07f});
  rig.source->PlayOneShot(engine::AudioClip{"minigun_shot", 0.07f});
  rig.source->PlayOneShot(engine::AudioClip{"bomb_beep", 0.08f});
  EXPECT_EQ(rig.mixer.Voices(), 3);
  // Three voices but two clips: both minigun shots play from the same samples.
  EXPECT_EQ(rig.bank.Size(), 2u);
}

TEST(SoundPlayerTest, EveryEventGoesOnToTheSinkBehind) {
  Rig rig;
  rig.world.Log("hello");
  rig.source->PlayOneShot(engine::AudioClip{"tazer_zap", 0.7f});
  ASSERT_EQ(rig.keeper.Events().size(), 2u);
  EXPECT_EQ(rig.keeper.Events()[0]["type"], "log");
  EXPECT_EQ(rig.keeper.Events()[1]["type"], "sound");
  EXPECT_EQ(rig.keeper.Events()[1]["clip"], "tazer_zap");
  // Two events were passed on, but the log line started nothing.
  EXPECT_EQ(rig.player.Started(), 1);
}

TEST(SoundPlayerTest, EventsThatAreNotAPlayableSoundPlayNothing) {
  Rig rig;
  const engine::TraceField shot[] = {{"clip", "revolver_shot"}};
  const engine::TraceField empty[] = {{"clip", ""}};
  const engine::TraceField number[] = {{"clip", 12}};
  // The span in `list` views this array, so it has to outlive the events.
  const engine::TraceValue names[] = {"revolver_shot"};
  const engine::TraceField list[] = {{"clip", std::span<const engine::TraceValue>(names)}};
  const engine::TraceField elsewhere[] = {{"sound", "revolver_shot"}};
  // Each event misses in one way: the wrong type, no fields, an empty name, a number or a list for
  // a name, or the name under another key.
  const std::vector<engine::TraceEvent> events{
      {0, 0, 0, "log", shot},       {0, 0, 0, "sound", {}},   {0, 0, 0, "sound", empty},
      {0, 0, 0, "sound", number},   {0, 0, 0, "sound", list}, {0, 0, 0, "", shot},
      {0, 0, 0, "sound_stop", shot}, {0, 0, 0, "sound", elsewhere},
  };
  for (const engine::TraceEvent& event : events) rig.player.Record(event);
  EXPECT_EQ(rig.mixer.Voices(), 0);
  EXPECT_EQ(rig.player.Started(), 0);
  // An event the player ignores must still reach the sink behind it.
  EXPECT_EQ(rig.keeper.Events().size(), events.size());
}

TEST(SoundPlayerTest, PausingOrQuittingSilencesWhatPlays) {
  for (const std::function<void(engine::World&)>& leave :
       {std::function<void(engine::World&)>([](engine::World& w) { w.Pause(true); }),
        std::function<void(engine::World&)>([](engine::World& w) { w.Quit(); })}) {
    // A fresh rig for each way of leaving, so that quitting is not tried on a world already
    // paused.
    Rig rig;
    // No buffer is mixed after this, so the voice can only end through the pause or the quit, not
    // by running out.
    rig.source->PlayOneShot(engine::AudioClip{"bomb_explosion", 2.5f});
    ASSERT_EQ(rig.mixer.Voices(), 1);
    leave(rig.world);
    EXPECT_EQ(rig.mixer.Voices(), 0);
  }
}

TEST(SoundPlayerTest, AHiddenSourceIsNotHeard) {
  Rig rig;
  rig.source->Object().SetActive(false);
  rig.source->PlayOneShot(engine::AudioClip{"revolver_shot", 0.3f});
  EXPECT_EQ(rig.mixer.Voices(), 0);
}

// ---- the game itself, heard

TEST(SoundPlayerTest, PressingFireOnTheGameplayScreenPlaysTheWeaponsShot) {
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  ASSERT_FALSE(weapons.empty());
  const std::string& shot = weapons.front().FireSound;
  ASSERT_FALSE(shot.empty());

  SoundBank bank;
  Mixer mixer;
  SoundPlayer player(bank, mixer);
  engine::World world;
  world.SetTraceSink(&player);
  world.RegisterScene(std::string(scenes::kStartupScene), scenes::BuildShellAndHome);
  world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHomeOnGameplay(w); });
  // Index 0 has to agree with `weapons.front()`, whose shot is expected below.
  world.Prefs().SetInt("SelectedWeapon", 0);
  world.Launch(scenes::kStartupScene);
  for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
  // Clears whatever the launch started, so that the one voice counted below, and the buffer
  // compared with it, can only be the shot.
  mixer.StopAll();
  int before = player.Started();

  engine::GameObject* fire = world.Find("Gameplay/Controls/FireButton");
  ASSERT_NE(fire, nullptr);
  // The press is posted to the world, and the frame that follows carries it out.
  world.Post([fire] { engine::Input::PointerDown(*fire); });
  world.Frame(1.0 / 60);

  EXPECT_EQ(player.Started(), before + 1);
  ASSERT_EQ(mixer.Voices(), 1);
  ASSERT_NE(bank.Find(shot), nullptr) << shot;
  EXPECT_EQ(FirstBuffer(mixer), Expected(*bank.Find(shot)));
}

// ---- the whole of it, as the player plugs it in

TEST(SoundSystemTest, WithNoSoundItSaysSoInOneLineAndPlaysOnSilently) {
  AudioDriver none("no-such-driver");
  std::ostringstream log;
  engine::test::TraceKeeper keeper;
  engine::World world;
  world.SetTraceSink(&keeper);
  {
    // The inner block ends the system's life before the last check. The clip named here is made at
    // construction, which is why the bank has it before anything plays.
    SoundSystem sound(world, &keeper, {"revolver_shot"}, log);
    EXPECT_FALSE(sound.Audible());
    EXPECT_THAT(log.str(), HasSubstr("no sound"));
    EXPECT_EQ(Lines(log.str()), 1);
    EXPECT_NE(sound.Bank().Find("revolver_shot"), nullptr);

    world.CreateObject("Gun").AddComponent<engine::AudioSource>().PlayOneShot(engine::AudioClip{"revolver_shot"});
    EXPECT_EQ(sound.GetMixer().Voices(), 1);
    EXPECT_EQ(keeper.OfType("sound").size(), 1u);
    // With no device it quotes the buffer it would have asked for.
    EXPECT_NEAR(sound.Latency(1.0 / 60).worst_ms, 27.333, 0.001);
  }
  // Gone, it hands the world back its own sink.
  world.Log("after");
  // Exactly one: the line arrives, and does not arrive twice.
  EXPECT_EQ(keeper.OfType("log").size(), 1u);
}

TEST(SoundSystemTest, OnADeviceItReportsTheBufferItGot) {
  AudioDriver dummy("dummy");
  std::ostringstream log;
  engine::World world;
  // The sink behind may be null and the list of clips to make ahead may be empty.
  SoundSystem sound(world, nullptr, {}, log);
  if (!sound.Audible()) GTEST_SKIP() << "this SDL has no dummy audio driver: " << log.str();
  EXPECT_EQ(log.str(), "");
  const desktop::AudioOutput& output = sound.Output();
  EXPECT_EQ(output.Driver(), "dummy");
  EXPECT_EQ(output.SampleRate(), desktop::kSampleRate);
  EXPECT_GT(output.BufferFrames(), 0);
  // The device may give a shorter buffer than was asked for, but not a longer one.
  EXPECT_LE(output.BufferFrames(), desktop::kWantedBufferFrames);
  desktop::TapToSound latency = sound.Latency(1.0 / 60);
  // The wait is one whole buffer: 256 frames at 48000 Hz would be 5.333 ms.
  EXPECT_NEAR(latency.mixer_worst_ms, 1000.0 * output.BufferFrames() / output.SampleRate(), 1e-9);
}

}  // namespace
