#include "game/screens/weapon_templates.h"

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

engine::AudioClip Clip(const std::string& name) { return engine::AudioClip{name}; }

// As the bomb writes its count: two digits, unchanged.
std::string CountText(int count) { return (count < 10 ? "00:0" : "00:") + std::to_string(count); }

engine::Animation& AddAnimation(GameObject& object, std::string clip, float seconds) {
  auto& animation = object.AddComponent<engine::Animation>();
  animation.clips = {std::move(clip)};
  animation.lengths = {seconds};
  return animation;
}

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

void BuildTazerParts(GameObject& root, Weapon2DScript& weapon, const WeaponRecord& record) {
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
  for (int i = 0; i < kTazerSparks; ++i) {
    auto& particles =
        Widget(spark, "Spark" + std::to_string(i), {0, 0, 160, 200}).AddComponent<engine::ParticleSystem>();
    particles.SetStartColor(record.ColorFlash);
    weapon.TazerMuzzleEffectsToChangeColor.emplace_back(particles);
  }
  spark.SetActive(false);
  weapon.Muzzle = spark;
}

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
  auto& timer = AddLabel(display, "Timer", {0, 0, 400, 150}, CountText(bomb.TimerValue), 96);
  timer.color = {1, 0.15f, 0.1f, 1};
  weapon.TimerText = timer;

  if (bomb.HasNeedle) {
    GameObject& dial = Widget(root, "Dial", {270, 250, 300, 300});
    AddPicture(dial, "bomb_dial");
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

engine::Template OneShotSoundTemplate() {
  return {"OneShotSound", [](GameObject& root) {
            root.AddComponent<engine::AudioSource>();
            root.AddComponent<DestroyAfterSound>();
          }};
}

engine::Material SkinMaterial(const SkinRecord& skin) { return {skin.name, skin.texture, skin.color}; }

engine::Template WeaponTemplate(const WeaponRecord& record) {
  return {std::string(kWeaponTemplateName), [record](GameObject& root) { BuildWeapon(root, record); }};
}

Weapons WeaponEntry(const WeaponRecord& record) {
  Weapons entry{record.Name, record.Info, WeaponTemplate(record), {}};
  for (const SkinRecord& skin : record.Skins) entry.Skins.push_back(SkinMaterial(skin));
  return entry;
}

std::vector<Weapons> AllWeaponsOf(const WeaponCatalogue& catalogue) {
  std::vector<Weapons> all;
  for (const WeaponRecord& record : catalogue.weapons) all.push_back(WeaponEntry(record));
  return all;
}

}  // namespace scenes
