/*
 * Creates the stored weapon, fits the controls to its kind and turns presses and shakes into Fire
 * calls. Start's order matters: ConfigGun sets SelectedWeapon, and ConfigUI reads the kind from
 * it. A press fires a single shot or a burst directly, while held fire and shaking are polled by
 * Update through Firing. The weapon answers with RemoveBullet, and once empty may ask for a reload
 * or the dialogue. SelectedWeapon stays null when no weapon could be made, so it is tested before
 * use.
 */
#include "game/weapons/weapon_manager_script.h"

#include <algorithm>
#include <string>

#include "game/shell/game_configurations_script.h"
#include "game/shell/stored_keys.h"
#include "game/weapons/flash_script.h"
#include "game/weapons/weapon_2d_script.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/world.h"
#include "game/shell/scene_refs.h"

namespace {

using scene_refs::SetCaption;
using scene_refs::SetShown;

constexpr int kBurstShots = 5;
// Past these a few bullets would look spread out or swollen.
constexpr float kWidestBulletStep = 56;
constexpr float kWidestBullet = 34;
constexpr const char* kHomeSceneName = "Home";

}  // namespace

// In a width of 560, 6 rounds get the widest step of 56, icons of 34 and a row of 336; 30 rounds
// get steps of about 18.7, icons of about 13.1 and the full 560.
BulletRowLayout BulletRowFor(int load, float full_width) {
  // An all-zero layout for an empty load, which also keeps the division below from meeting a zero.
  if (load <= 0 || full_width <= 0) return {};
  BulletRowLayout layout;
  layout.step = std::min(kWidestBulletStep, full_width / static_cast<float>(load));
  layout.icon_width = std::min(kWidestBullet, layout.step * 0.7f);
  layout.row_width = layout.step * static_cast<float>(load);
  return layout;
}

void WeaponManagerScript::Start() {
  // Has to come before ConfigUI, which turns shaking off again for tazers and bombs.
  IsShakeOn = true;
  // Without the configuration object (a bare gameplay screen) the selection
  // still lives under the keys the selection screen uses by default.
  WeaponSelectionKeyData keys;
  if (GameConfigurationsScript::I) keys = GameConfigurationsScript::I->weaponSelectionKeyData;
  engine::Preferences& prefs = GetWorld().Prefs();
  CurrentWeapon = prefs.GetInt(keys.SelectedWeaponKey, 0);
  CurrentSkin = prefs.GetInt(keys.SelectedWeaponSkinKey, 0);
  ConfigGun();
  ConfigUI();
}

void WeaponManagerScript::Update() { Firing(); }

void WeaponManagerScript::ConfigGun() {
  engine::World& world = GetWorld();
  if (AllWeapons.empty()) {
    world.Log("No weapons on the gameplay screen; nothing to show");
    return;
  }
  // A data folder from an older catalogue (or a damaged one) may hold an
  // index we no longer have; showing the first weapon beats crashing.
  if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(AllWeapons.size())) {
    world.Log("Stored weapon " + std::to_string(CurrentWeapon) + " is not among the " +
              std::to_string(AllWeapons.size()) + " weapons; showing weapon 0");
    // Corrected for this screen only; the stored choice is not rewritten.
    CurrentWeapon = 0;
  }
  const Weapons& entry = AllWeapons[CurrentWeapon];
  engine::GameObject& copy = world.Instantiate(entry.weapon2DScript);
  ObjcurrentWeapon = copy;
  Weapon2DScript* weapon = copy.GetComponent<Weapon2DScript>();
  // The behaviour may sit on the copy itself or on one of its children.
  if (!weapon) weapon = copy.GetComponentInChildren<Weapon2DScript>(true);
  // Assigned before the test, so a template without the behaviour leaves it null and firing does
  // nothing.
  SelectedWeapon = weapon;
  if (!weapon) {
    world.Log("Weapon " + std::to_string(CurrentWeapon) + " has no weapon behaviour; nothing to fire");
    return;
  }

  // Tazers and bombs skip this and keep the look of their template.
  if (weapon->TypeIs == WeaponType::Weapon) {
    if (entry.Skins.empty()) {
      world.Log("Weapon " + std::to_string(CurrentWeapon) + " has no skins; keeping its own look");
    } else {
      if (CurrentSkin < 0 || CurrentSkin >= static_cast<int>(entry.Skins.size())) {
        world.Log("Stored skin " + std::to_string(CurrentSkin) + " is not among the " +
                  std::to_string(entry.Skins.size()) + " skins of weapon " + std::to_string(CurrentWeapon) +
                  "; showing skin 0");
        CurrentSkin = 0;
      }
      weapon->SetSkins(entry.Skins[CurrentSkin]);
    }
  }
  if (weapon->IsBomb) SetShown(BulletsParent, false);
  if (weapon->TypeIs == WeaponType::Weapon && !weapon->InfintBullets &&
      weapon->TotalBullets > static_cast<int>(Bullets.size()))
    world.Log("Weapon " + std::to_string(CurrentWeapon) + " loads " + std::to_string(weapon->TotalBullets) +
              " bullets but the bullet row has " + std::to_string(Bullets.size()) + " icons");
  SetBullets();
}

void WeaponManagerScript::ConfigUI() {
  // Everything is hidden first and each kind then shows its own controls, so with no weapon the
  // screen stays bare.
  for (const auto* control : {&SingleToggleButton, &BurstToggleButton, &AutoToggleButton, &ShakeToggleButton,
                              &ColderSilder, &ReloadToggleButton, &WeatherToggleButton, &BulletsBase,
                              &TazerFillBase, &MainFireButton})
    SetShown(*control, false);
  Weapon2DScript* weapon = SelectedWeapon.Get();
  if (!weapon) return;

  switch (weapon->TypeIs) {
    case WeaponType::Weapon:
      for (const auto* control : {&SingleToggleButton, &BurstToggleButton, &AutoToggleButton, &ShakeToggleButton,
                                  &ReloadToggleButton, &WeatherToggleButton, &BulletsBase, &MainFireButton})
        SetShown(*control, true);
      break;
    case WeaponType::Tazer:
      SetShown(ColderSilder, true);
      SetShown(TazerFillBase, true);
      SetShown(MainFireButton, true);
      IsShakeOn = false;
      StartFirring = false;
      // OnPointerUp calls FireOff in Auto mode alone, so a tazer needs this mode for its spark to
      // stop on release.
      shootingMode = ShootingMode::Auto;
      SetCaption(ReloadBtnText, "Recharge");
      SetCaption(ReloadLabelText, " Please Recharge Your Tazer");
      break;
    // None of the shared controls come back for the time bomb, which is worked by its own buttons.
    case WeaponType::TimeBomb:
      IsShakeOn = false;
      break;
  }
}

void WeaponManagerScript::Firing() {
  Weapon2DScript* weapon = SelectedWeapon.Get();
  if (!weapon) return;
  engine::World& world = GetWorld();
  const float now = world.TimeF();
  // Read afresh for each test: a shot of the held trigger this frame leaves
  // nothing for the shake to add.
  auto elapsed = [&] { return weapon->LastFireTime != 0 ? now - weapon->LastFireTime : weapon->FireRate; };

  if (shootingMode == ShootingMode::Auto && StartFirring) {
    // Too early for a held shot is too early for a shaken one as well, since both share FireRate
    // and LastFireTime, so leaving here loses nothing.
    if (elapsed() < weapon->FireRate) return;
    weapon->Fire();
    // Stamped here and not in Fire, so single presses and bursts do not push back the next held or
    // shaken shot.
    weapon->LastFireTime = now;
  }
  if (IsShakeOn) {
    if (elapsed() < weapon->FireRate) return;
    // The squared length is compared, so a threshold of 2 is passed at a length of about 1.41.
    if (world.Acceleration().SqrMagnitude() >= ShakeDetectionThreshold) {
      weapon->Fire();
      weapon->LastFireTime = now;
    }
  }
}

void WeaponManagerScript::OnPointerDown() {
  switch (shootingMode) {
    case ShootingMode::SingleShot:
      if (SelectedWeapon) SelectedWeapon->Fire();
      break;
    case ShootingMode::BrustShot:
      // A second press restarts the burst instead of running two at once. It stops every sequence
      // of this component, so any other one added here would end too.
      StopAllSequences();
      StartSequence(BrustFire());
      break;
    case ShootingMode::Auto:
      // No shot yet: Firing makes it on an update once FireRate has passed, and repeats until
      // release.
      StartFirring = true;
      break;
    // Shaking is handled in Firing and depends on IsShakeOn, not on this mode.
    case ShootingMode::ShakeToFire:
      break;
  }
}

void WeaponManagerScript::OnPointerUp() {
  if (shootingMode != ShootingMode::Auto) return;
  StartFirring = false;
  if (SelectedWeapon) SelectedWeapon->FireOff();
}

engine::Sequence WeaponManagerScript::BrustFire() {
  for (int shot = 0; shot < kBurstShots; ++shot) {
    // Fetched anew for each shot, as the weapon may have gone during the wait.
    Weapon2DScript* weapon = SelectedWeapon.Get();
    if (!weapon) co_return;
    weapon->Fire();
    // Five shots at a FireRate of 0.1 come at about 0, 0.1, 0.2, 0.3 and 0.4 s. If the rounds run
    // out, Fire itself turns the remaining calls away.
    co_await engine::WaitRealSeconds{weapon->FireRate};
  }
}

// Shows a full load, whatever the weapon's present count; used at the start and after a reload.
void WeaponManagerScript::SetBullets() {
  Weapon2DScript* weapon = SelectedWeapon.Get();
  if (!weapon || weapon->InfintBullets) return;
  switch (weapon->TypeIs) {
    case WeaponType::Weapon: {
      // A load longer than the row shows what the row has (ConfigGun said so
      // in the log).
      const int shown = std::min(weapon->TotalBullets, static_cast<int>(Bullets.size()));
      FitBulletRow(shown);
      for (int i = 0; i < shown; ++i) SetShown(Bullets[i], true);
      break;
    }
    case WeaponType::Tazer:
      if (TazerFiller) TazerFiller->SetFillAmount(1.0f);
      break;
    case WeaponType::TimeBomb:
      break;
  }
}

// The row and its backing shrink to the load, so a six-round gun shows six
// slots, not six of thirty; the icons past the load stay where they are,
// hidden.
void WeaponManagerScript::FitBulletRow(int load) {
  auto* row = BulletsParent ? BulletsParent->GetComponent<engine::RectTransform>() : nullptr;
  auto* base = BulletsBase ? BulletsBase->GetComponent<engine::RectTransform>() : nullptr;
  if (!row || load <= 0) return;
  // Negative means not measured yet. This must happen once, before the widths are overwritten
  // below, or each layout would start from the last shrunken row.
  if (bullet_row_room_ < 0) {
    bullet_row_room_ = row->rect.width;
    bullet_base_margin_ = base ? base->rect.width - row->rect.width : 0;
  }
  const BulletRowLayout layout = BulletRowFor(load, bullet_row_room_);
  row->rect.width = layout.row_width;
  // The backing keeps its original margin: built at 580 around a row of 560, it becomes 356 around
  // a row of 336.
  if (base) base->rect.width = layout.row_width + bullet_base_margin_;
  for (int i = 0; i < load; ++i) {
    // The index is in range because SetBullets caps the load at the number of icons.
    auto* icon = Bullets[i] ? Bullets[i]->GetComponent<engine::RectTransform>() : nullptr;
    if (!icon) continue;
    // Half the spare width goes on each side: with a step of 56 and an icon of 34, icons start at
    // 11, 67, 123 and so on.
    icon->rect.x = static_cast<float>(i) * layout.step + (layout.step - layout.icon_width) / 2;
    icon->rect.width = layout.icon_width;
  }
}

void WeaponManagerScript::RemoveBullet(int index) {
  Weapon2DScript* weapon = SelectedWeapon.Get();
  if (!weapon || weapon->InfintBullets) return;
  switch (weapon->TypeIs) {
    case WeaponType::Weapon:
      // A load longer than the row spends its extra rounds unseen: with 40 rounds and 30 icons,
      // the first ten shots leave 39 to 30 and hide nothing.
      if (index >= 0 && index < static_cast<int>(Bullets.size())) SetShown(Bullets[index], false);
      break;
    case WeaponType::Tazer:
      // The bar shows the share left, so 3 of 4 charges fill it to 0.75; a zero load reads as
      // empty instead of dividing by 0.
      if (TazerFiller)
        TazerFiller->SetFillAmount(weapon->TotalBullets > 0
                                       ? static_cast<float>(index) / static_cast<float>(weapon->TotalBullets)
                                       : 0.0f);
      break;
    case WeaponType::TimeBomb:
      break;
  }
}

void WeaponManagerScript::ReloadWeapon() {
  Weapon2DScript* weapon = SelectedWeapon.Get();
  if (!weapon || weapon->TypeIs == WeaponType::TimeBomb) return;
  weapon->Reload();
  SetBullets();
  // Must be asked before the dialogue is hidden below. A reload made with the dialogue closed, as
  // InfnitReload does, shows no ad.
  if (CustomAdsScript::Instance && ReloadDialogue && ReloadDialogue->ActiveInTree())
    CustomAdsScript::Instance->ShowIntersitial("ReloadWeaponPopUpBtn", InterstitialType::Mediation, true, true);
  SetShown(ReloadDialogue, false);
  SwitchReloadBanner(false);
}

void WeaponManagerScript::SwitchReloadBanner(bool IsReloadPopUpActive) {
  if (GameConfigurationsScript::I) GameConfigurationsScript::I->OnReloadBannerValue(IsReloadPopUpActive);
  onReloadBannerSwitch.Invoke(IsReloadPopUpActive);
}

void WeaponManagerScript::ChangeValueOnToggle(int value) {
  // Expects one of the enum's numbers, 0 to 3; with another value a press matches no case and does
  // nothing.
  shootingMode = static_cast<ShootingMode>(value);
  // A bomb ignores the toggle, so one press is one shot.
  if (SelectedWeapon && SelectedWeapon->IsBomb) shootingMode = ShootingMode::SingleShot;
  if (CustomAdsScript::Instance && !CustomAdsScript::Instance->LimitedAd)
    CustomAdsScript::Instance->ShowIntersitial("ChangeValueOnToggle", InterstitialType::Mediation, true, true);
}

void WeaponManagerScript::ShakeToggle() { IsShakeOn = !IsShakeOn; }

void WeaponManagerScript::ChangeFlashColorOnSlider(float Value) {
  // The slider never leaves 0..1530; a value no int can hold (NaN, a huge
  // number from a bad binding) is treated like any other outside the table.
  const bool representable = Value > -2147483648.0f && Value < 2147483648.0f;
  // Converting a float outside int's range is undefined in C++, so such a value leaves the last
  // one in place.
  if (representable) FlashValue_ = static_cast<int>(Value);
  const int v = FlashValue_;
  auto set_channels = [this](int red, int green, int blue) {
    FlashValue_Red = red;
    FlashValue_Green = green;
    FlashValue_Blue = blue;
  };
  // A value outside the table keeps the earlier channels, which are still sent to the weapon
  // below.
  if (representable && v >= 0 && v <= 1530) {
    // Brings 0..1530 down to 0..255. At 600 this is 100, giving (0, 155, 255), drawn as cyan; at
    // 1400 it is 233, giving (255, -22, 0), drawn as red.
    const int sixth = v / 6;
    // Tested from the top down, so each branch needs only its lower bound.
    if (v >= 1276)
      set_channels(255, sixth - 255, 0);
    else if (v >= 1021)
      set_channels(255 - sixth, 255, 0);
    else if (v >= 766)
      set_channels(0, 255, sixth - 255);
    else if (v >= 511)
      set_channels(0, 255 - sixth, 255);
    else if (v >= 256)
      set_channels(sixth - 255, 0, 255);
    else
      set_channels(255, 0, 255 - sixth);
  }
  // Raw channel values on purpose: drawing clamps them, so the slider picks
  // one of six flat colours.
  if (SelectedWeapon)
    SelectedWeapon->ChangeGunFlashColor({static_cast<float>(FlashValue_Red), static_cast<float>(FlashValue_Green),
                                         static_cast<float>(FlashValue_Blue), 1.0f});
}

void WeaponManagerScript::HomeScene() {
  if (CustomAdsScript::Instance)
    CustomAdsScript::Instance->ShowIntersitial("HomeButton", InterstitialType::Mediation, true, true);
  engine::Preferences& prefs = GetWorld().Prefs();
  // Visits home are counted only until all weapons are unlocked.
  if (prefs.GetInt(game_keys::kAllWeaponUnlocked, 0) == 0)
    prefs.SetInt(game_keys::kHomeCount, prefs.GetInt(game_keys::kHomeCount, 0) + 1);
  // Comes last, so the count is written before the scene changes.
  GetWorld().LoadScene(kHomeSceneName);
}
