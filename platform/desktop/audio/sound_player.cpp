#include "platform/desktop/audio/sound_player.h"

namespace desktop {

SoundPlayer::SoundPlayer(SoundBank& bank, Mixer& mixer, engine::TraceSink* next)
    : bank_(bank), mixer_(mixer), next_(next) {}

void SoundPlayer::Record(const nlohmann::ordered_json& event) {
  auto type = event.find("type");
  if (type != event.end() && type->is_string()) {
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "sound") {
      auto clip = event.find("clip");
      if (clip != event.end() && clip->is_string() && !clip->get_ref<const std::string&>().empty()) {
        mixer_.Play(bank_.Get(clip->get_ref<const std::string&>()));
        ++started_;
      }
    } else if (kind == "pause" || kind == "quit") {
      mixer_.StopAll();
    }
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
  world_.SetTraceSink(next_);
  output_.Close();
}

TapToSound SoundSystem::Latency(double frame_seconds) const {
  if (output_.IsOpen()) return TapToSoundLatency(frame_seconds, output_.BufferFrames(), output_.SampleRate());
  return TapToSoundLatency(frame_seconds, kWantedBufferFrames, kSampleRate);
}

}  // namespace desktop
