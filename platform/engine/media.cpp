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
  // A 0.5 second clip started at 10 ends at 10.5.
  playing_until_ = w.UnscaledTime() + c.length;
  playing_clip_ = c.name;
}

void AudioSource::Play() {
  if (!clip) return;
  // Copied at the start, so changing `loop` later does not touch the sound under way.
  looping_ = loop;
  Started(*clip);
}

void AudioSource::PlayOneShot(const AudioClip& one_shot) {
  // A one-shot ends by its length even when `loop` is set.
  looping_ = false;
  Started(one_shot);
}

void AudioSource::Stop() {
  // Only a stop that cuts a sound short is news: one after the sound has
  // ended, or on a silent source, changes nothing anyone hears.
  const bool cut = IsPlaying();
  // Cleared only after IsPlaying has been asked, since its answer depends on these fields.
  playing_until_ = -1;
  looping_ = false;
  World& w = GetWorld();
  if (cut && w.Tracing())
    w.Trace(trace::kSoundStop, {{trace::field::kClip, playing_clip_}, {trace::field::kPath, Object().Path()}});
}

bool AudioSource::IsPlaying() const {
  if (playing_until_ < 0 || !ActiveAndEnabled()) return false;
  // A looping sound counts as playing past its stored end, until a stop makes that time negative.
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
  // A clip starts from the look the last one left, wherever it got to; a
  // pose is the last clip's own move and leaves nothing to start from.
  opacity_from_ = OpacityLeft();
  scale_from_ = ScaleLeft();
  current_ = clip;
  ++plays_;
  World& w = GetWorld();
  playing_until_ = w.Time() + length;
  if (w.Tracing()) w.Trace(trace::kAnimation, {{trace::field::kPath, Object().Path()}, {trace::field::kClip, clip}});
  return true;
}

// With no end time left, Towards gives the clip's end value, so a stopped clip jumps to its final
// look.
void Animation::Stop() { playing_until_ = -1; }

bool Animation::IsPlaying() const { return playing_until_ >= 0 && GetWorld().Time() < playing_until_; }

size_t Animation::CurrentIndex() const {
  size_t index = 0;
  while (index < clips.size() && clips[index] != current_) ++index;
  return index;
}

float Animation::Done(size_t index) const {
  const float length = index < lengths.size() ? lengths[index] : 0.25f;
  if (!(length > 0)) return 1;
  return std::clamp(1 - static_cast<float>(playing_until_ - GetWorld().Time()) / length, 0.0f, 1.0f);
}

float Animation::Towards(const std::vector<float>& ends, float from) const {
  const size_t index = CurrentIndex();
  if (index >= ends.size() || !std::isfinite(ends[index])) return from;
  const float end = ends[index];
  if (!IsPlaying()) return end;
  return from + (end - from) * Done(index);
}

std::optional<Animation::Pose> Animation::PoseNow() const {
  if (current_.empty() || !IsPlaying()) return std::nullopt;
  const size_t index = CurrentIndex();
  if (index >= poses.size() || poses[index].empty()) return std::nullopt;
  const std::vector<Pose>& keys = poses[index];
  const float done = Done(index);
  // The first pose the clip has not reached yet: the look lies between it
  // and the one before, or holds at either end.
  size_t next = 0;
  while (next < keys.size() && !(done < keys[next].at)) ++next;
  Pose now;
  if (next == 0) {
    now = keys.front();
  } else if (next == keys.size()) {
    now = keys.back();
  } else {
    const Pose& a = keys[next - 1];
    const Pose& b = keys[next];
    const float t = std::clamp((done - a.at) / (b.at - a.at), 0.0f, 1.0f);
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    now = {done, {mix(a.offset.x, b.offset.x), mix(a.offset.y, b.offset.y)}, mix(a.scale, b.scale),
           mix(a.opacity, b.opacity)};
  }
  // A pose gone wrong (a scale of infinity, say) moves nothing rather than
  // sending the object out of reach.
  if (!std::isfinite(now.offset.x) || !std::isfinite(now.offset.y)) now.offset = {};
  if (!std::isfinite(now.scale) || !(now.scale > 0)) now.scale = 1;
  now.opacity = std::isfinite(now.opacity) ? std::clamp(now.opacity, 0.0f, 1.0f) : 1.0f;
  return now;
}

float Animation::OpacityLeft() const {
  const float rest = std::clamp(std::isfinite(rest_opacity) ? rest_opacity : 1.0f, 0.0f, 1.0f);
  if (current_.empty()) return rest;
  std::vector<float> ends(end_opacity.size());
  for (size_t i = 0; i < ends.size(); ++i)
    ends[i] = std::isfinite(end_opacity[i]) ? std::clamp(end_opacity[i], 0.0f, 1.0f) : end_opacity[i];
  // A clip that leaves no mark shows the object as the clips before it left it.
  return std::clamp(Towards(ends, opacity_from_ < 0 ? rest : opacity_from_), 0.0f, 1.0f);
}

float Animation::ScaleLeft() const {
  const float rest = std::isfinite(rest_scale) && rest_scale > 0 ? rest_scale : 1.0f;
  if (current_.empty()) return rest;
  std::vector<float> ends(end_scale.size());
  for (size_t i = 0; i < ends.size(); ++i)
    ends[i] = std::isfinite(end_scale[i]) && end_scale[i] > 0 ? end_scale[i] : std::nanf("");
  return Towards(ends, scale_from_ < 0 ? rest : scale_from_);
}

float Animation::Opacity() const {
  const float left = OpacityLeft();
  const std::optional<Pose> pose = PoseNow();
  return pose ? left * pose->opacity : left;
}

float Animation::Scale() const {
  const float left = ScaleLeft();
  const std::optional<Pose> pose = PoseNow();
  return pose ? left * pose->scale : left;
}

Vec2 Animation::Offset() const {
  const std::optional<Pose> pose = PoseNow();
  return pose ? pose->offset : Vec2{};
}

void Animator::SetTrigger(const std::string& name) {
  World& w = GetWorld();
  if (w.Tracing()) w.Trace(trace::kAnimator, {{trace::field::kPath, Object().Path()}, {trace::field::kTrigger, name}});
}

void Animator::SetBool(const std::string& name, bool value) {
  for (auto& [k, v] : bools_)
    if (k == name) {
      // Changed in place, so a name has one entry however often it is set.
      v = value;
      return;
    }
  bools_.emplace_back(name, value);
}

bool Animator::GetBool(const std::string& name) const {
  for (const auto& [k, v] : bools_)
    if (k == name) return v;
  // A name that was never set reads as false.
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

// The pointers stay owned by the object's components, and switched-off filters are listed too.
std::vector<CameraFilter*> Camera::Filters() const {
  std::vector<CameraFilter*> out;
  for (const auto& c : Object().Components())
    if (auto* f = dynamic_cast<CameraFilter*>(c.get())) out.push_back(f);
  return out;
}

}  // namespace engine
