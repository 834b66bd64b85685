#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/audio/audio_output.h"
#include "platform/desktop/audio/latency.h"
#include "platform/desktop/audio/mixer.h"
#include "platform/desktop/audio/synth.h"
#include "platform/engine/world.h"

namespace desktop {

// Makes the world audible. Every AudioSource start is already a `sound` trace
// event carrying the clip's name, so the sound needs no hook of its own in
// the engine: this sink hears those events as the frame runs, plays the named
// clip through the mixer at once, and hands every event on to the sink that
// was there before, if any.
//
// It also stops everything on `pause` and `quit`, as a phone goes quiet when
// the game leaves the screen.
class SoundPlayer : public engine::TraceSink {
 public:
  // `bank` and `mixer` must outlive it. A clip the bank has not got is made
  // on first use (a few milliseconds for the longest), so fill the bank at
  // start-up with every name the content uses.
  SoundPlayer(SoundBank& bank, Mixer& mixer, engine::TraceSink* next = nullptr);
  void Record(const engine::TraceEvent& event) override;
  // How many clips it has started.
  int Started() const { return started_; }

 private:
  SoundBank& bank_;
  Mixer& mixer_;
  engine::TraceSink* next_;
  int started_ = 0;
};

// Everything the player needs for sound, in one object. Plug it in with one
// line, after the World and before the frame loop:
//
//     desktop::SoundSystem sound(world);
//
// or, if the player already records the trace into a sink of its own:
//
//     desktop::SoundSystem sound(world, &trace_sink, clip_names);
//
// It opens the audio device (on a machine with none it prints one line and
// the game plays silent), makes the clips for `clip_names` at once, and
// installs itself as the world's trace sink; when it goes, it puts `next`
// back. Declare it after the World, so it goes first.
class SoundSystem {
 public:
  explicit SoundSystem(engine::World& world, engine::TraceSink* next = nullptr,
                       const std::vector<std::string>& clip_names = {}, std::ostream& log = std::cerr);
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // False when there is no device: sounds are still mixed into nothing.
  bool Audible() const { return output_.IsOpen(); }
  // From the player's frame period and the buffer the device gave; with no
  // device, from the buffer it would have asked for.
  TapToSound Latency(double frame_seconds) const;

  SoundBank& Bank() { return bank_; }
  Mixer& GetMixer() { return mixer_; }
  AudioOutput& Output() { return output_; }
  SoundPlayer& Player() { return player_; }

 private:
  engine::World& world_;
  engine::TraceSink* next_;
  // In this order so the device stops pulling before the mixer and the
  // clips it reads go away.
  SoundBank bank_;
  Mixer mixer_;
  AudioOutput output_;
  SoundPlayer player_;
};

}  // namespace desktop
