#pragma once

#include <optional>
#include <vector>

#include "game/weapons/weapon_types.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

class WeaponManagerScript;

// The component on each weapon: what one shot looks, sounds and feels like,
// the bullets left, the reload, the skin, the tazer's spark colour, and the
// time bomb's own controls and countdown.
class Weapon2DScript : public engine::Component {
 public:
  void Awake() override;
  void Start() override;

  void Fire();
  void FireOff();
  void Reload();
  void SetSkins(const engine::Material& mat);
  void ChangeGunFlashColor(engine::Color NewColor);
  // The time bomb's needle for a count.
  void NeedleRotaterSystem(float Value);

  // Guns and tazers.
  WeaponType TypeIs = WeaponType::Weapon;
  engine::Ref<WeaponManagerScript> weaponManagerScript;
  engine::Ref<engine::Renderer> meshRenderer;
  engine::Template AudioSourceObj;  // the one-shot sound object
  engine::Ref<engine::GameObject> Muzzle;
  engine::Ref<engine::GameObject> SmokeParticles;
  engine::Ref<engine::Animation> MuzzleAnimation;
  engine::Ref<engine::Animation> FireAnimation;
  engine::AudioClip FireSound;
  engine::AudioClip ReloadSound;
  float FireRate = 0.1f;
  float LastFireTime = 0;
  int TotalBullets = 6;
  bool InfintBullets = false;
  bool InfnitReload = false;

 private:
  int Bullets = 0;

 public:
  bool IsBomb = false;
  bool IsSmokeParticlesEnabled = false;
  engine::Color ColorFlash;
  engine::Ref<engine::GameObject> PowerOffObject;
  engine::Ref<engine::GameObject> PowerOnObject;
  std::vector<engine::Ref<engine::ParticleSystem>> TazerMuzzleEffectsToChangeColor;

  // The time bomb.
  int TimerValue = 5;
  int MaxTimeValue = 99;
  int MinTimeValue = 2;
  engine::Ref<engine::Text> TimerText;
  engine::Ref<engine::Button> AddTimeValue;
  engine::Ref<engine::Button> SubTimeValue;
  engine::Ref<engine::Button> SetTimer;
  engine::Ref<engine::Animator> SetTimerAnim;  // optional
  engine::Ref<engine::Text> SetTimerText;
  engine::AudioClip BombBtnValueClick;
  engine::AudioClip BombBtnStart;
  engine::AudioClip BombTimer;
  engine::AudioClip BombExplode;
  engine::Ref<engine::GameObject> ExplotionEffect;
  bool HasNeedle = false;
  engine::Ref<engine::RectTransform> NeedleObject;
  float NeedleRotOffset = 0;

  // Bullets left; for the screen and for tests.
  int BulletsLeft() const { return Bullets; }

 private:
  void PlaySound(const engine::AudioClip& clip);
  engine::Sequence LEDLight();
  engine::Sequence EnableReloadDialogue(float time);
  engine::Sequence ReloadBomb(float time);
  engine::Sequence StartGunSmokeParticles();

  // The time bomb.
  void IniTimerBombBnts();
  void OnAddTimeValue();
  void OnSubTimeValue();
  void OnSetTimer();
  void SetTimerTextValue(int Value);
  engine::Sequence StartBombTimer();
  void Beep();
  void ExplodeBomb();
  void ResetBombValue();
};
