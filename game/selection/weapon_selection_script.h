#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/selection/weapon_records.h"
#include "game/selection/weapon_selection_key_data.h"
#include "platform/engine/widgets.h"

class GameControllerScript;
class WeaponManagerScript;

// A weapon selection screen's catalogue and the state it keeps in the
// preference store: which weapons and skins the user owns, how many
// rewarded videos each locked weapon still needs, and which weapon and skin
// are selected, each under a key made of one of the screen's stems
// (weaponSelectionKeyData) and the decimal indexes, with no separator:
// "Weapon3", "WeaponSkin30" (skin 0 of weapon 3), "WeaponVideo3". Two
// screens with the same stems share that state.
//
// When it runs:
// - made (Awake): the first-run initialisation, once per key set: the
//   first totalUnlockedWeapons weapons owned, skin 0 of every weapon
//   owned, every video count from the scene, weapon 0 skin 0 selected;
// - first shown (Start): the weapon load, SetWeaponData;
// - the skin dialogue, the rewards and the home-scene controller: the skin
//   load, SetWeaponSkinData.
// Touching an owned weapon opens the skin dialogue (unless the weapon has no
// skin choice) and the gameplay screen; a locked one asks for the rewarded
// video "OnGunUnlock2D", whose reward counts one video off. Touching an
// owned skin hands the weapon and skin over to gameplay by reloading "Home";
// a locked one asks for "OnGunSkinUnlock2D", whose reward unlocks it and
// hands over. A reward is credited to the screen that asked for it.
// The loads only read the store. A stored selection outside its list (a
// catalogue that changed between versions, weapons with unequal numbers of
// skins) is taken as 0 for this visit, with a log line, and left in the
// store as it is.
class WeaponSelectionScript : public engine::Component {
 public:
  void Awake() override;
  void Start() override;

  // ---- scene data: the screen
  // Set to "MainScene" by the hand-over, and logged; nothing loads it.
  std::string NextSceneToLoad;
  engine::Ref<engine::GameObject> WeaponSkinDialogue;
  engine::Ref<GameControllerScript> GameControllerData;
  // The gameplay screen's manager and the skin dialogue's row of buttons;
  // no operation of the screen uses them.
  engine::Ref<WeaponManagerScript> weaponManagerScript;
  engine::Ref<engine::GameObject> SkinsPanel;

  // ---- scene data: the catalogue
  WeaponSelectionKeyData weaponSelectionKeyData;
  std::vector<WeaponProperties> weaponProperties;
  // Weapons owned from the first run, counted from index 0.
  int32_t totalUnlockedWeapons = 0;

  // ---- scene data: the buttons' looks, picture names
  std::string Lock, Lock_Cut;
  std::string UnSelected, UnSelected_Cut;
  std::string Selected, Selected_Cut;
  std::string SkinLock, SkinUnSelected, SkinSelected;

  // ---- scene data: the scrolling list
  engine::Ref<engine::RectTransform> WeaponContentPanel;
  engine::Ref<engine::ScrollView> WeaponScrollRect;
  // Reference pixels the button sits below the top of the view once the
  // list has snapped to it.
  float WeaponAnchorPos_offset = 0;

  // ---- the selection
  int32_t SelectedWeapon = 0;
  int32_t SelectedWeaponSkinIndex = 0;

  // ---- the controls (scene bindings)
  // A weapon button touched (or touched for the user by the unlock panel).
  // A button that is not among the catalogue's selects nothing.
  void OnGunButtonClicked(const WeaponButton* btn);
  void OnSkinButtonClicked(const WeaponSkinButton* skinButton);
  void CloseSkinPopUp();
  // Every skin button of the current list redrawn unselected.
  void ResetSkinButtonState();

  // ---- the rewards: one video counted off the selected weapon, which is
  // owned once none is owed; the selected skin unlocked and handed over.
  void VideoWeaponReward();
  void VideoWeaponSkinReward();

  // The first-run initialisation and the weapon load, if this screen has
  // not had them yet: a screen that was never shown has neither, and the
  // unlock panel reads its catalogue.
  void EnsureWeaponDataLoaded();

  // The skin load: the skins of weapon SelectedWeapon as it is in memory (a
  // caller may just have set it), their ownership from the store, and the
  // stored skin index selected, each skin button redrawn.
  void SetWeaponSkinData();

  // Scrolls the list, vertically only, so that `target` (a button of the
  // list's content) stands WeaponAnchorPos_offset below the view's top.
  void Character_SnapTo(const engine::RectTransform& target);

  // The skin list the screen works on: the selected weapon's skins.
  const std::vector<WeaponSkinProperties>& SkinProperties() const { return skinProperties; }

  // The stored keys of weapon `i` and of its skin `j`.
  std::string WeaponOwnedKey(int i) const;
  std::string SkinOwnedKey(int i, int j) const;
  std::string VideoCountKey(int i) const;

 private:
  // The weapon load: ownership and video counts from the store, every
  // button redrawn, the stored selection selected and scrolled to.
  void SetWeaponData();
  void InitializeFirstRun();
  // Every weapon button redrawn unselected; weapons without one are skipped.
  void ResetButtonState();
  // The hand-over to gameplay: the selection stored, this screen's key set
  // given to the configuration object, "Home" reloaded in gameplay mode.
  void LoadScene();
  // The gameplay screen up with this screen's selection: its key set given
  // to the configuration object, then the controller's HomeToGameplay.
  void OpenGameplay();
  void OnGunUnlock2D();
  void OnGunSkinUnlock2D();
  // The facade's interstitial for `placement`, unless the remote values
  // limit adverts (or there is no facade).
  void AskInterstitial(const std::string& placement);
  // SelectedWeapon within the catalogue (0 with a log line when not); false
  // for an empty catalogue.
  bool SelectedWeaponInRange();

  std::vector<WeaponSkinProperties> skinProperties;
  bool weapon_data_loaded_ = false;
};
