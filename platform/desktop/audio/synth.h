#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

inline constexpr int kSampleRate = 48000;
// Every clip is scaled so its loudest sample sits here: loud enough, and the
// mixer's limiter has room before full scale.
inline constexpr float kClipPeak = 0.9f;

// A sound made by the program: mono float samples at 48 kHz.
struct SynthClip {
  std::vector<float> samples;
  double Seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

// What a clip name asks for, read from the words in it: "ak47_shot" is a
// rifle, "bomb_beep" a beep, "grenade_pin" a reload-like click pair.
enum class SoundKind {
  Pistol,     // pistol, revolver, eagle, and any other plain "shot"
  Smg,        // smg, uzi
  Rifle,      // rifle, ak, m4
  Sniper,     // sniper
  Shotgun,    // shotgun
  Minigun,    // minigun, lmg
  Rocket,     // rocket, rpg, launch
  Explosion,  // explosion, blast, grenade, bomb
  Tazer,      // tazer, zap
  Recharge,   // recharge, charge
  Reload,     // reload, pin
  Beep,       // beep, timer
  Chirp,      // armed, arm, start
  Click,      // click, button, tick
  Blip,       // a name with none of these words
};

SoundKind KindOf(std::string_view clip_name);
std::string_view SoundKindName(SoundKind kind);

// Every clip the content names, synthesized at start-up: each weapon's shot
// with its own character (pistol, rifle, shotgun, sniper, rocket...), the
// reload, the tazer's crackle, the bomb's beep and explosion, the click.
// Deterministic: the same name always gives the same samples.
class SoundBank {
 public:
  SoundBank() = default;
  // Makes the clips for these names; a name it does not recognise gets a
  // short generic blip so nothing is ever silent by accident.
  explicit SoundBank(const std::vector<std::string>& clip_names);
  const SynthClip* Find(std::string_view name) const;
  // The clip for the name, made now when the bank has not got it yet. The
  // reference stays valid as long as the bank, whatever is added later.
  const SynthClip& Get(std::string_view name);
  size_t Size() const { return clips_.size(); }
  static SynthClip Synthesize(std::string_view name);

 private:
  std::map<std::string, SynthClip, std::less<>> clips_;
};

}  // namespace desktop
