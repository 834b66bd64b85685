/*
 * Plays out a weapon's shots and runs the time bomb from setting to explosion. Fire spends a round
 * and tells the manager how many are left; the manager keeps the bullet display and calls back
 * into Reload to refill. The bomb goes round a loop: OnSetTimer locks its buttons, StartBombTimer
 * counts TimerValue down, ExplodeBomb books ResetBombValue, and that unlocks the buttons again.
 * Delays run as sequences, so state such as Bullets may have changed by the time a wait ends.
 */
#include "game/weapons/weapon_2d_script.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "game/scene/flashlight_plugin.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/stored_keys.h"
#include "game/weapons/flash_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/device/haptics.h"
#include "platform/engine/world.h"
#include "game/shell/scene_refs.h"

namespace {

using scene_refs::SetCaption;
using scene_refs::SetShown;

constexpr float kSmokeSeconds = 10.0f;
constexpr float kTorchPulseSeconds = 0.1f;
constexpr float kSingleBulletDialogueDelay = 1.0f;
constexpr float kFirstCountDelay = 1.0f;
// Two of these waits make one count, so a count lasts 0.5 s. A bomb set to 5 explodes about 1 + 5
// x 0.5 = 3.5 s after the start.
constexpr float kHalfCount = 0.25f;
constexpr int kCloseCounts = 3;
constexpr float kRearmDelay = 3.0f;
constexpr int kRearmCount = 5;

void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
  if (button) button->interactable = interactable;
}

// Our transforms keep Euler degrees; the dial's needle is worked out in
// radians on the parts of its rotation quaternion, so we convert both ways.
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// Just the two parts the needle needs; its z comes from the count instead.
struct QuaternionXY {
  float x, y;
};

// The x and y parts of the rotation quaternion of Euler angles (degrees)
// applied z first, then x, then y.
QuaternionXY RotationXY(engine::Vec3 euler_degrees) {
  // Quaternions are built from half angles, so this turns degrees into half the angle in radians:
  // 90 becomes about 0.785.
  const float half = 0.5f / kDegreesPerRadian;
  const float cx = std::cos(euler_degrees.x * half), sx = std::sin(euler_degrees.x * half);
  const float cy = std::cos(euler_degrees.y * half), sy = std::sin(euler_degrees.y * half);
  const float cz = std::cos(euler_degrees.z * half), sz = std::sin(euler_degrees.z * half);
  // For example, (90, 0, 0) leaves only the first product, giving about {0.707, 0}.
  return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz};
}

}  // namespace

void Weapon2DScript::Awake() { weaponManagerScript = GetWorld().FindObjectOfType<WeaponManagerScript>(); }

void Weapon2DScript::Start() {
  engine::World& world = GetWorld();
  IsSmokeParticlesEnabled = false;
  // The manager's Firing reads 0 as "never fired" and lets a shot through at once; stamping the
  // present time makes the first held shot wait out FireRate.
  LastFireTime = world.TimeF();
  // Until this runs the count is 0, and Fire refuses unless InfintBullets is set.
  Bullets = TotalBullets;
  world.SetTimeScale(1.0f);
  if (TypeIs == WeaponType::TimeBomb) IniTimerBombBnts();
}

namespace {

// A setting that was never stored reads as 0 and so counts as off.
bool SwitchedOn(engine::World& world, std::string_view key) { return world.Prefs().GetInt(key, 0) == 1; }

void Pulse(engine::World& world, device::HapticImpact kind) {
  if (!SwitchedOn(world, game_keys::kVibration)) return;
  if (auto* haptics = world.GetServices().Get<device::Haptics>()) haptics->Impact(kind);
}

}  // namespace

void Weapon2DScript::Fire() {
  if (Bullets <= 0 && !InfintBullets) return;
  engine::World& world = GetWorld();
  WeaponManagerScript* manager = weaponManagerScript.Get();

  if (TypeIs == WeaponType::Weapon || TypeIs == WeaponType::Tazer) SetShown(Muzzle, true);
  // A held tazer fires again and again; the swap is made on the first shot and stands until
  // FireOff.
  if (TypeIs == WeaponType::Tazer && PowerOnObject && !PowerOnObject->ActiveSelf()) {
    PowerOnObject->SetActive(true);
    SetShown(PowerOffObject, false);
  }
  if (TypeIs == WeaponType::Weapon && MuzzleAnimation) MuzzleAnimation->Play();
  PlaySound(FireSound);
  // Dropped while an earlier flash runs. A flash takes 0.15 s, so at a FireRate of 0.1 there are
  // fewer flashes than shots.
  if (manager && manager->flashScript) manager->flashScript->TurnFlashOn(ColorFlash);
  if (SwitchedOn(world, game_keys::kFlashLight)) StartSequence(LEDLight());
  Pulse(world, device::HapticImpact::Soft);
  if (FireAnimation) FireAnimation->Play();
  if (TypeIs == WeaponType::Weapon) StartSequence(StartGunSmokeParticles());

  if (!InfintBullets) --Bullets;
  // The count left is also the index of the icon to hide: with six rounds the first shot leaves 5
  // and hides the last icon, and the sixth hides icon 0.
  const int left = Bullets;
  if (left >= 0 && manager) manager->RemoveBullet(left);
  if (left > 0) return;

  // The first match wins: refill at once, then the bomb that rearms by itself, then the
  // single-round weapon whose dialogue comes a second late, then the ordinary dialogue with its
  // banner.
  if (InfnitReload) {
    if (manager) manager->ReloadWeapon();
  } else if (TotalBullets == 1 && IsBomb) {
    StartSequence(ReloadBomb(FireRate));
  } else if (TotalBullets == 1) {
    StartSequence(EnableReloadDialogue(kSingleBulletDialogueDelay));
  } else if (manager) {
    SetShown(manager->ReloadDialogue, true);
    manager->SwitchReloadBanner(true);
  }
}

void Weapon2DScript::FireOff() {
  if (TypeIs != WeaponType::Tazer) return;
  if (PowerOnObject && PowerOnObject->ActiveSelf()) {
    PowerOnObject->SetActive(false);
    SetShown(PowerOffObject, true);
  }
  SetShown(Muzzle, false);
}

// Restores the count only; ReloadWeapon, which calls this, redraws the bullets afterwards.
void Weapon2DScript::Reload() {
  PlaySound(ReloadSound);
  Bullets = TotalBullets;
}

void Weapon2DScript::SetSkins(const engine::Material& mat) {
  if (meshRenderer) meshRenderer->SetMaterials({mat});
}

// The flash takes the new colour at the next shot or beep, as ColorFlash is read then; the spark
// effects are told straight away.
void Weapon2DScript::ChangeGunFlashColor(engine::Color NewColor) {
  ColorFlash = NewColor;
  for (const auto& effect : TazerMuzzleEffectsToChangeColor)
    if (effect) effect->SetStartColor(NewColor);
}

// Every sound gets its own copy of the sound object, so a new one does not cut off the last. A
// missing template or source costs the sound and a log line, not the shot.
void Weapon2DScript::PlaySound(const engine::AudioClip& clip) {
  engine::World& world = GetWorld();
  if (!AudioSourceObj.build) {
    world.Log("No sound object on " + Object().Path() + "; " + clip.name + " is not heard");
    return;
  }
  engine::GameObject& copy = world.Instantiate(AudioSourceObj, nullptr, engine::Vec3{}, engine::Vec3{});
  engine::AudioSource* source = copy.GetComponent<engine::AudioSource>();
  if (!source) source = copy.GetComponentInChildren<engine::AudioSource>(true);
  if (!source) {
    world.Log("The sound object of " + Object().Path() + " has no sound source; " + clip.name + " is not heard");
    return;
  }
  source->clip = clip;
  source->Play();
}

engine::Sequence Weapon2DScript::LEDLight() {
  GetWorld().Log("trying to on Flash light");
  if (GameConfigurationsScript::I && GameConfigurationsScript::I->flashScript)
    GameConfigurationsScript::I->flashScript->TurnOn();
  co_await engine::WaitSeconds{kTorchPulseSeconds};
  // Looked up again because the configuration object may have gone during the wait.
  if (GameConfigurationsScript::I && GameConfigurationsScript::I->flashScript)
    GameConfigurationsScript::I->flashScript->TurnOff();
}

engine::Sequence Weapon2DScript::EnableReloadDialogue(float time) {
  co_await engine::WaitSeconds{time};
  if (weaponManagerScript) SetShown(weaponManagerScript->ReloadDialogue, true);
}

engine::Sequence Weapon2DScript::ReloadBomb(float time) {
  co_await engine::WaitSeconds{time};
  // Until this refill Fire finds no rounds and returns, so FireRate acts as the bomb's pause
  // between shots.
  Bullets = TotalBullets;
}

engine::Sequence Weapon2DScript::StartGunSmokeParticles() {
  if (IsSmokeParticlesEnabled) co_return;
  // Set before the wait, so shots fired meanwhile return above and one puff serves them all.
  IsSmokeParticlesEnabled = true;
  SetShown(SmokeParticles, true);
  co_await engine::WaitRealSeconds{kSmokeSeconds};
  SetShown(SmokeParticles, false);
  IsSmokeParticlesEnabled = false;
}

// ---------------------------------------------------------------- time bomb

void Weapon2DScript::IniTimerBombBnts() {
  // The buttons may outlive this weapon (they are scene data): a click that
  // comes after it is gone does nothing.
  engine::Ref<Weapon2DScript> self(this);
  if (AddTimeValue) AddTimeValue->onClick.AddListener([self] {
    if (self) self->OnAddTimeValue();
  });
  if (SubTimeValue) SubTimeValue->onClick.AddListener([self] {
    if (self) self->OnSubTimeValue();
  });
  if (SetTimer) SetTimer->onClick.AddListener([self] {
    if (self) self->OnSetTimer();
  });
  SetCaption(SetTimerText, "SET");
  if (SetTimerAnim) SetTimerAnim->SetEnabled(true);
  // Writes the same value back to draw the needle and caption for it, "00:05" by default.
  SetTimerTextValue(TimerValue);
}

// Buttons, countdown and rearming all change the count here, which keeps needle and caption in
// step. The range is left to the callers.
void Weapon2DScript::SetTimerTextValue(int Value) {
  TimerValue = Value;
  NeedleRotaterSystem(static_cast<float>(Value));
  SetCaption(TimerText, (Value < 10 ? "00:0" : "00:") + std::to_string(Value));
}

void Weapon2DScript::OnAddTimeValue() {
  if (TimerValue >= MaxTimeValue) return;
  SetTimerTextValue(TimerValue + 1);
  PlaySound(BombBtnValueClick);
}

void Weapon2DScript::OnSubTimeValue() {
  // This limit binds the button alone; the countdown goes on below it to 0.
  if (TimerValue <= MinTimeValue) return;
  SetTimerTextValue(TimerValue - 1);
  PlaySound(BombBtnValueClick);
}

void Weapon2DScript::NeedleRotaterSystem(float Value) {
  if (!HasNeedle || !NeedleObject) return;
  engine::Transform& needle = NeedleObject->Object().transform;
  // The quaternion's parts are taken as angles in radians, as the dial has
  // always done; a needle that only turns in the screen's plane has both at
  // 0 and stands at NeedleRotOffset radians per count.
  const QuaternionXY current = RotationXY(needle.rotation);
  // The angle follows from the count, not from earlier clicks: an offset of 0.1 at count 5 is 0.5
  // radians, about 28.6 degrees.
  needle.rotation = {current.x * kDegreesPerRadian, current.y * kDegreesPerRadian,
                     NeedleRotOffset * Value * kDegreesPerRadian};
}

void Weapon2DScript::OnSetTimer() {
  PlaySound(BombBtnStart);
  // Locked until ResetBombValue, so no click can change the count or start a second countdown
  // while one runs.
  SetInteractable(AddTimeValue, false);
  SetInteractable(SubTimeValue, false);
  SetInteractable(SetTimer, false);
  if (SetTimerAnim) {
    SetTimerAnim->SetEnabled(false);
    // Stopping the animator part-way could leave the button at an in-between size.
    SetTimerAnim->Object().transform.scale = {1, 1, 1};
  }
  SetCaption(SetTimerText, "ACTIVE");
  StartSequence(StartBombTimer());
  if (weaponManagerScript && weaponManagerScript->MainUICanvesGroup)
    weaponManagerScript->MainUICanvesGroup->SetAlpha(0.0f);
}

void Weapon2DScript::Beep() {
  engine::World& world = GetWorld();
  PlaySound(BombTimer);
  if (weaponManagerScript && weaponManagerScript->flashScript)
    weaponManagerScript->flashScript->TurnFlashOn_ForTimer(ColorFlash);
  if (SwitchedOn(world, game_keys::kFlashLight)) StartSequence(LEDLight());
  Pulse(world, device::HapticImpact::Medium);
}

engine::Sequence Weapon2DScript::StartBombTimer() {
  co_await engine::WaitSeconds{kFirstCountDelay};
  // Each pass lowers the count before beeping, so from 5 the dial shows 4, 3, 2, 1, 0. The 4 beeps
  // once and the others, within kCloseCounts, three times.
  while (TimerValue >= 1) {
    SetTimerTextValue(TimerValue - 1);
    Beep();
    if (FireAnimation) FireAnimation->Play();
    co_await engine::WaitSeconds{kHalfCount};
    if (TimerValue <= kCloseCounts) Beep();
    co_await engine::WaitSeconds{kHalfCount};
    if (TimerValue <= kCloseCounts) Beep();
  }
  co_await engine::NextFrame{};
  ExplodeBomb();
}

void Weapon2DScript::ExplodeBomb() {
  engine::World& world = GetWorld();
  PlaySound(BombExplode);
  if (weaponManagerScript && weaponManagerScript->flashScript) {
    FlashScript& flash = *weaponManagerScript->flashScript;
    // Started on the flash component, so the fade belongs to it and not to this weapon.
    flash.StartSequence(flash.ExplodeForTimer_Process());
  }
  SetShown(ExplotionEffect, true);
  // Changes the caption only; TimerValue stays at 0 for ResetBombValue to build on.
  SetCaption(TimerText, "XX:XX");
  Pulse(world, device::HapticImpact::Heavy);
  Invoke("ResetBombValue", kRearmDelay, [this] { ResetBombValue(); });
}

void Weapon2DScript::ResetBombValue() {
  PlaySound(BombBtnStart);
  if (weaponManagerScript && weaponManagerScript->MainUICanvesGroup)
    weaponManagerScript->MainUICanvesGroup->SetAlpha(1.0f);
  SetCaption(SetTimerText, "SET");
  // The countdown ended at 0, so the dial comes back at 5, and the new caption replaces "XX:XX".
  SetTimerTextValue(TimerValue + kRearmCount);
  SetInteractable(AddTimeValue, true);
  SetInteractable(SubTimeValue, true);
  SetInteractable(SetTimer, true);
  if (SetTimerAnim) SetTimerAnim->SetEnabled(true);
}
