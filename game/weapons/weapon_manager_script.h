#pragma once

#include <vector>

#include "game/weapons/weapon_types.h"
#include "platform/engine/widgets.h"

class FlashScript;
class Weapon2DScript;

// How the bullet row sits a load of icons: each icon has a step of the row
// to itself and is centred in it, as wide as a bullet looks at most, and the
// row is as long as the load needs within `full_width`. Shared by the
// screen's builder and the manager, which lays the row out for the load.
struct BulletRowLayout {
  float step = 0;
  float icon_width = 0;
  float row_width = 0;
};
BulletRowLayout BulletRowFor(int load, float full_width);

// The gameplay screen's owner of the weapon on screen: creates the chosen
// weapon in its skin, lays out the controls for its kind, and turns the fire
// button, the mode toggles and shaking into shots.
class WeaponManagerScript : public engine::Component {
 public:
  void Start() override;
  void Update() override;

  // Bound to the gameplay screen's controls.
  void OnPointerDown();
  void OnPointerUp();
  void ChangeValueOnToggle(int value);
  void ShakeToggle();
  void ReloadWeapon();
  void ChangeFlashColorOnSlider(float Value);
  void HomeScene();

  // Called by the weapon after each shot with the bullets left.
  void RemoveBullet(int index);
  // The banner's switch between its gameplay form (false) and its reload-
  // dialogue form (true), asked for by the weapon and by the reload. It goes
  // to the configuration object when there is one; the listeners of
  // onReloadBannerSwitch hear it either way, as the banner itself belongs to
  // the ads layer and may well be absent.
  void SwitchReloadBanner(bool IsReloadPopUpActive);

  engine::Ref<engine::GameObject> ObjcurrentWeapon;
  ShootingMode shootingMode = ShootingMode::SingleShot;
  engine::Ref<FlashScript> flashScript;
  engine::Ref<Weapon2DScript> SelectedWeapon;
  std::vector<Weapons> AllWeapons;
  std::vector<engine::Ref<engine::GameObject>> Bullets;
  engine::Ref<engine::GameObject> BulletsParent;
  engine::Ref<engine::GameObject> ReloadDialogue;
  engine::Ref<engine::Image> TazerFiller;
  bool StartFirring = false;
  float ShakeDetectionThreshold = 2.0f;
  int CurrentWeapon = 0;
  int CurrentSkin = 0;
  bool IsShakeOn = false;
  engine::Ref<engine::GameObject> SingleToggleButton;
  engine::Ref<engine::GameObject> BurstToggleButton;
  engine::Ref<engine::GameObject> AutoToggleButton;
  engine::Ref<engine::GameObject> ShakeToggleButton;
  engine::Ref<engine::GameObject> ColderSilder;
  engine::Ref<engine::GameObject> ReloadToggleButton;
  engine::Ref<engine::GameObject> WeatherToggleButton;
  engine::Ref<engine::GameObject> BulletsBase;
  engine::Ref<engine::GameObject> TazerFillBase;
  engine::Ref<engine::GameObject> MainFireButton;
  engine::Ref<engine::CanvasGroup> MainUICanvesGroup;
  engine::Ref<engine::Text> ReloadBtnText;
  engine::Ref<engine::Text> ReloadLabelText;
  int FlashValue_Red = 255;
  int FlashValue_Blue = 255;
  int FlashValue_Green = 255;
  int FlashValue_ = 1530;

  engine::Event<bool> onReloadBannerSwitch;

 private:
  void ConfigGun();
  void ConfigUI();
  void SetBullets();
  void FitBulletRow(int load);
  void Firing();
  engine::Sequence BrustFire();

  // The row's room as the screen was built with it, for the largest load:
  // each load is laid out within it, whatever the one before left.
  float bullet_row_room_ = -1;
  float bullet_base_margin_ = 0;
};
