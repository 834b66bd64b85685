#include "game/screens/weapon_templates.h"

#include <algorithm>
#include <string>

#include "game/screens/layout.h"
#include "game/shell/destroy_after_sound.h"
#include "game/shell/hide_when_animation_ends.h"
#include "game/weapons/weapon_2d_script.h"

namespace scenes {

using engine::GameObject;

namespace {

constexpr float kRecoilSeconds = 0.15f;
constexpr float kMuzzleFlashSeconds = 0.06f;
constexpr float kExplosionSeconds = 1.5f;
constexpr float kBombPulseSeconds = 0.2f;
// Two spark effects: the arc between the prongs and the glow around it.
constexpr int kTazerSparks = 2;

// A grenade's throw: it leaves the hand and lands where it bursts in this
// long, and the next one comes up into the hand in the last of the wait
// before it is ready.
constexpr float kThrowSeconds = 0.15f;
constexpr float kDrawSeconds = 0.25f;
// It bursts as the screen flashes, a tenth of a second after the throw, and
// the fireball is gone well before the next grenade is in the hand.
constexpr float kBurstAt = 0.09f;
constexpr float kBlastSeconds = 0.6f;
// As long as the weapon shows its smoke.
constexpr float kSmokeSeconds = 10.0f;
// Darker than a gun's: the smoke of a charge, not of a cartridge.
constexpr engine::Color kBlastSmoke{0.3f, 0.28f, 0.26f, 1};

engine::AudioClip Clip(const std::string& name) { return engine::AudioClip{name}; }

// As the bomb writes its count: two digits, unchanged.
std::string CountText(int count) { return (count < 10 ? "00:0" : "00:") + std::to_string(count); }

// Names and lengths are matched by position, one of each here; a second clip would need its own
// length.
engine::Animation& AddAnimation(GameObject& object, std::string clip, float seconds) {
  auto& animation = object.AddComponent<engine::Animation>();
  animation.clips = {std::move(clip)};
  animation.lengths = {seconds};
  return animation;
}

// Both children start inactive, so a newly built gun shows neither flash nor smoke.
void BuildGunParts(GameObject& root, Weapon2DScript& weapon, const WeaponRecord& record) {
  // The weapon shows and animates the flash on each shot; it goes out when
  // its animation does.
  GameObject& muzzle = Widget(root, "Muzzle", {640, 150, 200, 200});
  AddPicture(muzzle, record.MuzzlePicture);
  weapon.MuzzleAnimation = AddAnimation(muzzle, "MuzzleFlash", kMuzzleFlashSeconds);
  muzzle.AddComponent<HideWhenAnimationEnds>();
  muzzle.SetActive(false);
  weapon.Muzzle = muzzle;

  GameObject& smoke = Widget(root, "Smoke", {600, 60, 240, 240});
  AddPicture(smoke, "gun_smoke");
  smoke.AddComponent<engine::ParticleSystem>();
  smoke.SetActive(false);
  weapon.SmokeParticles = smoke;
}

// A move of a clip, given in seconds of it: a pose at `seconds` of a clip of
// `length` seconds.
engine::Animation::Pose PoseAt(float seconds, float length, engine::Vec2 offset, float scale, float opacity) {
  return {std::min(seconds / length, 1.0f), offset, scale, opacity};
}

// A grenade is thrown, not fired. The grenade in hand is a part of its own,
// so that the throw carries it off while the blast and the smoke stay where
// it burst; the weapon keeps its body, switched off, for the camera to draw
// the weapon by.
void BuildThrownParts(GameObject& root, engine::Renderer& weapon_body, Weapon2DScript& weapon,
                      const WeaponRecord& record) {
  weapon_body.SetEnabled(false);

  // Where it bursts: the middle of the screen, a little above the hand.
  GameObject& smoke = Widget(root, "BlastSmoke", {120, -420, 600, 800});
  AddPicture(smoke, "grenade_smoke");
  smoke.AddComponent<engine::ParticleSystem>().SetStartColor(kBlastSmoke);
  // It gathers once the fireball is out and thins as it rises, over the ten
  // seconds the weapon shows it; its clip starts again each time it shows.
  auto& rise = AddAnimation(smoke, "Rise", kSmokeSeconds);
  rise.poses = {{
      PoseAt(0, kSmokeSeconds, {}, 1, 0),
      PoseAt(kBurstAt + 0.05f, kSmokeSeconds, {}, 1, 0),
      PoseAt(0.8f, kSmokeSeconds, {}, 1, 1),
      PoseAt(6, kSmokeSeconds, {0, -80}, 1.1f, 0.75f),
      PoseAt(kSmokeSeconds, kSmokeSeconds, {0, -160}, 1.2f, 0),
  }};
  smoke.AddComponent<HideWhenAnimationEnds>("Rise");
  smoke.SetActive(false);
  weapon.SmokeParticles = smoke;

  // The weapon shows the blast and plays it on each throw; it goes out when
  // its animation does.
  GameObject& blast = Widget(root, "Blast", {20, -40, 800, 800});
  AddPicture(blast, record.MuzzlePicture);
  blast.AddComponent<engine::ParticleSystem>().SetStartColor(record.ColorFlash);
  auto& burst = AddAnimation(blast, "Blast", kBlastSeconds);
  burst.poses = {{
      PoseAt(0, kBlastSeconds, {}, 0.2f, 0),
      PoseAt(kBurstAt, kBlastSeconds, {}, 0.2f, 0),
      PoseAt(kBurstAt, kBlastSeconds, {}, 0.35f, 1),
      PoseAt(0.22f, kBlastSeconds, {}, 1, 1),
      PoseAt(0.3f, kBlastSeconds, {}, 1.05f, 1),
      PoseAt(kBlastSeconds, kBlastSeconds, {}, 1.2f, 0),
  }};
  weapon.MuzzleAnimation = burst;
  blast.AddComponent<HideWhenAnimationEnds>();
  blast.SetActive(false);
  weapon.Muzzle = blast;

  // Over the blast: nearest to the eye, in hand and in flight. Its throw
  // lasts until the weapon is ready again, so a fresh one is in the hand
  // just as it can be thrown.
  GameObject& grenade = Widget(root, "Grenade", {0, 0, kWeaponRect.width, kWeaponRect.height});
  auto& body = grenade.AddComponent<engine::Renderer>();
  body.mesh = weapon_body.mesh;
  body.SetMaterials(weapon_body.Materials());
  weapon.meshRenderer = body;
  const float away = std::max(record.FireRate, kThrowSeconds + kDrawSeconds);
  auto& throw_clip = AddAnimation(grenade, "Throw", away);
  throw_clip.poses = {{
      PoseAt(0, away, {}, 1, 1),
      PoseAt(0.07f, away, {40, -330}, 0.55f, 1),          // up and away
      PoseAt(kThrowSeconds, away, {0, -40}, 0.15f, 0),    // down where it bursts
      PoseAt(away - kDrawSeconds, away, {0, 300}, 1, 0),  // the next, below the hand
      PoseAt(away, away, {}, 1, 1),
  }};
  weapon.FireAnimation = throw_clip;
}

// Needs record.Tazer to hold a value, which the catalogue reader ensures for every tazer. The two
// body pictures cover the same area, and the tazer starts with the powered-off one showing.
void BuildTazerParts(GameObject& root, Weapon2DScript& weapon, const WeaponRecord& record) {
  // Starts at 0, 0 and not at kWeaponRect's own corner, because children are placed relative to
  // the weapon's root.
  const engine::Rect body{0, 0, kWeaponRect.width, kWeaponRect.height};
  GameObject& power_off = Widget(root, "PowerOff", body);
  AddPicture(power_off, record.Tazer->PowerOffPicture);
  weapon.PowerOffObject = power_off;

  GameObject& power_on = Widget(root, "PowerOn", body);
  AddPicture(power_on, record.Tazer->PowerOnPicture);
  power_on.SetActive(false);
  weapon.PowerOnObject = power_on;

  GameObject& spark = Widget(root, "Muzzle", {340, 0, 160, 200});
  AddPicture(spark, record.MuzzlePicture);
  // The sparks are children of the "Muzzle" object, so switching that one object shows or hides
  // them together. Each is tinted now and also listed on the weapon, so that its colour can be
  // changed later.
  for (int i = 0; i < kTazerSparks; ++i) {
    auto& particles =
        Widget(spark, "Spark" + std::to_string(i), {0, 0, 160, 200}).AddComponent<engine::ParticleSystem>();
    particles.SetStartColor(record.ColorFlash);
    weapon.TazerMuzzleEffectsToChangeColor.emplace_back(particles);
  }
  spark.SetActive(false);
  weapon.Muzzle = spark;
}

// Needs record.TimeBomb to hold a value; the catalogue reader fills it for every time bomb.
void BuildTimeBombParts(GameObject& root, Weapon2DScript& weapon, const WeaponRecord& record) {
  const TimeBombRecord& bomb = *record.TimeBomb;
  weapon.TimerValue = bomb.TimerValue;
  weapon.MaxTimeValue = bomb.MaxTimeValue;
  weapon.MinTimeValue = bomb.MinTimeValue;
  weapon.HasNeedle = bomb.HasNeedle;
  weapon.NeedleRotOffset = bomb.NeedleRotOffset;
  weapon.BombBtnValueClick = Clip(bomb.BombBtnValueClick);
  weapon.BombBtnStart = Clip(bomb.BombBtnStart);
  weapon.BombTimer = Clip(bomb.BombTimer);
  weapon.BombExplode = Clip(bomb.BombExplode);

  // The bomb's own controls stay on the weapon, not in the control layer,
  // which the countdown turns invisible.
  GameObject& display = Widget(root, "Display", {220, 60, 400, 150});
  AddPicture(display, "bomb_display");
  // Shows the start value from the beginning: 5 is written as "00:05" and 42 as "00:42".
  auto& timer = AddLabel(display, "Timer", {0, 0, 400, 150}, CountText(bomb.TimerValue), 96);
  timer.color = {1, 0.15f, 0.1f, 1};
  weapon.TimerText = timer;

  // Without a needle no dial is made and NeedleObject is left as it was, so code using it must
  // look at HasNeedle first.
  if (bomb.HasNeedle) {
    GameObject& dial = Widget(root, "Dial", {270, 250, 300, 300});
    AddPicture(dial, "bomb_dial");
    // A child of the dial and centred across it: 140 + 20 / 2 = 150, half of the dial's 300.
    GameObject& needle = Widget(dial, "Needle", {140, 30, 20, 140});
    AddPicture(needle, bomb.NeedlePicture);
    weapon.NeedleObject = needle.GetComponent<engine::RectTransform>();
  }

  // The weapon binds these three itself when it sets the bomb up.
  weapon.SubTimeValue = AddButton(root, "Minus", {100, 600, 180, 130}, "bomb_minus");
  engine::Button& set = AddButton(root, "Set", {330, 600, 180, 130}, "bomb_set");
  weapon.SetTimer = set;
  weapon.SetTimerAnim = set.Object().AddComponent<engine::Animator>();
  weapon.SetTimerText = AddLabel(set.Object(), "Text", {0, 0, 180, 130}, "SET", 48);
  weapon.AddTimeValue = AddButton(root, "Plus", {560, 600, 180, 130}, "bomb_plus");

  // Over the whole screen, whatever the weapon's place.
  GameObject& explosion =
      Widget(root, "Explosion", {-kWeaponRect.x, -kWeaponRect.y, engine::kReferenceWidth, engine::kReferenceHeight});
  AddPicture(explosion, bomb.ExplosionPicture);
  explosion.AddComponent<engine::ParticleSystem>();
  AddAnimation(explosion, "Explosion", kExplosionSeconds);
  // Takes the same name as the clip added just above; change both together.
  explosion.AddComponent<HideWhenAnimationEnds>("Explosion");
  explosion.SetActive(false);
  weapon.ExplotionEffect = explosion;
}

void BuildWeapon(GameObject& root, const WeaponRecord& record) {
  root.AddComponent<engine::RectTransform>(kWeaponRect);
  auto& weapon = root.AddComponent<Weapon2DScript>();
  weapon.TypeIs = record.TypeIs;

  auto& body = root.AddComponent<engine::Renderer>();
  body.mesh = record.Picture;
  body.SetMaterials({engine::Material{record.Picture, record.Picture, engine::Color{}}});
  weapon.meshRenderer = body;
  const bool time_bomb = record.TypeIs == WeaponType::TimeBomb;
  const bool thrown = record.TypeIs == WeaponType::Weapon && record.type == WeaponTypes::Grenade;
  // A thrown weapon's throw is its grenade's own, not a recoil of the whole.
  if (!thrown)
    weapon.FireAnimation =
        AddAnimation(root, time_bomb ? "BombPulse" : "Recoil", time_bomb ? kBombPulseSeconds : kRecoilSeconds);

  weapon.AudioSourceObj = OneShotSoundTemplate();
  weapon.FireSound = Clip(record.FireSound);
  weapon.ReloadSound = Clip(record.ReloadSound);
  weapon.FireRate = record.FireRate;
  weapon.TotalBullets = record.TotalBullets;
  weapon.InfintBullets = record.InfintBullets;
  weapon.InfnitReload = false;
  weapon.IsBomb = record.IsBomb;
  weapon.ColorFlash = record.ColorFlash;

  switch (record.TypeIs) {
    case WeaponType::Weapon:
      if (thrown)
        BuildThrownParts(root, body, weapon, record);
      else
        BuildGunParts(root, weapon, record);
      break;
    case WeaponType::Tazer:
      BuildTazerParts(root, weapon, record);
      break;
    case WeaponType::TimeBomb:
      BuildTimeBombParts(root, weapon, record);
      break;
  }
}

}  // namespace

// Holds a recipe and no object: each run puts a source and its clean-up component on the root it
// is given. The clip isn't chosen here.
engine::Template OneShotSoundTemplate() {
  return {"OneShotSound", [](GameObject& root) {
            root.AddComponent<engine::AudioSource>();
            root.AddComponent<DestroyAfterSound>();
          }};
}

engine::Material SkinMaterial(const SkinRecord& skin) { return {skin.name, skin.texture, skin.color}; }

// The lambda holds its own copy of the record, so the template stays usable after the catalogue it
// came from is gone, and later changes to that catalogue don't reach it.
engine::Template WeaponTemplate(const WeaponRecord& record) {
  return {std::string(kWeaponTemplateName), [record](GameObject& root) { BuildWeapon(root, record); }};
}

// Skins keep the record's order, so one skin index fits both lists. A tazer or a time bomb gets an
// empty list.
Weapons WeaponEntry(const WeaponRecord& record) {
  Weapons entry{record.Name, record.Info, WeaponTemplate(record), {}};
  for (const SkinRecord& skin : record.Skins) entry.Skins.push_back(SkinMaterial(skin));
  return entry;
}

// Keeps the catalogue's order, so an index into this list names the same weapon as in the
// catalogue.
std::vector<Weapons> AllWeaponsOf(const WeaponCatalogue& catalogue) {
  std::vector<Weapons> all;
  for (const WeaponRecord& record : catalogue.weapons) all.push_back(WeaponEntry(record));
  return all;
}

}  // namespace scenes
