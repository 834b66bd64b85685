/*
 * Runs the gameplay screen's buttons. The on/off settings live in the world's preferences as
 * integers, and a handler flips its stored value, redraws the line over the icon and, for the
 * weather and the reload, passes the new state to the scene object or weapon. Most handlers then
 * ask for an interstitial. Start writes the settings that last one visit before SetUI draws the
 * icons from the store, so that order has to stay.
 */
#include "game/scene/game_scene_manager.h"

#include <string>

#include "game/scene/permission_script.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/stored_keys.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/world.h"

namespace {

constexpr std::string_view kVibrationKey = game_keys::kVibration;
constexpr std::string_view kFlashLightKey = game_keys::kFlashLight;
constexpr std::string_view kInfiniteReloadKey = game_keys::kInfiniteReload;
constexpr std::string_view kRainEffectKey = game_keys::kRainEffect;
constexpr std::string_view kHazeEffectKey = game_keys::kHazeEffect;
constexpr std::string_view kSnowEffectKey = game_keys::kSnowEffect;
constexpr std::string_view kFlashPermissionKey = game_keys::kFlashPermission;

// Switches are on only at exactly 1, so anything else (a missing key, a
// stray 2) turns on at the next press.
int Toggle(engine::Preferences& prefs, std::string_view key) {
  // The new value is returned so that the caller's icon and effect follow exactly what was stored.
  int value = prefs.GetInt(key) == 1 ? 0 : 1;
  prefs.SetInt(key, value);
  return value;
}

// The line across a switch's icon marks the feature as off.
void ShowLine(const engine::Ref<engine::GameObject>& line, int value) {
  // Uses the same test as Toggle: a stray 2 shows as off, and the next press stores 1 and hides
  // the line.
  if (line) line->SetActive(value != 1);
}

// With only_unlimited true, the request is dropped while LimitedAd is set; with false, LimitedAd
// is ignored. The instance is tested first, so LimitedAd is never read without one.
void AskForInterstitial(const char* placement, bool only_unlimited) {
  if (CustomAdsScript::Instance && (!only_unlimited || !CustomAdsScript::Instance->LimitedAd))
    CustomAdsScript::Instance->ShowIntersitial(placement, InterstitialType::Mediation, true, true);
}

void PlayClip(const engine::Ref<engine::Animation>& animation, const std::string& clip) {
  if (animation) animation->Play(clip);
}

}  // namespace

void GameSceneManager::Start() {
  engine::World& world = GetWorld();
  world.Log("Scene After in Gameplay: " + std::to_string(world.LoadedSceneCount()));
  world.Log("Main Scene Has Loaded");
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get()) {
    config->IsNotInSplash = true;
    config->LoadingToggle(false, BannerType::SimpleBanner);
  }
  // Vibration, infinite reload and the weather last one visit; the torch
  // setting is the user's and is left alone.
  engine::Preferences& prefs = world.Prefs();
  prefs.SetInt(kVibrationKey, 1);
  prefs.SetInt(kInfiniteReloadKey, 0);
  prefs.SetInt(kRainEffectKey, 0);
  prefs.SetInt(kHazeEffectKey, 0);
  prefs.SetInt(kSnowEffectKey, 0);
  // Has to follow the writes above, because SetUI reads the values back from the preferences.
  SetUI();
}

// The setting and its line change even without a weapon manager. Only the selected weapon gets the
// new flag, and it gets it before ReloadWeapon runs.
void GameSceneManager::ReloadButton() {
  int value = Toggle(GetWorld().Prefs(), kInfiniteReloadKey);
  ShowLine(ReloadLine, value);
  if (!weaponManagerScript) return;
  if (Weapon2DScript* weapon = weaponManagerScript->SelectedWeapon.Get()) weapon->InfnitReload = value == 1;
  // Either way the weapon comes back full, and an open reload dialogue
  // closes: switching is also a way out of an empty gun.
  weaponManagerScript->ReloadWeapon();
}

void GameSceneManager::VibrationButton() {
  ShowLine(VibrationLine, Toggle(GetWorld().Prefs(), kVibrationKey));
  AskForInterstitial("VibrationButton", true);
}

void GameSceneManager::EffetcsButton() {
  // The flag still holds the state being left: false plays the opening clip, then becomes true.
  // SetUI pairs flag and clip the other way round, since there the flag is the state to show.
  PlayClip(EffectsAnimation, EffectsPanelOpened ? CloseEffectsPanel : OpenEffectsPanel);
  EffectsPanelOpened = !EffectsPanelOpened;
  AskForInterstitial("EffectsButton", true);
}

void GameSceneManager::RainEffect() {
  int value = Toggle(GetWorld().Prefs(), kRainEffectKey);
  ShowLine(RainEffectLine, value);
  // From a stored 0, the press gives 1: the line goes and the rain is enabled. The next press
  // gives 0 and reverses both.
  if (Rain) Rain->SetEnabled(value == 1);
  AskForInterstitial("RainEffect", true);
}

void GameSceneManager::HazeEffect() {
  int value = Toggle(GetWorld().Prefs(), kHazeEffectKey);
  ShowLine(HazeEffectLine, value);
  if (Fog) Fog->SetEnabled(value == 1);
  AskForInterstitial("HazelEffect", true);
}

void GameSceneManager::SnowEffect() {
  int value = Toggle(GetWorld().Prefs(), kSnowEffectKey);
  ShowLine(SnowEffectLine, value);
  if (Snow) Snow->SetEnabled(value == 1);
  AskForInterstitial("SnowEffect", true);
}

void GameSceneManager::TorchButton() {
  engine::Preferences& prefs = GetWorld().Prefs();
  if (prefs.GetInt(kFlashPermissionKey) != 1) {
    // The torch needs the camera: ask first, switch nothing.
    if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get())
      if (config->permissionScript && config->permissionScript->PermissionPanelFlash)
        config->permissionScript->PermissionPanelFlash->SetActive(true);
    // Leaves before the toggle, so the stored setting, the line and the adverts are untouched
    // until permission is exactly 1.
    return;
  }
  ShowLine(TorchLine, Toggle(prefs, kFlashLightKey));
  AskForInterstitial("TorchButton", true);
}

void GameSceneManager::OnWeaponFocus() {
  // Flipped first, so the sprite and clip below go with the new state: false becomes true, giving
  // the FocusOff sprite and the FocusIn clip.
  Focus = !Focus;
  if (FocusImage) FocusImage->SetSprite(Focus ? FocusOff : FocusOn);
  PlayClip(FocusAnimation, Focus ? FocusIn : FocusOut);
  AskForInterstitial("WeaponFocus", true);
}

void GameSceneManager::InfoButtonClicked() {
  if (weaponManagerScript) {
    const auto& weapons = weaponManagerScript->AllWeapons;
    int index = weaponManagerScript->CurrentWeapon;
    // An index outside the list, such as -1 or any index into an empty list, leaves the previous
    // texts in place; the dialogue still opens.
    if (index >= 0 && static_cast<size_t>(index) < weapons.size()) {
      if (InfoNameText) InfoNameText->SetText(weapons[index].Name);
      if (InfoText) InfoText->SetText(weapons[index].Info);
    }
  }
  AskForInterstitial("InfoButton", true);
  if (InfoButtonDialogue) InfoButtonDialogue->SetActive(true);
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get()) config->OnReloadBannerValue(true);
}

void GameSceneManager::InfoPanelOkClicked() {
  if (InfoButtonDialogue) InfoButtonDialogue->SetActive(false);
  // Passes false, so closing the panel asks for an advert even under LimitedAd, unlike opening it.
  AskForInterstitial("InfoPanelOkButton", false);
  // Undoes the true that InfoButtonClicked passed, so the two calls must stay paired.
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get()) config->OnReloadBannerValue(false);
}

void GameSceneManager::SetUI() {
  const engine::Preferences& prefs = GetWorld().Prefs();
  ShowLine(VibrationLine, prefs.GetInt(kVibrationKey));
  ShowLine(TorchLine, prefs.GetInt(kFlashLightKey));
  ShowLine(ReloadLine, prefs.GetInt(kInfiniteReloadKey));
  ShowLine(RainEffectLine, prefs.GetInt(kRainEffectKey));
  ShowLine(HazeEffectLine, prefs.GetInt(kHazeEffectKey));
  ShowLine(SnowEffectLine, prefs.GetInt(kSnowEffectKey));
  if (FocusImage) FocusImage->SetSprite(Focus ? FocusOff : FocusOn);
  PlayClip(EffectsAnimation, EffectsPanelOpened ? OpenEffectsPanel : CloseEffectsPanel);
  // The weather filters keep what the scene gave them: off, like the values
  // just reset.
}
