#pragma once

#include <string>

#include "game/selection/weapon_selection_key_data.h"
#include "mediation/common/ads_types.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

class FlashlightPlugin;
class PermissionScript;

// The app-wide configuration object: first-run defaults and the launch
// counter, the shared objects others reach through it, the no-internet
// panel, the loading screen with its banner, and the banner's forms.
class GameConfigurationsScript : public engine::Component {
 public:
  static engine::Ref<GameConfigurationsScript> I;

  void Awake() override;
  void Start() override;
  void Update() override;

  void InternetPanelOkButton();
  void SetOrientation(bool doLandscape);
  void LoadingToggle(bool Value, BannerType BannerTypeIs);
  void OnReloadBannerValue(bool IsReloadPopUpActive);
  void PrivacyPolicyLinkOnClick();

  engine::Ref<engine::AudioSource> ButtonSound;
  engine::Ref<PermissionScript> permissionScript;
  WeaponSelectionKeyData weaponSelectionKeyData;
  engine::Ref<FlashlightPlugin> flashScript;
  engine::Ref<engine::GameObject> InternetPanel;
  engine::Ref<engine::GameObject> RemoveAdsDialogue;
  engine::Ref<engine::GameObject> LoadingScreen;
  std::string PrivacyPolicyLink;
  float TimeCheckAterTime = 0;
  float LastCheckedTime = 0;
  bool IsNotInSplash = false;
  int InternetPopUpValue = 0;

 private:
  void InternetConnectivity();
  engine::Sequence CloseLoadingScreen(BannerType BannerTypeIs);
};
