#include "game/screens/weapon_selection_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "game/screens/layout.h"
#include "game/screens/weapon_templates.h"
#include "game/selection/skin_slots.h"
#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"
#include "game/selection/weapon_skin_button.h"
#include "game/shell/game_controller_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/engine/media.h"

namespace scenes {

using engine::GameObject;
using engine::Rect;

namespace {

// A weapon's button, from its left edge: the weapon's picture, its name
// with the type and capacity under it, and on the right the cut corner
// with the padlock and the video marker of a locked weapon. The name has
// room for the longest ("ROCKET LAUNCHER") on one line.
constexpr Rect kRowRect{40, 0, 1000, kRowHeight};
constexpr Rect kRowPictureSlot{28, 18, 336, 154};
constexpr Rect kRowCut{740, 0, 260, kRowHeight};
constexpr int kRowNameSize = 42;

// The skin dialogue sits over the lower part of the gameplay screen, its
// buttons above the banner the gameplay screen asks for (50 dp high, from
// y 1770), and leaves the weapon in sight above it: a header with the
// play button, then as many rows of skin buttons as the weapon with the
// most skins needs. It reaches up past the mode toggles' frames (from
// y 1392) and on under the banner past the fire button's foot (y 1780),
// so that none of the controls it covers peeks out.
constexpr float kSheetContentBottom = 1770;
constexpr float kSheetFoot = 20;
constexpr float kSheetHeader = 135;
constexpr float kSkinRowsTop = 135;
constexpr Rect kSkinButton{0, 0, 180, 230};
constexpr Rect kSkinPreviewSlot{10, 26, 160, 92};
constexpr float kSkinStep = 195;
constexpr float kSkinRowStep = 250;
constexpr size_t kSkinsPerRow = 5;

// The weapon pictures are drawn for a box of kWeaponRect's proportions.
constexpr float kWeaponArtAspect = kWeaponRect.width / kWeaponRect.height;

// Where each weapon picture's drawing lies, as content/art/weapons.json
// draws it (the desktop tests hold these to the drawings).
struct DrawingBounds {
  std::string_view picture;
  Rect bounds;
};
constexpr DrawingBounds kDrawings[] = {
    {"weapon_revolver", {0.225f, 0.214f, 0.536f, 0.506f}},
    {"weapon_desert_eagle", {0.239f, 0.237f, 0.521f, 0.504f}},
    {"weapon_uzi", {0.039f, 0.235f, 0.721f, 0.536f}},
    {"weapon_ak47", {0.010f, 0.262f, 0.751f, 0.309f}},
    {"weapon_m4", {0.019f, 0.250f, 0.742f, 0.291f}},
    {"weapon_sniper", {0.000f, 0.179f, 0.761f, 0.356f}},
    {"weapon_shotgun", {0.010f, 0.285f, 0.751f, 0.179f}},
    {"weapon_minigun", {0.130f, 0.149f, 0.631f, 0.401f}},
    {"weapon_rocket_launcher", {0.000f, 0.240f, 0.761f, 0.231f}},
    {"weapon_grenade", {0.260f, 0.200f, 0.381f, 0.591f}},
    {"weapon_tazer", {0.360f, 0.174f, 0.281f, 0.776f}},
    {"weapon_time_bomb", {0.000f, 0.029f, 1.000f, 0.941f}},
};

// The glints of a polished finish, laid over the 3D list's weapons: the
// weapon drawn again over its picture, the glints on its body only.
const engine::Material kSheenFinish{"Sheen", "sheen_chrome", {1, 1, 1, 0.75f}};

// The 3D screen's weapons stand on a lit turntable and cast a shadow down
// and to the right: `slot` is where the weapon stands, `picture` where its
// picture is drawn, both in `parent`.
void AddShadedBacking(GameObject& parent, Rect slot, Rect picture, const std::string& body, float drop) {
  const float height = std::max(24.0f, slot.height * 0.26f);
  Widget(parent, "Pedestal",
         {slot.x + slot.width * 0.06f, slot.y + slot.height - height * 0.62f, slot.width * 0.88f, height})
      .AddComponent<engine::Image>("weapon_pedestal")
      .raycast_target = false;
  AddPicture(Widget(parent, "Shadow", {picture.x + drop, picture.y + drop * 1.2f, picture.width, picture.height}), body,
             engine::Color{0, 0, 0, 0.45f})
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

  const Rect picture = WeaponPictureFor(record.Picture, kRowPictureSlot);
  if (style.shaded) AddShadedBacking(object, kRowPictureSlot, picture, record.Picture, 12);
  AddPicture(Widget(object, "Picture", picture), record.Picture).raycast_target = false;
  if (style.shaded) {
    auto& sheen = Widget(object, "Sheen", picture).AddComponent<engine::Renderer>();
    sheen.mesh = record.Picture;
    sheen.SetMaterials({kSheenFinish});
  }

  button.NameText = AddLeftLabel(object, "Name", {400, 24, 488, 66}, kRowNameSize);
  button.TypeText = AddLeftLabel(object, "Type", {400, 104, 236, 50}, 32);
  AddPicture(Widget(object, "BulletIcon", {646, 110, 22, 40}), "bullet_icon").raycast_target = false;
  button.BulletsText = AddLeftLabel(object, "Bullets", {676, 104, 104, 50}, 32);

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
// weapon is selected, so it holds every weapon's preview for that index,
// each framed to its own weapon.
WeaponSkinButton& BuildSkinButton(GameObject& rows, size_t j, const WeaponCatalogue& catalogue,
                                  const SelectionStyle& style, WeaponSelectionScript& script) {
  engine::Button& touch = AddButton(rows, "Skin" + std::to_string(j), kSkinButton, style.button_stem + "_skin_locked");
  GameObject& object = touch.Object();
  auto& button = object.AddComponent<WeaponSkinButton>();
  button.weaponSelectionScript = script;
  button.BtnBG = object.GetComponent<engine::Image>();
  const Rect slot{0, 0, kSkinPreviewSlot.width, kSkinPreviewSlot.height};
  for (size_t i = 0; i < catalogue.weapons.size(); ++i) {
    const WeaponRecord& record = catalogue.weapons[i];
    if (j >= record.Skins.size()) continue;
    GameObject& render = Widget(object, "Render" + std::to_string(i), kSkinPreviewSlot);
    const Rect picture = WeaponPictureFor(record.Picture, slot);
    if (style.shaded) AddShadedBacking(render, slot, picture, record.Picture, 5);
    GameObject& body = Widget(render, "Body", picture);
    auto& look = body.AddComponent<engine::Renderer>();
    look.mesh = record.Picture;
    look.SetMaterials({SkinMaterial(record.Skins[j])});
    render.SetActive(false);
    button.GunRenders.emplace_back(render);
  }
  // Two lines for a long name ("Rocket Launcher").
  button.NameText = AddLabel(object, "Name", {6, 122, 168, 60}, "", 24);
  button.BulletsText = AddLabel(object, "Bullets", {6, 188, 168, 32}, "", 24);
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
  GameObject& sheet =
      Widget(gameplay, style.dialogue_name, {20, kSheetContentBottom - height, 1040, height + kSheetFoot});
  AddPicture(sheet, "skin_sheet");
  // The sheet holds the touches that miss its buttons: none reaches the
  // fire button or the mode toggles it covers.
  sheet.AddComponent<engine::PointerEvents>();
  AddPicture(Widget(sheet, "Rule", {30, kSheetHeader - 4, 980, 3}), "sheet_rule").raycast_target = false;
  AddLeftLabel(sheet, "Title", {40, 32, 600, 76}, 52).SetText("CHOOSE A SKIN");
  engine::Button& play = AddButton(sheet, "PlayButton", {700, 26, 260, 88}, "button_play");
  Bind(play.onClick, script, &WeaponSelectionScript::CloseSkinPopUp);
  AddLabel(play.Object(), "Text", {0, 0, 260, 88}, "PLAY", 44);

  GameObject& rows = Widget(sheet, "Skins", {0, kSkinRowsTop, 1000, height - kSkinRowsTop});
  script.SkinsPanel = rows;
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

Rect WeaponDrawingIn(std::string_view picture) {
  for (const DrawingBounds& drawing : kDrawings)
    if (drawing.picture == picture) return drawing.bounds;
  return {0, 0, 1, 1};
}

Rect WeaponPictureFor(std::string_view picture, Rect slot) {
  const Rect drawing = WeaponDrawingIn(picture);
  // The picture's width, at which the drawing fills the slot one way.
  const float width = std::min(slot.width / drawing.width, slot.height * kWeaponArtAspect / drawing.height);
  const float height = width / kWeaponArtAspect;
  const float centre_x = (drawing.x + drawing.width / 2) * width;
  const float centre_y = (drawing.y + drawing.height / 2) * height;
  return {slot.x + slot.width / 2 - centre_x, slot.y + slot.height / 2 - centre_y, width, height};
}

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
  script.weaponManagerScript = gameplay.GetComponent<WeaponManagerScript>();
  screen.SetActive(false);

  out.script = &script;
  out.screen = &screen;
  out.skin_dialogue = &dialogue;
  return out;
}

}  // namespace scenes
