/*
 * Turns the world's trace events into mixer calls on their way to the next sink, and ties that
 * hook to the audio device's lifetime.
 */
#include "platform/desktop/audio/sound_player.h"

namespace desktop {

SoundPlayer::SoundPlayer(SoundBank& bank, Mixer& mixer, engine::TraceSink* next)
    : bank_(bank), mixer_(mixer), next_(next) {}

void SoundPlayer::Record(const engine::TraceEvent& event) {
  namespace trace = engine::trace;
  if (event.type == trace::kSound) {
    if (std::string_view clip = event.Text(trace::field::kClip); !clip.empty()) {
      // The mixer keeps a pointer to this clip, so it relies on the bank's map never moving an
      // entry as others are added.
      mixer_.Play(bank_.Get(clip));
      ++started_;
    }
  } else if (event.type == trace::kPause || event.type == trace::kQuit) {
    mixer_.StopAll();
  }
  if (next_) next_->Record(event);
}

SoundSystem::SoundSystem(engine::World& world, engine::TraceSink* next, const std::vector<std::string>& clip_names,
                         std::ostream& log)
    : world_(world), next_(next), bank_(clip_names), output_(mixer_), player_(bank_, mixer_, next) {
  output_.Open(log);
  world_.SetTraceSink(&player_);
}

SoundSystem::~SoundSystem() {
  // Unhook before the members go, or the world would be left pointing at a destroyed player.
  world_.SetTraceSink(next_);
  output_.Close();
}

TapToSound SoundSystem::Latency(double frame_seconds) const {
  if (output_.IsOpen()) return TapToSoundLatency(frame_seconds, output_.BufferFrames(), output_.SampleRate());
  return TapToSoundLatency(frame_seconds, kWantedBufferFrames, kSampleRate);
}

}  // namespace desktop
