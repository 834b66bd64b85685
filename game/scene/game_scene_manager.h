#pragma once

#include <string>

#include "platform/device/image_effects.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

class WeaponManagerScript;

// The panel of switches beside the weapon: vibration, torch, infinite
// reload, the weather overlays behind the effects drawer, focus and info.
// It also settles the screen when gameplay opens.
class GameSceneManager : public engine::Component {
 public:
  void Start() override;

  // Bound to the panel's controls.
  void ReloadButton();
  void VibrationButton();
  void EffetcsButton();
  void RainEffect();
  void HazeEffect();
  void SnowEffect();
  void TorchButton();
  void OnWeaponFocus();
  void InfoButtonClicked();
  void InfoPanelOkClicked();

  engine::Ref<WeaponManagerScript> weaponManagerScript;
  engine::Ref<device::SnowFilter> Snow;
  engine::Ref<device::FogFilter> Fog;
  engine::Ref<device::RainFilter> Rain;
  engine::Ref<engine::Camera> GunCamera;
  engine::Ref<engine::Animation> EffectsAnimation;
  std::string OpenEffectsPanel, CloseEffectsPanel;
  engine::Ref<engine::Animation> FocusAnimation;
  std::string FocusIn, FocusOut;
  engine::Ref<engine::GameObject> InfoButtonDialogue;
  engine::Ref<engine::GameObject> VibrationLine;
  engine::Ref<engine::GameObject> TorchLine;
  engine::Ref<engine::GameObject> ReloadLine;
  engine::Ref<engine::GameObject> RainEffectLine;
  engine::Ref<engine::GameObject> HazeEffectLine;
  engine::Ref<engine::GameObject> SnowEffectLine;
  engine::Ref<engine::Image> FocusImage;
  std::string FocusOn, FocusOff;  // pictures
  engine::Ref<engine::Text> InfoNameText;
  engine::Ref<engine::Text> InfoText;
  bool EffectsPanelOpened = false;
  bool Focus = false;

 private:
  void SetUI();
};
