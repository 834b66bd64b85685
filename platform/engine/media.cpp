#include "platform/engine/media.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"

namespace engine {

void AudioSource::OnEnable() {
  if (play_on_awake && clip) Play();
}

void AudioSource::Started(const AudioClip& c) {
  World& w = GetWorld();
  // A hidden or switched-off source makes no sound, so the trace hears none.
  if (!Enabled() || !Object().ActiveInTree()) {
    w.LogWarning("Can not play a disabled audio source on " + Object().Path());
    return;
  }
  if (w.Tracing()) w.Trace(trace::kSound, {{trace::field::kClip, c.name}, {trace::field::kPath, Object().Path()}});
  playing_until_ = w.UnscaledTime() + c.length;
  playing_clip_ = c.name;
}

void AudioSource::Play() {
  if (!clip) return;
  looping_ = loop;
  Started(*clip);
}

void AudioSource::PlayOneShot(const AudioClip& one_shot) {
  looping_ = false;
  Started(one_shot);
}

void AudioSource::Stop() {
  // Only a stop that cuts a sound short is news: one after the sound has
  // ended, or on a silent source, changes nothing anyone hears.
  const bool cut = IsPlaying();
  playing_until_ = -1;
  looping_ = false;
  World& w = GetWorld();
  if (cut && w.Tracing())
    w.Trace(trace::kSoundStop, {{trace::field::kClip, playing_clip_}, {trace::field::kPath, Object().Path()}});
}

bool AudioSource::IsPlaying() const {
  if (playing_until_ < 0 || !ActiveAndEnabled()) return false;
  return looping_ || GetWorld().UnscaledTime() < playing_until_;
}

bool Animation::Play(const std::string& name) {
  std::string clip = name.empty() ? (clips.empty() ? std::string() : clips.front()) : name;
  if (clip.empty()) return false;
  size_t index = clips.size();
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i] == clip) index = i;
  if (index == clips.size()) return false;
  float length = index < lengths.size() ? lengths[index] : 0.25f;
  current_ = clip;
  ++plays_;
  World& w = GetWorld();
  playing_until_ = w.Time() + length;
  if (w.Tracing()) w.Trace(trace::kAnimation, {{trace::field::kPath, Object().Path()}, {trace::field::kClip, clip}});
  return true;
}

void Animation::Stop() { playing_until_ = -1; }

bool Animation::IsPlaying() const { return playing_until_ >= 0 && GetWorld().Time() < playing_until_; }

float Animation::Opacity() const {
  if (current_.empty()) return 1;
  size_t index = 0;
  while (index < clips.size() && clips[index] != current_) ++index;
  if (index >= end_opacity.size() || !std::isfinite(end_opacity[index])) return 1;
  const float end = std::clamp(end_opacity[index], 0.0f, 1.0f);
  if (!IsPlaying()) return end;
  const float length = index < lengths.size() ? lengths[index] : 0.25f;
  if (!(length > 0)) return end;
  const float done = std::clamp(1 - static_cast<float>(playing_until_ - GetWorld().Time()) / length, 0.0f, 1.0f);
  const float start = 1 - end;
  return start + (end - start) * done;
}

void Animator::SetTrigger(const std::string& name) {
  World& w = GetWorld();
  if (w.Tracing()) w.Trace(trace::kAnimator, {{trace::field::kPath, Object().Path()}, {trace::field::kTrigger, name}});
}

void Animator::SetBool(const std::string& name, bool value) {
  for (auto& [k, v] : bools_)
    if (k == name) {
      v = value;
      return;
    }
  bools_.emplace_back(name, value);
}

bool Animator::GetBool(const std::string& name) const {
  for (const auto& [k, v] : bools_)
    if (k == name) return v;
  return false;
}

void Animator::Play(const std::string& state) {
  state_ = state;
  World& w = GetWorld();
  if (w.Tracing()) w.Trace(trace::kAnimator, {{trace::field::kPath, Object().Path()}, {trace::field::kState, state}});
}

void ParticleSystem::OnEnable() {
  if (play_on_awake) playing_ = true;
}

void ParticleSystem::Play() { playing_ = true; }

void ParticleSystem::Stop() { playing_ = false; }

std::vector<CameraFilter*> Camera::Filters() const {
  std::vector<CameraFilter*> out;
  for (const auto& c : Object().Components())
    if (auto* f = dynamic_cast<CameraFilter*>(c.get())) out.push_back(f);
  return out;
}

}  // namespace engine
