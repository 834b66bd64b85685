#include "platform/desktop/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>

namespace desktop {

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open(std::ostream& log, int wanted_buffer_frames) {
  if (IsOpen()) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log << "armory: no sound (SDL audio: " << SDL_GetError() << "), playing silent\n";
    return false;
  }
  subsystem_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "";

  // A driver that lists its outputs and lists none is a machine without a
  // sound card; opening anyway only gets the driver's own pages of errors
  // (ALSA's) on stderr before the same failure. -1 means it cannot tell.
  if (SDL_GetNumAudioDevices(0) == 0) {
    log << "armory: no sound (no audio output device on " << driver_ << "), playing silent\n";
    Close();
    return false;
  }

  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(std::clamp(wanted_buffer_frames, 16, kWantedBufferFrames));
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Rate and format are held to what the clips are made in (SDL converts
  // when the card differs); the channel count and the buffer may change, so
  // that the buffer reported is the one the device really uses.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    log << "armory: no sound (no audio device: " << SDL_GetError() << "), playing silent\n";
    Close();
    return false;
  }
  buffer_frames_ = have.samples;
  sample_rate_ = have.freq;
  channels_ = std::max<int>(1, have.channels);
  mono_.assign(static_cast<size_t>(std::max(buffer_frames_, kWantedBufferFrames)), 0.0f);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_ != 0) {
    // Waits for a callback under way, so the mixer is left alone from here.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  buffer_frames_ = sample_rate_ = channels_ = 0;
  driver_.clear();
}

void AudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  int frames = bytes / static_cast<int>(sizeof(float)) / output->channels_;
  FillInterleaved(output->mixer_, reinterpret_cast<float*>(stream), frames, output->channels_, output->mono_);
}

void FillInterleaved(Mixer& mixer, float* out, int frames, int channels, std::span<float> mono) {
  if (frames <= 0) return;
  if (channels <= 1) {
    mixer.Mix(out, frames);
    return;
  }
  int chunk = static_cast<int>(mono.size());
  if (chunk == 0) {
    std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    return;
  }
  for (int done = 0; done < frames; done += chunk) {
    int n = std::min(chunk, frames - done);
    mixer.Mix(mono.data(), n);
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < channels; ++c) out[(done + k) * channels + c] = mono[static_cast<size_t>(k)];
  }
}

}  // namespace desktop
