#include "game/screens/weapon_selection_screen.h"

#include <algorithm>
#include <string>

#include "game/screens/layout.h"
#include "game/screens/weapon_templates.h"
#include "game/selection/skin_slots.h"
#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"
#include "game/selection/weapon_skin_button.h"
#include "game/shell/game_controller_script.h"

namespace scenes {

using engine::GameObject;
using engine::Rect;

namespace {

// A weapon's button, from its left edge: the weapon's picture, its name
// with the type and capacity under it, and on the right the cut corner
// with the padlock and the video marker of a locked weapon.
constexpr Rect kRowRect{40, 0, 1000, kRowHeight};
constexpr Rect kRowPicture{30, 20, 380, 150};
constexpr Rect kRowCut{740, 0, 260, kRowHeight};

// The skin dialogue sits over the lower part of the gameplay screen, its
// bottom above the banner the gameplay screen asks for (50 dp high, from
// y 1770), and leaves the weapon in sight above it: a header with the
// play button, then as many rows of skin buttons as the weapon with the
// most skins needs.
constexpr float kSheetBottom = 1755;
constexpr float kSheetHeader = 120;
constexpr float kSkinRowsTop = 120;
constexpr Rect kSkinButton{0, 0, 180, 230};
constexpr float kSkinStep = 195;
constexpr float kSkinRowStep = 250;
constexpr size_t kSkinsPerRow = 5;

void AddShadedBacking(GameObject& parent, Rect picture, const std::string& body) {
  // A pedestal's shadow under the weapon and the weapon's own shadow cast
  // down and to the right: the weapon stands off its button.
  Widget(parent, "Pedestal", {picture.x + 20, picture.y + picture.height - 30, picture.width - 40, 50})
      .AddComponent<engine::Image>("pedestal_shadow");
  AddPicture(Widget(parent, "Shadow", {picture.x + 14, picture.y + 16, picture.width, picture.height}), body,
             engine::Color{0, 0, 0, 0.4f})
      .raycast_target = false;
}

void AddSheen(GameObject& parent, Rect picture) {
  AddPicture(Widget(parent, "Sheen", {picture.x, picture.y, picture.width, picture.height * 0.55f}), "weapon_sheen")
      .raycast_target = false;
}

engine::Text& AddLeftLabel(GameObject& parent, std::string name, Rect rect, int size) {
  engine::Text& text = AddLabel(parent, std::move(name), rect, "", size);
  text.align = engine::Text::Align::Left;
  return text;
}

WeaponButton& BuildWeaponRow(GameObject& content, int index, const WeaponRecord& record, const SelectionStyle& style,
                             WeaponSelectionScript& script) {
  Rect row = kRowRect;
  row.y = 10 + static_cast<float>(index) * kRowStep;
  engine::Button& touch = AddButton(content, "Weapon" + std::to_string(index), row, style.button_stem + "_locked");
  GameObject& object = touch.Object();
  auto& button = object.AddComponent<WeaponButton>();
  button.weaponSelectionScript = script;
  button.BtnBG = object.GetComponent<engine::Image>();
  button.BtnBG_Cut = AddPicture(Widget(object, "Cut", kRowCut), style.button_stem + "_locked_cut");

  if (style.shaded) AddShadedBacking(object, kRowPicture, record.Picture);
  AddPicture(Widget(object, "Picture", kRowPicture), record.Picture).raycast_target = false;
  if (style.shaded) AddSheen(object, kRowPicture);

  button.NameText = AddLeftLabel(object, "Name", {440, 22, 440, 70}, 50);
  button.TypeText = AddLeftLabel(object, "Type", {440, 104, 220, 50}, 32);
  AddPicture(Widget(object, "BulletIcon", {665, 110, 22, 40}), "bullet_icon").raycast_target = false;
  button.BulletsText = AddLeftLabel(object, "Bullets", {695, 104, 95, 50}, 32);

  GameObject& padlock = Widget(object, "Lock", {895, 18, 80, 80});
  AddPicture(padlock, "icon_padlock").raycast_target = false;
  button.LockImage = padlock.GetComponent<engine::Image>();
  GameObject& video = Widget(object, "Video", {790, 112, 190, 60});
  AddPicture(video, "video_marker").raycast_target = false;
  button.VideoObj = video;
  button.VideoText = AddLabel(video, "Text", {56, 0, 130, 60}, "", 30);

  engine::Ref<WeaponSelectionScript> owner(script);
  engine::Ref<WeaponButton> self(button);
  touch.onClick.AddListener([owner, self] {
    if (owner && self) owner->OnGunButtonClicked(self.Get());
  });
  return button;
}

// The skin buttons are shared by index: button j shows skin j of whichever
// weapon is selected, so it holds every weapon's preview for that index.
WeaponSkinButton& BuildSkinButton(GameObject& rows, size_t j, const WeaponCatalogue& catalogue,
                                  const SelectionStyle& style, WeaponSelectionScript& script) {
  engine::Button& touch = AddButton(rows, "Skin" + std::to_string(j), kSkinButton, style.button_stem + "_skin_locked");
  GameObject& object = touch.Object();
  auto& button = object.AddComponent<WeaponSkinButton>();
  button.weaponSelectionScript = script;
  button.BtnBG = object.GetComponent<engine::Image>();
  constexpr Rect kPreview{10, 30, 160, 100};
  for (size_t i = 0; i < catalogue.weapons.size(); ++i) {
    const WeaponRecord& record = catalogue.weapons[i];
    if (j >= record.Skins.size()) continue;
    GameObject& render = Widget(object, "Render" + std::to_string(i), kPreview);
    if (style.shaded) AddShadedBacking(render, {0, 0, kPreview.width, kPreview.height}, record.Picture);
    GameObject& body = Widget(render, "Body", {0, 0, kPreview.width, kPreview.height});
    auto& look = body.AddComponent<engine::Renderer>();
    look.mesh = record.Picture;
    look.SetMaterials({SkinMaterial(record.Skins[j])});
    if (style.shaded) AddSheen(render, {0, 0, kPreview.width, kPreview.height});
    render.SetActive(false);
    button.GunRenders.emplace_back(render);
  }
  button.NameText = AddLabel(object, "Name", {6, 140, 168, 40}, "", 26);
  button.BulletsText = AddLabel(object, "Bullets", {6, 182, 168, 34}, "", 24);
  GameObject& video = Widget(object, "Video", {110, 6, 64, 40});
  AddPicture(video, "video_marker_small").raycast_target = false;
  button.VideoObj = video;

  engine::Ref<WeaponSelectionScript> owner(script);
  engine::Ref<WeaponSkinButton> self(button);
  touch.onClick.AddListener([owner, self] {
    if (owner && self) owner->OnSkinButtonClicked(self.Get());
  });
  return button;
}

GameObject& BuildSkinDialogue(GameObject& gameplay, const WeaponCatalogue& catalogue, const SelectionStyle& style,
                              WeaponSelectionScript& script) {
  size_t most = 0;
  for (const WeaponRecord& record : catalogue.weapons) most = std::max(most, record.Skins.size());
  const size_t rows_needed = std::max<size_t>(1, (most + kSkinsPerRow - 1) / kSkinsPerRow);
  const float height = kSheetHeader + static_cast<float>(rows_needed) * kSkinRowStep;
  GameObject& sheet = Widget(gameplay, style.dialogue_name, {20, kSheetBottom - height, 1040, height});
  AddPicture(sheet, "skin_sheet");
  // It lies over the firing modes and the fire button: a touch on it, off
  // its own buttons, reaches nothing under it.
  sheet.AddComponent<engine::PointerEvents>();
  AddLeftLabel(sheet, "Title", {40, 24, 600, 76}, 52).SetText("CHOOSE A SKIN");
  engine::Button& play = AddButton(sheet, "PlayButton", {700, 18, 260, 88}, "button_play");
  Bind(play.onClick, script, &WeaponSelectionScript::CloseSkinPopUp);
  AddLabel(play.Object(), "Text", {0, 0, 260, 88}, "PLAY", 44);

  GameObject& rows = Widget(sheet, "Skins", {0, kSkinRowsTop, 1000, height - kSkinRowsTop});
  auto& slots = rows.AddComponent<SkinSlots>();
  slots.screen = script;
  slots.step = kSkinStep;
  slots.row_step = kSkinRowStep;
  slots.per_row = kSkinsPerRow;
  slots.row_width = 1040;
  std::vector<WeaponSkinButton*> buttons;
  for (size_t j = 0; j < most; ++j) {
    WeaponSkinButton& button = BuildSkinButton(rows, j, catalogue, style, script);
    slots.slots.emplace_back(button.Object());
    buttons.push_back(&button);
  }

  // Each skin record names its button and its preview among the button's.
  for (size_t i = 0; i < catalogue.weapons.size(); ++i) {
    WeaponProperties& weapon = script.weaponProperties[i];
    for (size_t j = 0; j < catalogue.weapons[i].Skins.size(); ++j) {
      WeaponSkinProperties skin;
      skin.name = catalogue.weapons[i].Skins[j].name;
      skin.skinButton = *buttons[j];
      skin.SkinRender = buttons[j]->Object().Find("Render" + std::to_string(i));
      weapon.weaponSkinProperties.push_back(std::move(skin));
    }
  }
  sheet.SetActive(false);
  return sheet;
}

}  // namespace

SelectionStyle Selection2D() {
  SelectionStyle style;
  style.screen_name = "WeaponSelection2D";
  style.dialogue_name = "SkinDialogue2D";
  style.title = "2D WEAPONS";
  style.button_stem = "weapon_button";
  return style;
}

SelectionStyle Selection3D() {
  SelectionStyle style;
  style.screen_name = "WeaponSelection3D";
  style.dialogue_name = "SkinDialogue3D";
  style.title = "3D WEAPONS";
  style.shaded = true;
  style.button_stem = "weapon_button_3d";
  style.keys.WeaponKey = "Weapon3D";
  style.keys.WeaponSkinKey = "WeaponSkin3D";
  style.keys.WeaponVideoKey = "WeaponVideo3D";
  style.keys.SelectedWeaponKey = "SelectedWeapon3D";
  style.keys.SelectedWeaponSkinKey = "SelectedWeaponSkin3D";
  style.keys.InitializeWeaponDataKey = "InitializeWeaponData3D";
  return style;
}

SelectionScreen BuildWeaponSelection(GameObject& home, GameObject& gameplay, const WeaponCatalogue& catalogue,
                                     const SelectionStyle& style, GameControllerScript& controller) {
  SelectionScreen out;
  GameObject& screen = Widget(home, style.screen_name, kFullScreen);
  AddPicture(Widget(screen, "Background", kFullScreen), "selection_background");
  auto& script = screen.AddComponent<WeaponSelectionScript>();
  script.weaponSelectionKeyData = style.keys;
  script.totalUnlockedWeapons = catalogue.totalUnlockedWeapons;
  script.GameControllerData = controller;
  const std::string& stem = style.button_stem;
  script.Lock = stem + "_locked";
  script.Lock_Cut = stem + "_locked_cut";
  script.UnSelected = stem + "_owned";
  script.UnSelected_Cut = stem + "_owned_cut";
  script.Selected = stem + "_selected";
  script.Selected_Cut = stem + "_selected_cut";
  script.SkinLock = stem + "_skin_locked";
  script.SkinUnSelected = stem + "_skin_owned";
  script.SkinSelected = stem + "_skin_selected";
  script.WeaponAnchorPos_offset = kSnapOffset;

  GameObject& header = Widget(screen, "Header", {0, 0, 1080, 180});
  AddPicture(header, "selection_header");
  engine::Button& back = AddButton(header, "BackButton", {40, 40, 110, 110}, "back");
  engine::Ref<GameObject> self(screen);
  back.onClick.AddListener([self] {
    if (GameObject* s = self.Get()) s->SetActive(false);
  });
  AddLabel(header, "Title", {180, 40, 720, 110}, style.title, 64);

  GameObject& list = Widget(screen, "List", kListView);
  auto& view = list.AddComponent<engine::ScrollView>();
  const float content_height = 20 + static_cast<float>(catalogue.weapons.size()) * kRowStep;
  GameObject& content = Widget(list, "Content", {0, 0, kListView.width, content_height});
  view.content = content;
  script.WeaponScrollRect = view;
  script.WeaponContentPanel = content.GetComponent<engine::RectTransform>();

  for (size_t i = 0; i < catalogue.weapons.size(); ++i) {
    const WeaponRecord& record = catalogue.weapons[i];
    WeaponProperties weapon;
    weapon.name = record.Name;
    weapon.type = record.type;
    weapon.NumberOfVideosToUnlock = record.NumberOfVideosToUnlock;
    weapon.Bullets = record.Bullets;
    weapon.DontUseSkin = record.DontUseSkin;
    WeaponButton& button = BuildWeaponRow(content, static_cast<int>(i), record, style, script);
    weapon.weaponButton = button;
    script.weaponProperties.push_back(std::move(weapon));
    out.buttons.push_back(&button);
  }
  GameObject& dialogue = BuildSkinDialogue(gameplay, catalogue, style, script);
  script.WeaponSkinDialogue = dialogue;
  screen.SetActive(false);

  out.script = &script;
  out.screen = &screen;
  out.skin_dialogue = &dialogue;
  return out;
}

}  // namespace scenes
