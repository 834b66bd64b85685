/*
 * Turns touches on weapon and skin buttons into a stored selection, then into gameplay or a
 * rewarded video. The preference store holds the lasting state; weaponProperties and
 * skinProperties are working copies that the loads refresh from it, and the buttons are redrawn
 * from those copies. A touch that matches a button stores its index at once; an owned item goes on
 * to gameplay, while a locked one waits for a reward callback that writes to the store and loads
 * again. SelectedWeapon must be settled before the skin load, which works on that weapon.
 */
#include "game/selection/weapon_selection_script.h"

#include "game/selection/weapon_button.h"
#include "game/selection/weapon_skin_button.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/game_controller_script.h"
#include "game/shell/main_menu_handler.h"
#include "game/shell/stored_keys.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/world.h"
#include "game/shell/scene_refs.h"

namespace {

// The scene the hand-over reloads: it reopens on the gameplay screen.
constexpr std::string_view kHomeScene = "Home";
constexpr std::string_view kMainScene = "MainScene";

}  // namespace

void WeaponSelectionScript::Awake() { InitializeFirstRun(); }

void WeaponSelectionScript::Start() { SetWeaponData(); }

void WeaponSelectionScript::EnsureWeaponDataLoaded() {
  if (weapon_data_loaded_) return;
  // Seeding must come before the load. SetWeaponData overwrites NumberOfVideosToUnlock with the
  // stored count, so on a fresh store a load run first would turn the scene's counts into 0, and
  // the seeding would then save those zeros.
  InitializeFirstRun();
  SetWeaponData();
}

std::string WeaponSelectionScript::WeaponOwnedKey(int i) const {
  return weaponSelectionKeyData.WeaponKey + std::to_string(i);
}

std::string WeaponSelectionScript::SkinOwnedKey(int i, int j) const {
  return weaponSelectionKeyData.WeaponSkinKey + std::to_string(i) + std::to_string(j);
}

std::string WeaponSelectionScript::VideoCountKey(int i) const {
  return weaponSelectionKeyData.WeaponVideoKey + std::to_string(i);
}

void WeaponSelectionScript::InitializeFirstRun() {
  engine::Preferences& prefs = GetWorld().Prefs();
  const WeaponSelectionKeyData& keys = weaponSelectionKeyData;
  if (prefs.GetInt(keys.InitializeWeaponDataKey, 0) != 0) return;
  // Not bounded by the catalogue: the count is the scene's word.
  for (int i = 0; i < totalUnlockedWeapons; ++i) {
    prefs.SetInt(WeaponOwnedKey(i), 1);
    prefs.SetInt(SkinOwnedKey(i, 0), 1);
  }
  prefs.SetInt(keys.SelectedWeaponKey, 0);
  prefs.SetInt(keys.SelectedWeaponSkinKey, 0);
  for (int i = 0; i < static_cast<int>(weaponProperties.size()); ++i) {
    prefs.SetInt(VideoCountKey(i), weaponProperties[i].NumberOfVideosToUnlock);
    prefs.SetInt(SkinOwnedKey(i, 0), 1);
  }
  // Written last, so a first run cut short before this point leaves the flag at 0 and the next one
  // seeds again from the start.
  prefs.SetInt(keys.InitializeWeaponDataKey, 1);
}

bool WeaponSelectionScript::SelectedWeaponInRange() {
  engine::World& world = GetWorld();
  if (weaponProperties.empty()) {
    world.Log("No weapons on this selection screen; nothing to select");
    return false;
  }
  if (SelectedWeapon < 0 || SelectedWeapon >= static_cast<int32_t>(weaponProperties.size())) {
    world.Log("Selected weapon " + std::to_string(SelectedWeapon) + " is not among the " +
              std::to_string(weaponProperties.size()) + " weapons of this screen; selecting weapon 0");
    SelectedWeapon = 0;
  }
  return true;
}

void WeaponSelectionScript::SetWeaponData() {
  weapon_data_loaded_ = true;
  const engine::Preferences& prefs = GetWorld().Prefs();
  for (int i = 0; i < static_cast<int>(weaponProperties.size()); ++i) {
    WeaponProperties& prop = weaponProperties[i];
    prop.Owned = prefs.GetInt(WeaponOwnedKey(i), 0) == 1;
    prop.NumberOfVideosToUnlock = prefs.GetInt(VideoCountKey(i), 0);
    // Each button is drawn unselected here and the chosen one is drawn again further down, so an
    // earlier choice loses its highlight.
    if (WeaponButton* button = prop.weaponButton.Get()) button->SetUI(prop, false);
  }
  SelectedWeapon = prefs.GetInt(weaponSelectionKeyData.SelectedWeaponKey, 0);
  if (!SelectedWeaponInRange()) {
    skinProperties.clear();
    return;
  }
  WeaponProperties& selected = weaponProperties[SelectedWeapon];
  skinProperties = selected.weaponSkinProperties;
  if (WeaponButton* button = selected.weaponButton.Get()) {
    button->SetUI(selected, true);
    if (const auto* place = button->Object().GetComponent<engine::RectTransform>()) Character_SnapTo(*place);
  }
}

void WeaponSelectionScript::SetWeaponSkinData() {
  engine::World& world = GetWorld();
  if (!SelectedWeaponInRange()) {
    skinProperties.clear();
    return;
  }
  WeaponProperties& weapon = weaponProperties[SelectedWeapon];
  // This is a copy: the Owned flags filled in below stay in skinProperties, and the skin records
  // inside weaponProperties keep the values they had.
  skinProperties = weapon.weaponSkinProperties;
  if (skinProperties.empty()) {
    world.Log("Weapon " + std::to_string(SelectedWeapon) + " has no skins; nothing to select");
    return;
  }
  const engine::Preferences& prefs = world.Prefs();
  for (int j = 0; j < static_cast<int>(skinProperties.size()); ++j) {
    WeaponSkinProperties& skin = skinProperties[j];
    skin.Owned = prefs.GetInt(SkinOwnedKey(SelectedWeapon, j), 0) == 1;
    if (WeaponSkinButton* button = skin.skinButton.Get()) button->SetUI(weapon, skin, false);
  }
  SelectedWeaponSkinIndex = prefs.GetInt(weaponSelectionKeyData.SelectedWeaponSkinKey, 0);
  // The stored index is the one last chosen, for whichever weapon was
  // selected then: this weapon may have fewer skins.
  if (SelectedWeaponSkinIndex < 0 || SelectedWeaponSkinIndex >= static_cast<int32_t>(skinProperties.size())) {
    world.Log("Selected skin " + std::to_string(SelectedWeaponSkinIndex) + " is not among the " +
              std::to_string(skinProperties.size()) + " skins of weapon " + std::to_string(SelectedWeapon) +
              "; selecting skin 0");
    SelectedWeaponSkinIndex = 0;
  }
  const WeaponSkinProperties& chosen = skinProperties[SelectedWeaponSkinIndex];
  if (WeaponSkinButton* button = chosen.skinButton.Get()) button->SetUI(weapon, chosen, true);
}

void WeaponSelectionScript::Character_SnapTo(const engine::RectTransform& target) {
  engine::RectTransform* content = WeaponContentPanel.Get();
  if (!content) return;
  // The target's place inside the content, through any rows between.
  float top = target.rect.y;
  for (engine::GameObject* p = target.Object().Parent(); p && p != &content->Object(); p = p->Parent())
    if (const auto* between = p->GetComponent<engine::RectTransform>()) top += between->rect.y;
  // Up the view by the target's depth, back down by the offset; the list
  // scrolls vertically only.
  content->rect.x = 0;
  // For a button at y 300 in a row at y 200 of the content, top is 500; with an offset of 40 the
  // content moves to y -460, which puts the button at 40 in the view.
  content->rect.y = WeaponAnchorPos_offset - top;
}

void WeaponSelectionScript::ResetButtonState() {
  for (const WeaponProperties& prop : weaponProperties)
    if (WeaponButton* button = prop.weaponButton.Get()) button->SetUI(prop, false);
}

void WeaponSelectionScript::ResetSkinButtonState() {
  // SetUI needs the weapon's record as well as the skin's, so an index outside the catalogue has
  // to stop here before it is used below.
  if (skinProperties.empty() || SelectedWeapon < 0 || SelectedWeapon >= static_cast<int32_t>(weaponProperties.size()))
    return;
  const WeaponProperties& weapon = weaponProperties[SelectedWeapon];
  for (const WeaponSkinProperties& skin : skinProperties)
    if (WeaponSkinButton* button = skin.skinButton.Get()) button->SetUI(weapon, skin, false);
}

void WeaponSelectionScript::AskInterstitial(const std::string& placement) {
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  // No callback is passed, so callers carry on without learning whether an advert was shown.
  if (facade && !facade->LimitedAd) facade->ShowIntersitial(placement, InterstitialType::Mediation, true, true);
}

void WeaponSelectionScript::OnGunButtonClicked(const WeaponButton* btn) {
  engine::World& world = GetWorld();
  ResetButtonState();
  // An absent button is no weapon's: it must not match a weapon that has
  // none.
  for (int i = 0; btn && i < static_cast<int>(weaponProperties.size()); ++i) {
    if (weaponProperties[i].weaponButton.Get() != btn) continue;
    SelectedWeapon = i;
    world.Prefs().SetInt(weaponSelectionKeyData.SelectedWeaponKey, i);
    break;
  }
  if (SelectedWeapon < 0 || SelectedWeapon >= static_cast<int32_t>(weaponProperties.size())) return;
  WeaponProperties& selected = weaponProperties[SelectedWeapon];
  if (WeaponButton* button = selected.weaponButton.Get()) button->SetUI(selected, true);
  // Owned is whatever the last weapon load read. A caller that can run before Start has to call
  // EnsureWeaponDataLoaded first, as the unlock panel does, or a weapon owned in the store could
  // still ask for a video.
  if (!selected.Owned) {
    // The weapon stays stored as selected, watched or not.
    if (CustomAdsScript* facade = CustomAdsScript::Instance.Get())
      facade->ShowRewardedVideo("OnGunUnlock2D", engine::OwnedCallback(*this, [this] { OnGunUnlock2D(); }));
    return;
  }
  if (!selected.DontUseSkin) {
    scene_refs::SetShown(WeaponSkinDialogue, true);
    SetWeaponSkinData();
  }
  // No interstitial before the torch permission has been answered: the
  // gameplay screen opens with its question.
  if (world.Prefs().GetInt(game_keys::kFlashPermission, 0) != 0) AskInterstitial("ResetButton");
  OpenGameplay();
}

void WeaponSelectionScript::OpenGameplay() {
  // The gameplay screen reads the selection through the configuration's
  // key set, which only a hand-over sets: without this, a weapon touched on
  // a screen with its own stems would open as the other screen's.
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get())
    config->weaponSelectionKeyData = weaponSelectionKeyData;
  if (GameControllerScript* controller = GameControllerData.Get()) controller->HomeToGameplay();
}

void WeaponSelectionScript::OnSkinButtonClicked(const WeaponSkinButton* skinButton) {
  engine::World& world = GetWorld();
  engine::Preferences& prefs = world.Prefs();
  // The stored index drops to 0 first and a match below replaces it; a button outside the list
  // leaves 0 there until a hand-over writes the index held in memory.
  prefs.SetInt(weaponSelectionKeyData.SelectedWeaponSkinKey, 0);
  ResetSkinButtonState();
  for (int j = 0; skinButton && j < static_cast<int>(skinProperties.size()); ++j) {
    if (skinProperties[j].skinButton.Get() != skinButton) continue;
    SelectedWeaponSkinIndex = j;
    prefs.SetInt(weaponSelectionKeyData.SelectedWeaponSkinKey, j);
    world.Log("Selected Weapon Skin Key: " + std::to_string(j) + " Save Value: " +
              std::to_string(prefs.GetInt(weaponSelectionKeyData.SelectedWeaponSkinKey, 0)));
    break;
  }
  if (SelectedWeaponSkinIndex < 0 || SelectedWeaponSkinIndex >= static_cast<int32_t>(skinProperties.size()) ||
      SelectedWeapon < 0 || SelectedWeapon >= static_cast<int32_t>(weaponProperties.size()))
    return;
  const WeaponProperties& weapon = weaponProperties[SelectedWeapon];
  const WeaponSkinProperties& skin = skinProperties[SelectedWeaponSkinIndex];
  if (WeaponSkinButton* button = skin.skinButton.Get()) button->SetUI(weapon, skin, true);
  if (skin.Owned) {
    AskInterstitial("SkinButton");
    LoadScene();
    return;
  }
  // The callback carries no index: the reward goes to whatever SelectedWeapon and
  // SelectedWeaponSkinIndex hold when it runs.
  if (CustomAdsScript* facade = CustomAdsScript::Instance.Get())
    facade->ShowRewardedVideo("OnGunSkinUnlock2D", engine::OwnedCallback(*this, [this] { OnGunSkinUnlock2D(); }));
}

void WeaponSelectionScript::CloseSkinPopUp() {
  AskInterstitial("CloseSkinPopUp");
  scene_refs::SetShown(WeaponSkinDialogue, false);
}

void WeaponSelectionScript::LoadScene() {
  engine::World& world = GetWorld();
  engine::Preferences& prefs = world.Prefs();
  world.SetTimeScale(1.0f);
  // These are the values in memory, which a load may have corrected: a stored weapon 9 on a screen
  // of 6 weapons is held as 0, and this is where the store receives that 0.
  prefs.SetInt(weaponSelectionKeyData.SelectedWeaponKey, SelectedWeapon);
  prefs.SetInt(weaponSelectionKeyData.SelectedWeaponSkinKey, SelectedWeaponSkinIndex);
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get())
    config->weaponSelectionKeyData = weaponSelectionKeyData;
  world.Log("Selected Weapon Skin Key: " + std::to_string(SelectedWeaponSkinIndex) + " Save Value: " +
            std::to_string(prefs.GetInt(weaponSelectionKeyData.SelectedWeaponSkinKey, 0)));
  NextSceneToLoad = std::string(kMainScene);
  world.Log("Scene To Load name : " + NextSceneToLoad);
  prefs.SetInt(game_keys::kWeaponNumber, SelectedWeapon);
  // Both gameplay values are stored before LoadScene is called, so they are in place when the home
  // scene opens again.
  prefs.SetInt(game_keys::kIsGameplay, 1);
  world.LoadScene(kHomeScene);
}

// The video was asked for by this screen's button, so this screen's
// selection is the weapon the user touched; the 3D screen's requests keep
// their event text but credit the 3D screen.
void WeaponSelectionScript::OnGunUnlock2D() {
  // With no MainMenuHandler, neither the video count nor ownership changes and gameplay is not
  // opened.
  if (!MainMenuHandler::I) return;
  VideoWeaponReward();
  engine::Preferences& prefs = GetWorld().Prefs();
  // AutoUnlockWeapon::CountDown sets this mark to 1 just before it touches the button for the
  // player; the reward ends that unlock.
  if (prefs.GetInt(game_keys::kAutoGunUnlocking, 0) == 1) prefs.SetInt(game_keys::kAutoGunUnlocking, 0);
  OpenGameplay();
}

void WeaponSelectionScript::OnGunSkinUnlock2D() {
  if (!MainMenuHandler::I) return;
  VideoWeaponSkinReward();
}

void WeaponSelectionScript::VideoWeaponReward() {
  if (SelectedWeapon < 0 || SelectedWeapon >= static_cast<int32_t>(weaponProperties.size())) return;
  engine::Preferences& prefs = GetWorld().Prefs();
  const std::string key = VideoCountKey(SelectedWeapon);
  // With 2 videos owed, the first reward stores 1 and the weapon stays locked; the second stores 0
  // and unlocks it. A count that was never stored reads as 0 and becomes -1, which the test for 0
  // or less also takes as paid off.
  prefs.SetInt(key, prefs.GetInt(key, 0) - 1);
  WeaponProperties& weapon = weaponProperties[SelectedWeapon];
  weapon.NumberOfVideosToUnlock = prefs.GetInt(key, 0);
  if (weapon.NumberOfVideosToUnlock <= 0) {
    // Ownership goes to the store alone here; the weapon load at the end brings it into the record
    // and redraws the buttons.
    prefs.SetInt(WeaponOwnedKey(SelectedWeapon), 1);
    if (!weapon.DontUseSkin) {
      scene_refs::SetShown(WeaponSkinDialogue, true);
      SetWeaponSkinData();
    }
  }
  SetWeaponData();
}

void WeaponSelectionScript::VideoWeaponSkinReward() {
  GetWorld().Prefs().SetInt(SkinOwnedKey(SelectedWeapon, SelectedWeaponSkinIndex), 1);
  // Runs after the unlock is stored, so the skin is read back as owned and its button redrawn. It
  // also takes the skin index from the store, where OnSkinButtonClicked put it, and LoadScene then
  // hands that index over.
  SetWeaponSkinData();
  LoadScene();
}
