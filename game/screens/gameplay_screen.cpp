#include "game/screens/gameplay_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/scene/game_scene_manager.h"
#include "game/screens/layout.h"
#include "game/screens/weapon_templates.h"
#include "game/shell/game_configurations_script.h"
#include "game/weapons/flash_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/device/ad_screen.h"
#include "platform/device/image_effects.h"

namespace scenes {

using engine::GameObject;
using engine::Rect;

namespace {

// The bullet row's room: the largest load's icons share it; the manager
// narrows the row to the load of the weapon it shows.
constexpr float kBulletRowWidth = 800;
constexpr int kBrokenGlassPieces = 3;

// The screen from the top: a row of switches (home on the left, the scene
// panel's six after it), the bullet row or charge bar, the weapon, the
// firing modes or the colour slider, the fire button, and a band left free
// for the banner advert at the bottom.
constexpr float kTopRowY = 50;
constexpr float kBarY = 200;
constexpr float kModesY = 1390;
constexpr Rect kFireRect{315, 1545, 450, 235};
// While a dialogue is up the game asks for the square banner at the top
// centre (GameConfigurationsScript::OnReloadBannerValue): the 300 x 250 dp
// medium rectangle of both networks, from the top edge down. The dialogues
// sit below it, so that nothing they say or offer is under the advert; the
// controls it covers above them are dimmed and out of reach meanwhile, and
// get the bottom banner back once the dialogue goes.
constexpr float kSquareBannerHeightDp = 250;
constexpr float kSquareBannerBottom = kSquareBannerHeightDp * device::kReferenceUnitsPerDp;
constexpr float kDialogueTop = kSquareBannerBottom + 20;
// The scene panel's row: one switch every 140 units, after the home button.
constexpr float kPanelX = 220;
constexpr float kPanelStep = 140;
constexpr float kSwitchSize = 120;
Rect PanelSlot(int slot) { return {slot * kPanelStep, 0, kSwitchSize, kSwitchSize}; }
// Where each switch sits in the row. The two only guns show come last, so a
// tazer's or a bomb's row has no gaps; the weather switch is at the right
// edge, so its drawer drops down beside the bullet row and over nothing.
constexpr int kVibrationSlot = 0, kTorchSlot = 1, kFocusSlot = 2, kInfoSlot = 3, kReloadSlot = 4, kWeatherSlot = 5;
// The camera's zoom: the weapon drawn larger than its rectangle, and larger
// again while the focus is on.
constexpr float kCameraZoom = 1.25f;
constexpr float kFocusZoom = 1.6f;

struct ModeToggle {
  const char* name;
  const char* picture;
  ShootingMode mode;
};
constexpr std::array<ModeToggle, 4> kModeToggles = {{
    {"Single", "mode_single", ShootingMode::SingleShot},
    {"Burst", "mode_burst", ShootingMode::BrustShot},
    {"Auto", "mode_auto", ShootingMode::Auto},
    {"Shake", "mode_shake", ShootingMode::ShakeToFire},
}};

// The mode the screen opens in: that of the weapon the manager is about to
// show, read from the same stored selection it reads (an index it does not
// know shows the first weapon).
ShootingMode StartMode(engine::World& world, const WeaponCatalogue& catalogue) {
  if (catalogue.weapons.empty()) return ShootingMode::SingleShot;
  const WeaponSelectionKeyData keys =
      GameConfigurationsScript::I ? GameConfigurationsScript::I->weaponSelectionKeyData : WeaponSelectionKeyData{};
  int selected = world.Prefs().GetInt(keys.SelectedWeaponKey, 0);
  if (selected < 0 || selected >= static_cast<int>(catalogue.weapons.size())) selected = 0;
  return catalogue.weapons[static_cast<size_t>(selected)].shootingMode;
}

// The camera draws the weapon; the weather filters lie on it, switched off
// until the scene panel turns them on, and it plays the focus zoom. Made
// before the widget layers, so that it draws under them.
GameObject& BuildCamera(engine::World& world) {
  GameObject& object = world.CreateObject("GunCamera");
  object.AddComponent<engine::Camera>();
  auto& focus = object.AddComponent<engine::Animation>();
  focus.clips = {"FocusIn", "FocusOut"};
  focus.lengths = {0.3f, 0.3f};
  focus.end_scale = {kFocusZoom, kCameraZoom};
  focus.rest_scale = kCameraZoom;
  object.AddComponent<device::RainFilter>().SetEnabled(false);
  object.AddComponent<device::FogFilter>().SetEnabled(false);
  object.AddComponent<device::SnowFilter>().SetEnabled(false);
  return object;
}

void ConnectCamera(GameSceneManager& panel, const GameObject& camera) {
  panel.GunCamera = camera.GetComponent<engine::Camera>();
  panel.FocusAnimation = camera.GetComponent<engine::Animation>();
  panel.FocusIn = "FocusIn";
  panel.FocusOut = "FocusOut";
  panel.Rain = camera.GetComponent<device::RainFilter>();
  panel.Fog = camera.GetComponent<device::FogFilter>();
  panel.Snow = camera.GetComponent<device::SnowFilter>();
}

void BuildBulletRow(GameObject& controls, WeaponManagerScript& manager, int length) {
  GameObject& base = Widget(controls, "BulletsBase", {40, kBarY, 840, 100});
  AddPicture(base, "bullets_base");
  GameObject& row = Widget(base, "Bullets", {20, 10, kBulletRowWidth, 80});
  manager.BulletsBase = base;
  manager.BulletsParent = row;
  if (length <= 0) return;
  const BulletRowLayout layout = BulletRowFor(length, kBulletRowWidth);
  // Hidden until the manager fills the row with the weapon's load.
  for (int i = 0; i < length; ++i) {
    GameObject& icon = Widget(row, "Bullet" + std::to_string(i),
                              {static_cast<float>(i) * layout.step + (layout.step - layout.icon_width) / 2, 0,
                               layout.icon_width, 80});
    AddPicture(icon, "bullet_icon");
    icon.SetActive(false);
    manager.Bullets.emplace_back(icon);
  }
}

void BuildTazerControls(GameObject& controls, WeaponManagerScript& manager) {
  GameObject& base = Widget(controls, "TazerFillBase", {40, kBarY, 840, 100});
  AddPicture(base, "tazer_fill_base");
  auto& fill = AddPicture(Widget(base, "Fill", {20, 20, 800, 60}), "tazer_fill");
  fill.filled = true;
  fill.fill_method = engine::Image::FillMethod::Horizontal;
  manager.TazerFillBase = base;
  manager.TazerFiller = fill;

  GameObject& slider_object = Widget(controls, "ColorSlider", {90, kModesY + 20, 900, 100});
  AddPicture(slider_object, "colour_slider_track");
  AddPicture(Widget(slider_object, "Handle", {860, 0, 40, 100}), "colour_slider_handle");
  auto& slider = slider_object.AddComponent<engine::Slider>();
  slider.min_value = 0;
  slider.max_value = kColourSliderMax;
  slider.whole_numbers = true;
  slider.SetValueWithoutNotify(static_cast<float>(manager.FlashValue_));
  engine::Ref<WeaponManagerScript> ref(manager);
  slider.onValueChanged.AddListener([ref](float value) {
    if (ref) ref->ChangeFlashColorOnSlider(value);
  });
  manager.ColderSilder = slider_object;
}

void BuildModeToggles(GameObject& controls, WeaponManagerScript& manager, ShootingMode start_mode) {
  GameObject& modes = Widget(controls, "Modes", {40, kModesY, 1000, 140});
  auto& group = modes.AddComponent<engine::ToggleGroup>();
  std::array<GameObject*, 4> objects{};
  engine::Ref<WeaponManagerScript> ref(manager);
  for (size_t i = 0; i < kModeToggles.size(); ++i) {
    const ModeToggle& m = kModeToggles[i];
    GameObject& object = Widget(modes, m.name, {static_cast<float>(i) * 210, 10, 190, 120});
    AddPicture(object, m.picture);
    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.group = group;
    toggle.SetIsOnWithoutNotify(m.mode == start_mode);
    // Only the toggle turned on picks the mode; the one going off says nothing.
    toggle.onValueChanged.AddListener([ref, mode = static_cast<int>(m.mode)](bool on) {
      if (on && ref) ref->ChangeValueOnToggle(mode);
    });
    objects[i] = &object;
  }
  manager.SingleToggleButton = objects[0];
  manager.BurstToggleButton = objects[1];
  manager.AutoToggleButton = objects[2];
  manager.ShakeToggleButton = objects[3];

  // Shaking fires in every mode while it is on. The switch sits on the
  // shake-to-fire toggle, so it comes and goes with the mode toggles.
  GameObject& shake = Widget(*objects[3], "ShakeSwitch", {210, 20, 150, 80});
  AddPicture(shake, "switch_shake");
  auto& shake_toggle = shake.AddComponent<engine::Toggle>();
  shake_toggle.SetIsOnWithoutNotify(true);  // guns start with shaking on
  Bind(shake_toggle.onValueChanged, manager, &WeaponManagerScript::ShakeToggle);
}

// A switch of the scene panel; `line`, when given, is the stroke across its
// icon that marks the feature as off.
GameObject& Switch(GameObject& parent, std::string name, Rect rect, std::string picture, GameSceneManager& panel,
                   void (GameSceneManager::*method)(), engine::Ref<GameObject>* line) {
  engine::Button& button = AddButton(parent, std::move(name), rect, std::move(picture));
  Bind(button.onClick, panel, method);
  if (line) {
    GameObject& stroke = Widget(button.Object(), "Line", {0, 0, kSwitchSize, kSwitchSize});
    AddPicture(stroke, "switch_off_line");
    *line = stroke;
  }
  return button.Object();
}

void BuildScenePanel(GameSceneManager& panel, WeaponManagerScript& manager) {
  GameObject& column = panel.Object();
  Switch(column, "Vibration", PanelSlot(kVibrationSlot), "icon_vibration", panel, &GameSceneManager::VibrationButton,
         &panel.VibrationLine);
  Switch(column, "Torch", PanelSlot(kTorchSlot), "icon_torch", panel, &GameSceneManager::TorchButton, &panel.TorchLine);
  manager.ReloadToggleButton = Switch(column, "Reload", PanelSlot(kReloadSlot), "icon_infinite_reload", panel,
                                      &GameSceneManager::ReloadButton, &panel.ReloadLine);

  // The weather switches wait in a drawer that drops down below theirs. It
  // starts shut: the closing clip played as the screen opens keeps it unseen.
  GameObject& weather = Widget(column, "Weather", PanelSlot(kWeatherSlot));
  manager.WeatherToggleButton = weather;
  Switch(weather, "EffectsButton", {0, 0, kSwitchSize, kSwitchSize}, "icon_weather", panel,
         &GameSceneManager::EffetcsButton, nullptr);
  GameObject& drawer = Widget(weather, "Drawer", {-10, kPanelStep, kSwitchSize + 20, 3 * 150 - 10});
  AddPicture(drawer, "effects_drawer");
  auto& slide = drawer.AddComponent<engine::Animation>();
  slide.clips = {"EffectsPanelOpen", "EffectsPanelClose"};
  slide.lengths = {0.3f, 0.3f};
  slide.end_opacity = {1, 0};
  slide.rest_opacity = 0;
  panel.EffectsAnimation = slide;
  panel.OpenEffectsPanel = "EffectsPanelOpen";
  panel.CloseEffectsPanel = "EffectsPanelClose";
  Switch(drawer, "Rain", {10, 10, kSwitchSize, kSwitchSize}, "icon_rain", panel, &GameSceneManager::RainEffect,
         &panel.RainEffectLine);
  Switch(drawer, "Haze", {10, 160, kSwitchSize, kSwitchSize}, "icon_haze", panel, &GameSceneManager::HazeEffect,
         &panel.HazeEffectLine);
  Switch(drawer, "Snow", {10, 310, kSwitchSize, kSwitchSize}, "icon_snow", panel, &GameSceneManager::SnowEffect,
         &panel.SnowEffectLine);

  GameObject& focus =
      Switch(column, "Focus", PanelSlot(kFocusSlot), "icon_focus_on", panel, &GameSceneManager::OnWeaponFocus, nullptr);
  panel.FocusImage = focus.GetComponent<engine::Image>();
  panel.FocusOn = "icon_focus_on";
  panel.FocusOff = "icon_focus_off";
  Switch(column, "Info", PanelSlot(kInfoSlot), "icon_info", panel, &GameSceneManager::InfoButtonClicked, nullptr);
  panel.EffectsPanelOpened = false;
  panel.Focus = false;
}

void BuildReloadDialogue(GameObject& screen, WeaponManagerScript& manager) {
  // Over the weapon, above the firing modes (or the colour slider).
  GameObject& dialogue = Widget(screen, "ReloadDialogue", {140, kDialogueTop, 800, 520});
  AddPicture(dialogue, "dialog_panel");
  manager.ReloadLabelText = AddLabel(dialogue, "Label", {40, 40, 720, 240}, std::string(kReloadLabel), 52);
  engine::Button& button = AddButton(dialogue, "ReloadButton", {240, 330, 320, 130}, "button_reload");
  Bind(button.onClick, manager, &WeaponManagerScript::ReloadWeapon);
  manager.ReloadBtnText = AddLabel(button.Object(), "Text", {0, 0, 320, 130}, std::string(kReloadCaption), 52);
  dialogue.SetActive(false);
  manager.ReloadDialogue = dialogue;
}

void BuildInfoDialogue(GameObject& screen, GameSceneManager& panel) {
  // Wide and low, for between the square banner and a time bomb's buttons,
  // which stay on the weapon under it: the longest description takes three
  // lines across it.
  GameObject& dialogue = Widget(screen, "InfoDialogue", {40, kDialogueTop, 1000, 400});
  AddPicture(dialogue, "dialog_panel");
  panel.InfoNameText = AddLabel(dialogue, "Title", {40, 30, 920, 74}, "", 56);
  panel.InfoText = AddLabel(dialogue, "Body", {40, 108, 920, 162}, "", 40);
  Bind(AddButton(dialogue, "OkButton", {370, 284, 260, 100}, "button_ok").onClick, panel,
       &GameSceneManager::InfoPanelOkClicked);
  dialogue.SetActive(false);
  panel.InfoButtonDialogue = dialogue;
}

// Over everything, and never in the way of a touch.
FlashScript& BuildFlashLayer(GameObject& screen) {
  GameObject& layer = Widget(screen, "FlashLayer", kFullScreen);
  auto& group = layer.AddComponent<engine::CanvasGroup>();
  group.interactable = false;
  group.blocks_raycasts = false;
  auto& flash = layer.AddComponent<FlashScript>();
  flash.FlashCanvesGroup = group;

  auto& image = AddPicture(Widget(layer, "Flash", kFullScreen), "white", engine::Color{1, 1, 1, 0});
  image.raycast_target = false;
  image.trace_color_as = kFlashTrace;
  flash.Flash = image;

  constexpr std::array<Rect, kBrokenGlassPieces> kCracks = {
      {{60, 200, 600, 600}, {420, 800, 660, 660}, {0, 1200, 700, 700}}};
  for (int i = 0; i < kBrokenGlassPieces; ++i) {
    GameObject& glass = Widget(layer, "BrokenGlass" + std::to_string(i), kCracks[static_cast<size_t>(i)]);
    AddPicture(glass, "broken_glass_" + std::to_string(i + 1)).raycast_target = false;
    glass.SetActive(false);
    flash.BrokenGlass.emplace_back(glass);
  }
  return flash;
}

}  // namespace

GameObject& BuildGameplayScreen(engine::World& world, const WeaponCatalogue& catalogue) {
  GameObject& camera = BuildCamera(world);
  GameObject& screen = Layer(world, "Gameplay");
  AddPicture(Widget(screen, "Background", kFullScreen), "gameplay_background");
  auto& manager = screen.AddComponent<WeaponManagerScript>();
  manager.AllWeapons = AllWeaponsOf(catalogue);
  manager.shootingMode = StartMode(world, catalogue);

  GameObject& controls = Widget(screen, "Controls", kFullScreen);
  manager.MainUICanvesGroup = controls.AddComponent<engine::CanvasGroup>();
  Bind(AddButton(controls, "HomeButton", {40, kTopRowY, kSwitchSize, kSwitchSize}, "button_home").onClick, manager,
       &WeaponManagerScript::HomeScene);
  BuildBulletRow(controls, manager, catalogue.LargestGunLoad());
  BuildTazerControls(controls, manager);
  BuildModeToggles(controls, manager, manager.shootingMode);

  GameObject& fire = Widget(controls, "FireButton", kFireRect);
  AddPicture(fire, "fire_button");
  auto& pointer = fire.AddComponent<engine::PointerEvents>();
  Bind(pointer.onPointerDown, manager, &WeaponManagerScript::OnPointerDown);
  Bind(pointer.onPointerUp, manager, &WeaponManagerScript::OnPointerUp);
  manager.MainFireButton = fire;
  // Shaking fires in the shake-to-fire mode; the button then does nothing.
  if (manager.ShakeToggleButton) pointer.idle_while = manager.ShakeToggleButton->GetComponent<engine::Toggle>();

  auto& panel = Widget(controls, "ScenePanel", {kPanelX, kTopRowY, 5 * kPanelStep + kSwitchSize, kSwitchSize}).AddComponent<GameSceneManager>();
  panel.weaponManagerScript = manager;
  ConnectCamera(panel, camera);
  BuildScenePanel(panel, manager);

  BuildReloadDialogue(screen, manager);
  BuildInfoDialogue(screen, panel);
  manager.flashScript = BuildFlashLayer(screen);
  return screen;
}

}  // namespace scenes
