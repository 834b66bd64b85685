#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0.5f;  // seconds
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// Plays clips; every start is recorded in the trace as a `sound`.
class AudioSource : public Component {
 public:
  void OnEnable() override;

  std::optional<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool play_on_awake = false;

  void Play();
  void PlayOneShot(const AudioClip& one_shot);
  void Stop();
  bool IsPlaying() const;

 private:
  void Started(const AudioClip& c);
  double playing_until_ = -1;  // real time; <0 when stopped
  bool looping_ = false;
  std::string playing_clip_;  // what a stop cuts short
};

// The engine's simple animation player: named clips, one playing at a time.
class Animation : public Component {
 public:
  std::vector<std::string> clips;  // the first is the default
  std::vector<float> lengths;      // seconds, by clip; 0.25 when not given
  // What each clip leaves of its object's look once played, by clip: 1
  // shown, 0 gone (a drawer slid shut). A clip without one (the list is
  // shorter, or empty) leaves no mark, as a recoil does not.
  std::vector<float> end_opacity;
  // The same for the object's size, by clip: a camera's focus zoom leaves it
  // drawn larger (1.4) and its zoom back as it was (1). A clip without one
  // leaves the size as it found it.
  std::vector<float> end_scale;
  // The look before any clip has played: a drawer that starts shut is 0, so
  // a closing clip played at the start keeps it unseen.
  float rest_opacity = 1;
  float rest_scale = 1;
  // One moment of a clip's own move: at `at`, a share of the clip from 0 to
  // 1, the object is drawn moved by `offset` (reference units), `scale`
  // times its size about its middle, and `opacity` as seen.
  struct Pose {
    float at = 0;
    Vec2 offset;
    float scale = 1;
    float opacity = 1;
  };
  // The move each clip makes while it plays, by clip, over the look the end
  // values give: poses at rising shares of the clip, the look going evenly
  // from one to the next and holding the first before it and the last after
  // it (two at one share make a cut). Unlike an end value it leaves no mark:
  // once the clip is over, or stopped, the move is undone, so a blast grows
  // and fades each time it plays and a thrown grenade is gone from the hand
  // until its clip ends. A clip without poses (the list is shorter, or its
  // own is empty) makes no move.
  std::vector<std::vector<Pose>> poses;
  // Plays the named clip (the default when empty) from its start.
  bool Play(const std::string& name = {});
  void Stop();
  bool IsPlaying() const;
  const std::string& Current() const { return current_; }
  int PlayCount() const { return plays_; }
  // The game time at which the clip playing ends; below 0 once stopped.
  double EndTime() const { return playing_until_; }
  // How much of the object its clips leave showing now, 0..1: while a clip
  // with an end opacity plays it goes there from the other end (a drawer
  // opening from shut), and stays once the clip is over. 1 before any such
  // clip has played. The pose of the clip playing is in it.
  float Opacity() const;
  // How large its clips leave the object drawn now, 1 its own size; it goes
  // from where the last clip left it to the clip's end scale, as the
  // opacity does, times the pose of the clip playing.
  float Scale() const;
  // How far the pose of the clip playing moves the object now, in reference
  // units; nothing once it is over.
  Vec2 Offset() const;
  // Whether the clip playing moves its object by poses of its own.
  bool Posed() const { return PoseNow().has_value(); }

 private:
  // Where a clip's end value, by clip, takes the look from: what the clip
  // before it left, or the rest value before any clip.
  float Towards(const std::vector<float>& ends, float from) const;
  // The look the end values give, without the pose: where the next clip
  // starts from.
  float OpacityLeft() const;
  float ScaleLeft() const;
  // The pose the clip playing is in now; none when it has no poses or is over.
  std::optional<Pose> PoseNow() const;
  // Which clip played last, as its place among the clips, and how far
  // through it the game is, 0..1.
  size_t CurrentIndex() const;
  float Done(size_t index) const;

  std::string current_;
  double playing_until_ = -1;
  int plays_ = 0;
  float opacity_from_ = -1, scale_from_ = -1;  // below 0: the rest values
};

// State-machine animation, driven by parameters and named states.
class Animator : public Component {
 public:
  void SetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void Play(const std::string& state);
  const std::string& State() const { return state_; }

 private:
  std::vector<std::pair<std::string, bool>> bools_;
  std::string state_;
};

class ParticleSystem : public Component {
 public:
  void OnEnable() override;
  bool play_on_awake = true;
  // The colour given to particles emitted from now on.
  Color StartColor() const { return start_color_; }
  void SetStartColor(Color c) { start_color_ = c; }
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_ && ActiveAndEnabled(); }

 private:
  Color start_color_;
  bool playing_ = false;
};

struct Material {
  std::string name;
  std::string texture;  // picture id
  Color color;
  friend bool operator==(const Material&, const Material&) = default;
};

// Draws the object's body with its materials.
class Renderer : public Component {
 public:
  std::string mesh;  // picture id of the body
  const std::vector<Material>& Materials() const { return materials_; }
  void SetMaterials(std::vector<Material> materials) { materials_ = std::move(materials); }

 private:
  std::vector<Material> materials_;
};

// An image effect on a camera; switched by enabling the component.
class CameraFilter : public Component {
 public:
  explicit CameraFilter(std::string filter_name = {}) : name(std::move(filter_name)) {}
  std::string name;
};

class Camera : public Component {
 public:
  Color background{0, 0, 0, 1};
  // The filters on the camera's object, in the order they were added.
  std::vector<CameraFilter*> Filters() const;
};

}  // namespace engine
