#include "platform/desktop/audio/synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <utility>

namespace desktop {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// FNV-1a: the name is the seed, so a clip is the same on every run and two
// weapons of one kind still sound a little different.
uint64_t HashName(std::string_view name) {
  uint64_t h = 1469598103934665603ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// xorshift64*: cheap, and its output depends on nothing but the seed.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  // Uniform in [0, 1).
  double Unit() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<double>((state_ * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
  }
  // White noise sample in [-1, 1).
  double Sample() { return Unit() * 2.0 - 1.0; }
  double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t state_;
};

double OnePoleCoefficient(double cutoff_hz) {
  return 1.0 - std::exp(-2.0 * kPi * std::min(cutoff_hz, kRate * 0.45) / kRate);
}

class LowPass {
 public:
  double Step(double x, double a) { return y_ += a * (x - y_); }

 private:
  double y_ = 0;
};

// The input less its low-passed self: cheap, and steep enough to thin out a
// crack or take the DC out of a finished clip.
class HighPass {
 public:
  explicit HighPass(double cutoff_hz) : a_(OnePoleCoefficient(cutoff_hz)) {}
  double Step(double x) { return x - low_.Step(x, a_); }

 private:
  double a_;
  LowPass low_;
};

size_t Frames(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5); }

// A strike: a straight rise over `attack` seconds, then an exponential fall
// with time constant `tau`.
double Strike(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// A held note: rises over `attack`, holds, falls to zero over the last
// `release` seconds of `length`.
double Hold(double t, double length, double attack, double release) {
  if (t < 0 || t >= length) return 0;
  double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double fall = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
  return std::min(rise, fall);
}

// A frequency that starts at `from` and settles towards `to` with time
// constant `glide`: the pitch drop of a shot's body.
double Glide(double t, double from, double to, double glide) { return to + (from - to) * std::exp(-t / glide); }

enum class Wave { Sine, Square };

// A sine read from a table, with straight lines between its points: within
// 1e-6 of std::sin, at a fraction of the cost, and the oscillators call it
// for every sample of every tone at start-up.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[static_cast<size_t>(i)] = std::sin(2.0 * kPi * i / kSize);
  }
  // `phase` in turns, [0, 1).
  double operator()(double phase) const {
    double at = phase * kSize;
    auto i = static_cast<size_t>(at);
    double frac = at - static_cast<double>(i);
    return table_[i] + frac * (table_[i + 1] - table_[i]);
  }

 private:
  std::array<double, kSize + 1> table_{};
};

const SineTable& Sine() {
  static const SineTable table;
  return table;
}

// Every envelope here rises once and falls once, so a layer that has been
// heard and has died away to nothing is over: the crack of an explosion need
// not be worked out, as silence, over the two seconds of its rumble.
class Fade {
 public:
  bool Over(double envelope) {
    if (envelope > 1e-3) heard_ = true;
    return heard_ && envelope < 1e-6;
  }

 private:
  bool heard_ = false;
};

// A clip being built: layers are added on top of each other at a start time,
// each shaped by an envelope of its own time since it started.
class Track {
 public:
  Track(double seconds, uint64_t seed) : samples_(Frames(seconds)), noise_(seed) {}

  // Filtered noise. `low_hz(t)` is the low-pass cutoff (0 for none), applied
  // `poles` times; `high_hz` thins the bottom (0 for none). Low-passed noise
  // is lifted back to about the loudness of white noise, so `gain` means the
  // same for a hiss and a rumble.
  template <class Cutoff, class Envelope>
  void AddNoise(double start, double high_hz, Cutoff low_hz, int poles, Envelope envelope, double gain) {
    size_t first = Frames(start);
    std::array<LowPass, 3> low{};
    HighPass high(high_hz > 0 ? high_hz : 1.0);
    poles = std::clamp(poles, 0, static_cast<int>(low.size()));
    // Most cutoffs hold still: work the coefficient out again only when it
    // moves, as the exp in it is most of a sample's cost.
    double cutoff_was = -1, a = 0, lift = 1;
    Fade fade;
    for (size_t i = first; i < samples_.size(); ++i) {
      double t = static_cast<double>(i - first) / kRate;
      double x = noise_.Sample();
      double cutoff = low_hz(t);
      if (cutoff > 0 && poles > 0) {
        if (cutoff != cutoff_was) {
          cutoff_was = cutoff;
          a = OnePoleCoefficient(cutoff);
          // A one-pole low pass keeps a/(2-a) of white noise's power.
          lift = std::sqrt((2.0 - a) / a);
        }
        for (int p = 0; p < poles; ++p) x = low[p].Step(x, a);
        x *= lift;
      }
      if (high_hz > 0) x = high.Step(x);
      double e = envelope(t);
      if (fade.Over(e)) break;
      samples_[i] += static_cast<float>(gain * e * x);
    }
  }

  // An oscillator whose frequency `hz(t)` may move; the phase is carried
  // across, so a glide or a sweep has no steps in it.
  template <class Frequency, class Envelope>
  void AddTone(double start, Wave wave, Frequency hz, Envelope envelope, double gain) {
    size_t first = Frames(start);
    double phase = 0;
    const SineTable& sine = Sine();
    Fade fade;
    for (size_t i = first; i < samples_.size(); ++i) {
      double t = static_cast<double>(i - first) / kRate;
      double e = envelope(t);
      if (fade.Over(e)) break;
      double s = wave == Wave::Sine ? sine(phase) : (phase < 0.5 ? 1.0 : -1.0);
      samples_[i] += static_cast<float>(gain * e * s);
      phase += hz(t) / kRate;
      phase -= std::floor(phase);
    }
  }

  Noise& Random() { return noise_; }

  // No DC, no step at the end, and the loudest sample at kClipPeak whatever
  // the layers added up to.
  SynthClip Finish() {
    HighPass dc(15.0);
    for (float& s : samples_) s = static_cast<float>(dc.Step(s));
    size_t fade = std::min(samples_.size(), Frames(0.004));
    for (size_t i = 0; i < fade; ++i)
      samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    float peak = 0;
    for (float s : samples_) peak = std::max(peak, std::abs(s));
    if (peak > 0)
      for (float& s : samples_) s *= kClipPeak / peak;
    return SynthClip{std::move(samples_)};
  }

 private:
  std::vector<float> samples_;
  Noise noise_;
};

auto Fixed(double hz) {
  return [hz](double) { return hz; };
}
constexpr auto kNoLowPass = [](double) { return 0.0; };

// How a name shifts its kind's sound: `pitch` scales the frequencies and
// `decay` the lengths, each by up to about a tenth either way.
struct Character {
  double pitch;
  double decay;
};

Character CharacterOf(uint64_t seed) {
  Noise n(seed ^ 0xC0FFEEull);
  return Character{n.Between(0.9, 1.1), n.Between(0.9, 1.12)};
}

// A gun's report: a high-passed crack, a pitched body that drops, and a
// darker tail. The kinds below differ in how much of each and how long.
struct Report {
  double seconds;
  double crack_high_hz, crack_tau, crack_gain;
  double body_from_hz, body_to_hz, body_tau, body_gain;
  double tail_low_hz, tail_tau, tail_gain;
};

SynthClip Shot(const Report& r, uint64_t seed, Character c) {
  Track track(r.seconds * c.decay, seed);
  track.AddNoise(0, r.crack_high_hz * c.pitch, Fixed(12000), 1,
                 [&](double t) { return Strike(t, 0.0004, r.crack_tau * c.decay); }, r.crack_gain);
  track.AddTone(0, Wave::Sine, [&](double t) { return Glide(t, r.body_from_hz * c.pitch, r.body_to_hz * c.pitch, 0.02); },
                [&](double t) { return Strike(t, 0.001, r.body_tau * c.decay); }, r.body_gain);
  track.AddNoise(0, 60, Fixed(r.tail_low_hz * c.pitch), 1,
                 [&](double t) { return Strike(t, 0.003, r.tail_tau * c.decay); }, r.tail_gain);
  return track.Finish();
}

// The low end every explosion shares: a short bright burst, a two-pole
// rumble that dies slowly and a sub tone sinking under it.
void AddBlast(Track& track, double start, double length_scale, Character c) {
  track.AddNoise(start, 40, Fixed(3500), 1, [](double t) { return Strike(t, 0.001, 0.03); }, 0.6);
  track.AddNoise(start, 20, Fixed(170 * c.pitch), 2, [&](double t) { return Strike(t, 0.008, 0.5 * length_scale); },
                 1.0);
  track.AddTone(start, Wave::Sine, [&](double t) { return Glide(t, 60 * c.pitch, 32 * c.pitch, 0.3); },
                [&](double t) { return Strike(t, 0.004, 0.4 * length_scale); }, 0.7);
}

SynthClip Explosion(uint64_t seed, Character c) {
  Track track(2.4 * c.decay, seed);
  AddBlast(track, 0, c.decay, c);
  return track.Finish();
}

SynthClip Rocket(uint64_t seed, Character c) {
  constexpr double kIgnite = 0.55;  // the boom lands when the whoosh peaks
  Track track(kIgnite + 1.5 * c.decay, seed);
  track.AddNoise(0, 150, [&](double t) { return (300 + 3200 * std::min(1.0, t / kIgnite)) * c.pitch; }, 2,
                 [&](double t) {
                   if (t < kIgnite) return std::pow(std::sin(0.5 * kPi * t / kIgnite), 2.0);
                   return std::exp(-(t - kIgnite) / 0.05);
                 },
                 0.35);
  AddBlast(track, kIgnite, 0.8 * c.decay, c);
  return track.Finish();
}

// A buzzing square with its mains-like wobble, and short hissing sparks at
// uneven intervals over it.
SynthClip Tazer(uint64_t seed, Character c) {
  double length = 0.7 * c.decay;
  Track track(length, seed);
  Noise& random = track.Random();
  double wobble = random.Between(0, 2 * kPi);
  double base = 140 * c.pitch;
  track.AddTone(0, Wave::Square, [&](double t) { return base * (1.0 + 0.06 * std::sin(2 * kPi * 7 * t + wobble)); },
                [&](double t) { return Hold(t, length, 0.004, 0.05) * (0.7 + 0.3 * std::sin(2 * kPi * 50 * t)); },
                0.25);
  track.AddTone(0, Wave::Square, Fixed(base * 2.013), [&](double t) { return Hold(t, length, 0.004, 0.05); }, 0.12);
  for (double at = random.Between(0, 0.01); at < length - 0.02; at += random.Between(0.008, 0.03)) {
    double spark = random.Between(0.0015, 0.005);
    double gain = random.Between(0.5, 1.0);
    track.AddNoise(at, 2500, kNoLowPass, 0, [spark](double t) { return t < spark ? Strike(t, 0.0002, spark / 2) : 0.0; },
                   gain);
  }
  return track.Finish();
}

// The whine of a capacitor filling up, with a spark now and then.
SynthClip Recharge(uint64_t seed, Character c) {
  double length = 0.6 * c.decay;
  Track track(length, seed);
  auto sweep = [&](double t) { return (500 + 2500 * t / length) * c.pitch; };
  auto swell = [&](double t) { return Hold(t, length, 0.0, 0.03) * (0.2 + 0.8 * t / length); };
  track.AddTone(0, Wave::Sine, sweep, swell, 0.6);
  track.AddTone(0, Wave::Square, sweep, swell, 0.1);
  Noise& random = track.Random();
  for (int i = 0; i < 5; ++i) {
    double at = random.Between(0.1, length - 0.05);
    track.AddNoise(at, 3000, kNoLowPass, 0, [](double t) { return t < 0.003 ? Strike(t, 0.0002, 0.0015) : 0.0; }, 0.3);
  }
  return track.Finish();
}

// One mechanical click: a tick of hiss, a metallic ping and a knock.
void AddClick(Track& track, double at, double pitch, double weight) {
  track.AddNoise(at, 2000 * pitch, kNoLowPass, 0, [](double t) { return Strike(t, 0.0002, 0.004); }, 0.8);
  track.AddTone(at, Wave::Sine, Fixed(3200 * pitch), [](double t) { return Strike(t, 0.0003, 0.012); }, 0.4);
  track.AddTone(at, Wave::Sine, Fixed(600 * pitch), [](double t) { return Strike(t, 0.001, 0.015); }, 0.3 * weight);
}

// Out and in: the second click lower and heavier, the gap the weapon's own.
SynthClip Reload(uint64_t seed, Character c) {
  double first = 0.03;
  double second = first + 0.28 * c.decay;
  Track track(second + 0.12, seed);
  AddClick(track, first, c.pitch, 1.0);
  AddClick(track, second, 0.75 * c.pitch, 2.0);
  return track.Finish();
}

SynthClip Beep(uint64_t seed) {
  constexpr double kLength = 0.080;
  Track track(kLength, seed);
  track.AddTone(0, Wave::Sine, Fixed(2000), [](double t) { return Hold(t, kLength, 0.003, 0.005); }, 1.0);
  return track.Finish();
}

SynthClip Chirp(uint64_t seed, Character c) {
  constexpr double kLength = 0.25;
  Track track(kLength, seed);
  double from = 800 * c.pitch, to = 2600 * c.pitch;
  track.AddTone(0, Wave::Sine, [=](double t) { return from * std::pow(to / from, t / kLength); },
                [](double t) { return Hold(t, kLength, 0.005, 0.03); }, 1.0);
  return track.Finish();
}

SynthClip Click(uint64_t seed, Character c) {
  Track track(0.03, seed);
  track.AddNoise(0, 3000 * c.pitch, kNoLowPass, 0, [](double t) { return Strike(t, 0.0001, 0.0015); }, 1.0);
  track.AddTone(0, Wave::Sine, Fixed(4000 * c.pitch), [](double t) { return Strike(t, 0.0002, 0.003); }, 0.5);
  return track.Finish();
}

SynthClip Blip(uint64_t seed, Character c) {
  Track track(0.1, seed);
  track.AddTone(0, Wave::Sine, Fixed(880 * c.pitch), [](double t) { return Strike(t, 0.002, 0.03); }, 1.0);
  return track.Finish();
}

// Each gun's report; the seconds are before the name's own stretch. The
// pistol's crack is sharp and short; the smg's brighter and shorter still; the
// rifle's has a heavier body and tail behind it; the minigun's is over almost
// at once, so that twenty a second stay apart.
constexpr Report kPistol{.seconds = 0.28,
                         .crack_high_hz = 1800, .crack_tau = 0.010, .crack_gain = 1.0,
                         .body_from_hz = 220, .body_to_hz = 110, .body_tau = 0.035, .body_gain = 0.6,
                         .tail_low_hz = 1200, .tail_tau = 0.07, .tail_gain = 0.25};
constexpr Report kSmg{.seconds = 0.14,
                      .crack_high_hz = 3000, .crack_tau = 0.006, .crack_gain = 1.0,
                      .body_from_hz = 900, .body_to_hz = 500, .body_tau = 0.012, .body_gain = 0.3,
                      .tail_low_hz = 2500, .tail_tau = 0.025, .tail_gain = 0.2};
constexpr Report kRifle{.seconds = 0.5,
                        .crack_high_hz = 2000, .crack_tau = 0.012, .crack_gain = 1.0,
                        .body_from_hz = 140, .body_to_hz = 70, .body_tau = 0.05, .body_gain = 0.6,
                        .tail_low_hz = 900, .tail_tau = 0.06, .tail_gain = 0.7};
constexpr Report kMinigun{.seconds = 0.07,
                          .crack_high_hz = 2500, .crack_tau = 0.005, .crack_gain = 1.0,
                          .body_from_hz = 260, .body_to_hz = 150, .body_tau = 0.008, .body_gain = 0.5,
                          .tail_low_hz = 2000, .tail_tau = 0.01, .tail_gain = 0.2};

SynthClip Sniper(uint64_t seed, Character c) {
  Track track(1.4 * c.decay, seed);
  track.AddNoise(0, 1500 * c.pitch, Fixed(14000), 1, [&](double t) { return Strike(t, 0.0003, 0.02 * c.decay); }, 1.2);
  track.AddNoise(0, 60, Fixed(1000 * c.pitch), 1, [&](double t) { return Strike(t, 0.002, 0.09 * c.decay); }, 0.8);
  track.AddTone(0, Wave::Sine, [&](double t) { return Glide(t, 110 * c.pitch, 55 * c.pitch, 0.03); },
                [&](double t) { return Strike(t, 0.001, 0.08 * c.decay); }, 0.7);
  // The long tail and one echo off something far away.
  track.AddNoise(0, 30, Fixed(350 * c.pitch), 1, [&](double t) { return Strike(t, 0.02, 0.45 * c.decay); }, 0.35);
  track.AddNoise(0.22 * c.decay, 60, Fixed(800), 1, [](double t) { return Strike(t, 0.005, 0.08); }, 0.25);
  return track.Finish();
}

// A wide burst of nearly full-band noise over a deep thump.
SynthClip Shotgun(uint64_t seed, Character c) {
  Track track(0.75 * c.decay, seed);
  track.AddNoise(0, 80, Fixed(6000 * c.pitch), 1, [&](double t) { return Strike(t, 0.001, 0.045 * c.decay); }, 1.0);
  track.AddTone(0, Wave::Sine, [&](double t) { return Glide(t, 75 * c.pitch, 40 * c.pitch, 0.05); },
                [&](double t) { return Strike(t, 0.002, 0.11 * c.decay); }, 1.0);
  track.AddNoise(0, 30, Fixed(400 * c.pitch), 1, [&](double t) { return Strike(t, 0.004, 0.16 * c.decay); }, 0.5);
  return track.Finish();
}

struct KindWords {
  SoundKind kind;
  std::string_view name;
  std::array<std::string_view, 9> words;  // empty entries end the list
};

// First match wins, so the narrower words come before the broader ones:
// "rocket_reload" is a reload, "tazer_recharge" a recharge, "shotgun_shot"
// a shotgun and not a plain shot.
constexpr std::array<KindWords, 15> kKinds{{
    {SoundKind::Recharge, "recharge", {"recharge", "charge"}},
    {SoundKind::Reload, "reload", {"reload", "pin"}},
    {SoundKind::Beep, "beep", {"beep", "timer"}},
    {SoundKind::Chirp, "chirp", {"armed", "arm", "start"}},
    {SoundKind::Click, "click", {"click", "button", "tick"}},
    {SoundKind::Rocket, "rocket", {"rocket", "rpg", "launch"}},
    {SoundKind::Explosion, "explosion", {"explo", "blast", "grenade", "bomb", "boom"}},
    {SoundKind::Tazer, "tazer", {"tazer", "taser", "zap", "shock"}},
    {SoundKind::Minigun, "minigun", {"minigun", "gatling", "lmg"}},
    {SoundKind::Shotgun, "shotgun", {"shotgun"}},
    {SoundKind::Sniper, "sniper", {"sniper"}},
    {SoundKind::Smg, "smg", {"smg", "uzi"}},
    {SoundKind::Rifle, "rifle", {"rifle", "ak", "m4"}},
    {SoundKind::Pistol, "pistol", {"pistol", "revolver", "eagle", "glock", "handgun", "gun", "shot", "fire"}},
    {SoundKind::Blip, "blip", {}},
}};

// A word counts when a part of the name starts with it ("ak47" has "ak"), or,
// for words long enough not to turn up by chance, anywhere in the name
// ("supershotgun").
bool HasWord(const std::string& name, const std::vector<std::string_view>& parts, std::string_view word) {
  if (word.size() >= 5 && name.find(word) != std::string::npos) return true;
  for (std::string_view part : parts)
    if (part.substr(0, word.size()) == word) return true;
  return false;
}

}  // namespace

SoundKind KindOf(std::string_view clip_name) {
  std::string name(clip_name);
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::vector<std::string_view> parts;
  std::string_view rest = name;
  while (!rest.empty()) {
    size_t start = 0;
    while (start < rest.size() && !std::isalnum(static_cast<unsigned char>(rest[start]))) ++start;
    size_t end = start;
    while (end < rest.size() && std::isalnum(static_cast<unsigned char>(rest[end]))) ++end;
    if (end > start) parts.push_back(rest.substr(start, end - start));
    rest.remove_prefix(end);
  }
  for (const KindWords& k : kKinds)
    for (std::string_view word : k.words)
      if (!word.empty() && HasWord(name, parts, word)) return k.kind;
  return SoundKind::Blip;
}

std::string_view SoundKindName(SoundKind kind) {
  for (const KindWords& k : kKinds)
    if (k.kind == kind) return k.name;
  return "blip";
}

SynthClip SoundBank::Synthesize(std::string_view name) {
  uint64_t seed = HashName(name);
  Character c = CharacterOf(seed);
  switch (KindOf(name)) {
    case SoundKind::Pistol: return Shot(kPistol, seed, c);
    case SoundKind::Smg: return Shot(kSmg, seed, c);
    case SoundKind::Rifle: return Shot(kRifle, seed, c);
    case SoundKind::Minigun: return Shot(kMinigun, seed, c);
    case SoundKind::Sniper: return Sniper(seed, c);
    case SoundKind::Shotgun: return Shotgun(seed, c);
    case SoundKind::Rocket: return Rocket(seed, c);
    case SoundKind::Explosion: return Explosion(seed, c);
    case SoundKind::Tazer: return Tazer(seed, c);
    case SoundKind::Recharge: return Recharge(seed, c);
    case SoundKind::Reload: return Reload(seed, c);
    case SoundKind::Beep: return Beep(seed);
    case SoundKind::Chirp: return Chirp(seed, c);
    case SoundKind::Click: return Click(seed, c);
    case SoundKind::Blip: break;
  }
  return Blip(seed, c);
}

SoundBank::SoundBank(const std::vector<std::string>& clip_names) {
  for (const std::string& name : clip_names) Get(name);
}

const SynthClip* SoundBank::Find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

const SynthClip& SoundBank::Get(std::string_view name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) it = clips_.emplace(std::string(name), Synthesize(name)).first;
  return it->second;
}

}  // namespace desktop
