/*
 * Judges synthesized clips by measuring them: length, loudness, peak, mean frequency and number of
 * bursts. A name is the only input: KindOf sorts it into a SoundKind by its words, and
 * SoundBank::Synthesize turns it into samples. The content's names are read from the weapon
 * catalogue, so a sound added there enters the loops by itself, and the table of intended kinds
 * has to grow with it. Tests that only measure share clips through Clip(), while those about
 * repeatability and the bank make their own.
 */
#include "platform/desktop/audio/synth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio_signal.h"
#include "game/content/weapon_catalogue.h"
#include "game/screens/shell.h"

namespace {

using desktop::KindOf;
using desktop::SoundBank;
using desktop::SoundKind;
using desktop::SynthClip;

// Every clip name the shipped game can play: each weapon's shot and reload,
// the bomb's four sounds and the buttons' click.
std::vector<std::string> ContentClipNames() {
  // A set, because weapons may share a sound and each name is wanted once.
  std::set<std::string> names{std::string(scenes::kButtonClickClip)};
  for (const scenes::WeaponRecord& w : scenes::BuiltInCatalogue().weapons) {
    for (const std::string* name : {&w.FireSound, &w.ReloadSound}) names.insert(*name);
    // The bomb's names exist only on weapons that carry a time bomb.
    if (w.TimeBomb)
      for (const std::string* name : {&w.TimeBomb->BombBtnValueClick, &w.TimeBomb->BombBtnStart,
                                      &w.TimeBomb->BombTimer, &w.TimeBomb->BombExplode})
        names.insert(*name);
  }
  // A weapon with no sound for something has an empty name there, which is not a clip.
  names.erase("");
  return {names.begin(), names.end()};
}

// What each content clip is meant to sound like. A clip added to the content
// fails ContentNamesAllHaveTheirIntendedKind until it has a line here.
const std::map<std::string, SoundKind>& IntendedKinds() {
  static const std::map<std::string, SoundKind> kinds{
      {"revolver_shot", SoundKind::Pistol},      {"desert_eagle_shot", SoundKind::Pistol},
      {"uzi_shot", SoundKind::Smg},              {"ak47_shot", SoundKind::Rifle},
      {"m4_shot", SoundKind::Rifle},             {"sniper_shot", SoundKind::Sniper},
      {"shotgun_shot", SoundKind::Shotgun},      {"minigun_shot", SoundKind::Minigun},
      {"rocket_launch", SoundKind::Rocket},      {"grenade_blast", SoundKind::Explosion},
      {"tazer_zap", SoundKind::Tazer},           {"tazer_recharge", SoundKind::Recharge},
      {"revolver_reload", SoundKind::Reload},    {"pistol_reload", SoundKind::Reload},
      {"smg_reload", SoundKind::Reload},         {"rifle_reload", SoundKind::Reload},
      {"bolt_reload", SoundKind::Reload},        {"shotgun_reload", SoundKind::Reload},
      {"belt_reload", SoundKind::Reload},        {"rocket_reload", SoundKind::Reload},
      {"grenade_pin", SoundKind::Reload},        {"bomb_button_click", SoundKind::Click},
      {"bomb_armed", SoundKind::Chirp},          {"bomb_beep", SoundKind::Beep},
      {"bomb_explosion", SoundKind::Explosion},  {"button_click", SoundKind::Click},
  };
  return kinds;
}

// How long each kind may run, in seconds: short enough for its job (a
// minigun fires many a second), long enough to be what it is.
struct Length {
  // Both ends are allowed.
  double shortest, longest;
};
// Looked up with at(), which throws for a kind that has no entry, so a new kind used by the
// content needs a line here. The beep's range is narrow because its job fixes it at 80 ms; the
// others leave room for tuning.
const std::map<SoundKind, Length> kLengths{
    {SoundKind::Pistol, {0.2, 0.4}},    {SoundKind::Smg, {0.08, 0.2}},      {SoundKind::Rifle, {0.35, 0.7}},
    {SoundKind::Sniper, {1.0, 1.8}},    {SoundKind::Shotgun, {0.5, 1.0}},   {SoundKind::Minigun, {0.04, 0.1}},
    {SoundKind::Rocket, {1.2, 2.5}},    {SoundKind::Explosion, {1.5, 3.0}}, {SoundKind::Tazer, {0.4, 1.0}},
    {SoundKind::Recharge, {0.3, 0.8}},  {SoundKind::Reload, {0.3, 0.6}},    {SoundKind::Beep, {0.079, 0.081}},
    {SoundKind::Chirp, {0.15, 0.4}},    {SoundKind::Click, {0.01, 0.06}},   {SoundKind::Blip, {0.05, 0.2}},
};

// Makes each clip on first use and keeps it for the whole run. A map never moves its elements, so
// a reference stays good while later calls add more names; the tests that hold two clips at once
// rely on that.
const SynthClip& Clip(const std::string& name) {
  static std::map<std::string, SynthClip> made;
  auto it = made.find(name);
  if (it == made.end()) it = made.emplace(name, SoundBank::Synthesize(name)).first;
  return it->second;
}

TEST(SoundKinds, ContentNamesAllHaveTheirIntendedKind) {
  const std::vector<std::string> names = ContentClipNames();
  // Without this, a catalogue that came up empty would let the loop below pass without checking
  // anything.
  ASSERT_GE(names.size(), 20u);
  for (const std::string& name : names) {
    auto intended = IntendedKinds().find(name);
    ASSERT_NE(intended, IntendedKinds().end()) << name << " is in the content but not in IntendedKinds()";
    EXPECT_EQ(KindOf(name), intended->second)
        << name << " is a " << desktop::SoundKindName(KindOf(name)) << ", meant to be a "
        << desktop::SoundKindName(intended->second);
  }
}

TEST(SoundKinds, NamesAreReadByTheirWords) {
  // The last two rows matter as much as the words: a name with no letters at all must still get a
  // kind, and falls back to Blip.
  const std::vector<std::pair<std::string, SoundKind>> cases{
      {"AK47_Shot", SoundKind::Rifle},        // case does not matter
      {"m4a1-fire", SoundKind::Rifle},        // a short word starts a part
      {"supershotgun", SoundKind::Shotgun},   // a long word counts anywhere
      {"break_glass", SoundKind::Blip},       // "ak" inside a word is not an AK
      {"rocket_reload", SoundKind::Reload},   // what is done beats what it is done to
      {"gun_fire", SoundKind::Pistol},        // a shot of no named kind
      {"time bomb timer", SoundKind::Beep},
      {"", SoundKind::Blip},
      {"???", SoundKind::Blip},
  };
  for (const auto& [name, kind] : cases)
    EXPECT_EQ(KindOf(name), kind) << "\"" << name << "\" read as " << desktop::SoundKindName(KindOf(name));
}

TEST(Synthesis, EveryContentClipIsAudibleOfItsLengthAndWithinFullScale) {
  for (const std::string& name : ContentClipNames()) {
    SCOPED_TRACE(name);
    const SynthClip& clip = Clip(name);
    const Length& length = kLengths.at(KindOf(name));
    EXPECT_GE(clip.Seconds(), length.shortest);
    EXPECT_LE(clip.Seconds(), length.longest);
    // A floor on the loudness over the whole clip, which a lone spike in near silence would not
    // reach although its peak is right.
    EXPECT_GT(audio_test::Rms(clip.samples), 0.03);
    // Checked separately because Peak would miss it: a NaN loses every comparison, so std::max
    // keeps the earlier value.
    EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](float s) { return std::isfinite(s); }));
    EXPECT_LE(audio_test::Peak(clip.samples), 1.0);
    // Clips are scaled to a common peak, so how loud they are against each other at their loudest
    // point does not depend on the recipe.
    EXPECT_NEAR(audio_test::Peak(clip.samples), desktop::kClipPeak, 1e-5);
    // It ends at rest, so cutting it off makes no click.
    EXPECT_LT(std::abs(clip.samples.back()), 1e-3);
  }
}

TEST(Synthesis, NamesNothingKnowsStillMakeAShortAudibleBlip) {
  // An empty name, a plain unknown word, bytes outside ASCII (negative where char is signed) and a
  // very long name.
  for (const std::string& name : std::vector<std::string>{"", "xyz", "\xC3\x84%%", std::string(500, 'q')}) {
    SCOPED_TRACE(name);
    SynthClip clip = SoundBank::Synthesize(name);
    EXPECT_GE(clip.Seconds(), kLengths.at(SoundKind::Blip).shortest);
    EXPECT_LE(clip.Seconds(), kLengths.at(SoundKind::Blip).longest);
    EXPECT_GT(audio_test::Rms(clip.samples), 0.03);
    EXPECT_LE(audio_test::Peak(clip.samples), 1.0);
  }
}

// The samples must match exactly, so any noise in a clip has to follow from the name alone and not
// from a clock or from state left by an earlier call.
TEST(Synthesis, TheSameNameGivesTheSameSamplesEveryTime) {
  for (const char* name : {"revolver_shot", "shotgun_shot", "tazer_zap", "bomb_explosion", "xyz"}) {
    SCOPED_TRACE(name);
    SynthClip first = SoundBank::Synthesize(name);
    SynthClip again = SoundBank::Synthesize(name);
    EXPECT_EQ(first.samples, again.samples);
    // The bank must hand out the same samples as a direct call.
    SoundBank bank({name});
    ASSERT_NE(bank.Find(name), nullptr);
    EXPECT_EQ(bank.Find(name)->samples, first.samples);
  }
}

TEST(Synthesis, NoTwoContentClipsAreAlike) {
  const std::vector<std::string> names = ContentClipNames();
  // Compares each pair once. Names of one kind must differ too: revolver_shot and
  // desert_eagle_shot are both pistols, so the kind alone cannot decide the samples.
  for (size_t a = 0; a < names.size(); ++a)
    for (size_t b = a + 1; b < names.size(); ++b)
      EXPECT_NE(Clip(names[a]).samples, Clip(names[b]).samples) << names[a] << " and " << names[b];
}

// ---- each kind has its own character

struct Ordering {
  // Also becomes the test's name, so it has to be unique and hold only characters that GoogleTest
  // accepts there.
  const char* what;
  const char* lower;
  const char* higher;
  // Must return a positive measure, since the test compares by ratio.
  double (*measure)(const SynthClip&);
};

double Seconds(const SynthClip& c) { return c.Seconds(); }
// The power-weighted mean frequency of the whole clip in Hz; higher means brighter.
double Brightness(const SynthClip& c) { return audio_test::Centroid(c.samples); }

void PrintTo(const Ordering& o, std::ostream* os) { *os << o.what; }

class KindsDiffer : public testing::TestWithParam<Ordering> {};

TEST_P(KindsDiffer, AsTheirWeaponsDo) {
  const Ordering& o = GetParam();
  // With the factor below, a lower value of 0.10 s needs a higher one above 0.12 s.
  double lower = o.measure(Clip(o.lower)), higher = o.measure(Clip(o.higher));
  // Not by a hair: by at least a fifth.
  EXPECT_LT(lower * 1.2, higher) << o.lower << " " << lower << ", " << o.higher << " " << higher;
}

// The first three rows form a chain from minigun_shot through uzi_shot and revolver_shot to
// ak47_shot. Each step needs a factor above 1.2, so the ends lie more than 1.7 times apart;
// lengthening one clip can break the row on its other side.
INSTANTIATE_TEST_SUITE_P(
    Shots, KindsDiffer,
    testing::Values(Ordering{"MinigunShorterThanSmg", "minigun_shot", "uzi_shot", &Seconds},
                    Ordering{"SmgShorterThanPistol", "uzi_shot", "revolver_shot", &Seconds},
                    Ordering{"PistolShorterThanRifle", "revolver_shot", "ak47_shot", &Seconds},
                    Ordering{"RifleShorterThanSniper", "m4_shot", "sniper_shot", &Seconds},
                    Ordering{"PistolShorterThanShotgun", "desert_eagle_shot", "shotgun_shot", &Seconds},
                    Ordering{"ShotgunDarkerThanPistol", "shotgun_shot", "revolver_shot", &Brightness},
                    Ordering{"PistolDarkerThanSmg", "revolver_shot", "uzi_shot", &Brightness},
                    Ordering{"ExplosionDarkerThanRifle", "grenade_blast", "ak47_shot", &Brightness},
                    Ordering{"ExplosionDarkerThanShotgun", "bomb_explosion", "shotgun_shot", &Brightness}),
    [](const testing::TestParamInfo<Ordering>& info) { return std::string(info.param.what); });

TEST(Character, TheBeepIsTwoKilohertzForEightyMilliseconds) {
  const SynthClip& beep = Clip("bomb_beep");
  // At 48000 Hz this is 3840 samples.
  EXPECT_EQ(beep.samples.size(), audio_test::At(0.080));
  // The tolerance is two percent, since a tone this short does not put all its energy at one
  // frequency.
  EXPECT_NEAR(audio_test::Centroid(beep.samples), 2000, 40);
}

TEST(Character, TheArmingChirpRises) {
  const SynthClip& chirp = Clip("bomb_armed");
  size_t third = chirp.samples.size() / 3;
  // The last third, with any samples left over by the division, against the first. A steady tone
  // would give a ratio near 1.
  EXPECT_GT(audio_test::Centroid(chirp.samples, 2 * third), 1.5 * audio_test::Centroid(chirp.samples, 0, third));
}

TEST(Character, EveryReloadIsTwoClicks) {
  for (const std::string& name : ContentClipNames()) {
    if (KindOf(name) != SoundKind::Reload) continue;
    // With the defaults of Bursts, the second click counts only if at least 50 ms of quieter
    // blocks come before it, and both must pass 0.3 of the loudest block.
    EXPECT_EQ(audio_test::Bursts(Clip(name).samples), 2) << name;
  }
}

TEST(Character, ShotsDieAwayWhileTheTazerKeepsBuzzing) {
  // Loudness of the middle half against the first tenth.
  auto held = [](const SynthClip& c) {
    // For 1000 samples this sets samples 250 to 750 against samples 0 to 100. A sound that holds
    // its level gives about 1, one that dies away gives nearly 0.
    size_t n = c.samples.size();
    return audio_test::Rms(c.samples, n / 4, 3 * n / 4) / audio_test::Rms(c.samples, 0, n / 10);
  };
  EXPECT_GT(held(Clip("tazer_zap")), 0.5);
  for (const char* shot : {"revolver_shot", "ak47_shot", "shotgun_shot", "sniper_shot"})
    EXPECT_LT(held(Clip(shot)), 0.2) << shot;
}

TEST(Character, TheRocketWhooshesBeforeItsBoom) {
  const SynthClip& rocket = Clip("rocket_launch");
  const std::vector<float>& s = rocket.samples;
  // Compares magnitudes, because the loudest sample may be a negative swing.
  size_t loudest = static_cast<size_t>(std::max_element(s.begin(), s.end(), [](float a, float b) {
                                         return std::abs(a) < std::abs(b);
                                       }) -
                                       s.begin());
  EXPECT_GT(loudest, audio_test::At(0.45));
  // The whoosh before it is heard, and brighter than the boom after.
  EXPECT_GT(audio_test::Rms(s, audio_test::At(0.2), audio_test::At(0.45)), 0.03);
  // The time between 0.5 and 0.7 s, around the change from whoosh to boom, is in neither window.
  // The later window ends at 1.2 s, the shortest length a rocket may have.
  EXPECT_GT(audio_test::Centroid(s, audio_test::At(0.3), audio_test::At(0.5)),
            2 * audio_test::Centroid(s, audio_test::At(0.7), audio_test::At(1.2)));
}

TEST(SoundBankTest, MakesEachNameOnceAndKeepsItsClipsInPlace) {
  // The repeated name must not make a second clip.
  SoundBank bank({"revolver_shot", "bomb_beep", "revolver_shot"});
  EXPECT_EQ(bank.Size(), 2u);
  // Find only looks; it does not make what is missing, as Get does below.
  EXPECT_EQ(bank.Find("tazer_zap"), nullptr);
  const SynthClip* beep = bank.Find("bomb_beep");
  ASSERT_NE(beep, nullptr);
  const SynthClip& zap = bank.Get("tazer_zap");
  // Adds enough clips to make a container that moves its elements give itself away in the pointer
  // checks that follow.
  for (const std::string& name : ContentClipNames()) bank.Get(name);
  // Clips already handed to the mixer stay where they were.
  EXPECT_EQ(bank.Find("bomb_beep"), beep);
  EXPECT_EQ(bank.Find("tazer_zap"), &zap);
  EXPECT_EQ(zap.samples, SoundBank::Synthesize("tazer_zap").samples);
}

}  // namespace
