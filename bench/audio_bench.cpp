// The sound's figures: what mixing costs the audio thread for each buffer,
// what a Play costs the game's frame, what making the clips costs start-up,
// and the tap-to-sound latency of the device this machine has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "game/content/weapon_catalogue.h"
#include "game/screens/shell.h"
#include "platform/desktop/audio/audio_output.h"
#include "platform/desktop/audio/latency.h"
#include "platform/desktop/audio/mixer.h"
#include "platform/desktop/audio/sound_player.h"
#include "platform/desktop/audio/synth.h"
#include "platform/engine/media.h"
#include "platform/engine/world.h"

namespace {

constexpr int kBuffer = desktop::kWantedBufferFrames;

std::vector<std::string> ContentClipNames() {
  std::set<std::string> names{std::string(scenes::kButtonClickClip)};
  for (const scenes::WeaponRecord& w : scenes::BuiltInCatalogue().weapons) {
    names.insert(w.FireSound);
    names.insert(w.ReloadSound);
    if (w.TimeBomb)
      names.insert({w.TimeBomb->BombBtnValueClick, w.TimeBomb->BombBtnStart, w.TimeBomb->BombTimer,
                    w.TimeBomb->BombExplode});
  }
  names.erase("");
  return {names.begin(), names.end()};
}

// Mixing state.range(0) voices of the game's own clips into one 256-frame
// buffer, the work of one audio callback. Voices that end are started again
// at once, so the count holds; clips shorter than a quarter second are left
// out so that restarting is rare (the Play that restarts one is counted).
void BM_Mix(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  desktop::SoundBank bank(ContentClipNames());
  std::vector<const desktop::SynthClip*> clips;
  for (const std::string& name : ContentClipNames())
    if (bank.Find(name)->Seconds() >= 0.25) clips.push_back(bank.Find(name));
  desktop::Mixer mixer;
  size_t next = 0;
  auto top_up = [&] {
    while (mixer.Voices() < voices) mixer.Play(*clips[next++ % clips.size()], 0.2f);
  };
  top_up();
  // Spread the voices over their clips, as overlapping shots would be.
  std::array<float, kBuffer> out{};
  for (int i = 0; i < 97; ++i) {
    mixer.Mix(out.data(), kBuffer);
    top_up();
  }
  for (auto _ : state) {
    mixer.Mix(out.data(), kBuffer);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    top_up();
  }
  state.counters["voices"] = voices;
  state.counters["frames"] = kBuffer;
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(16)->Arg(desktop::Mixer::kMaxVoices);

// The frame's side of a shot: an AudioSource start, its `sound` event built
// by the engine and heard by the sound player, and the voice it adds.
void BM_PlayFromTrace(benchmark::State& state) {
  desktop::SoundBank bank(ContentClipNames());
  desktop::Mixer mixer;
  desktop::SoundPlayer player(bank, mixer);
  engine::World world;
  world.SetTraceSink(&player);
  auto& source = world.CreateObject("Gun").AddComponent<engine::AudioSource>();
  source.clip = engine::AudioClip{"ak47_shot", 0.5f};
  int plays = 0;
  for (auto _ : state) {
    source.Play();
    // Keep the mixer below its voice limit without a device draining it.
    if (++plays % desktop::Mixer::kMaxVoices == 0) mixer.StopAll();
  }
  world.SetTraceSink(nullptr);
  // Every play was heard: 1 here, or the figure measures a silent shortcut.
  state.counters["heard_per_play"] = benchmark::Counter(player.Started(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayFromTrace);

// Making every clip the content names: the sound's share of start-up.
void BM_SynthesizeContentClips(benchmark::State& state) {
  const std::vector<std::string> names = ContentClipNames();
  double seconds = 0;
  for (auto _ : state) {
    desktop::SoundBank bank(names);
    benchmark::DoNotOptimize(bank.Size());
    seconds = 0;
    for (const std::string& name : names) seconds += bank.Find(name)->Seconds();
  }
  state.counters["clips"] = static_cast<double>(names.size());
  state.counters["clip_seconds"] = seconds;
}
BENCHMARK(BM_SynthesizeContentClips)->Unit(benchmark::kMillisecond);

// The tap-to-sound latency at 60 fps with the buffer this machine's device
// gives (SDL_AUDIODRIVER picks the driver; with no device, the buffer we ask
// for). The loop only recomputes it: the figures are the counters.
void BM_TapToSoundLatency(benchmark::State& state) {
  desktop::Mixer mixer;
  desktop::AudioOutput output(mixer);
  std::ostringstream log;
  bool opened = output.Open(log);
  int buffer = opened ? output.BufferFrames() : kBuffer;
  int rate = opened ? output.SampleRate() : desktop::kSampleRate;
  std::string driver = opened ? output.Driver() : "no device";
  output.Close();
  desktop::TapToSound latency;
  for (auto _ : state) {
    latency = desktop::TapToSoundLatency(bench::kFrameStep, buffer, rate);
    benchmark::DoNotOptimize(latency);
  }
  state.counters["device"] = opened ? 1 : 0;
  state.counters["buffer_frames"] = buffer;
  state.counters["mean_ms"] = latency.to_mixer_mean_ms;
  state.counters["worst_ms"] = latency.to_mixer_worst_ms;
  state.counters["to_speaker_worst_ms"] = latency.worst_ms;
  state.SetLabel(driver);
}
BENCHMARK(BM_TapToSoundLatency);

}  // namespace
