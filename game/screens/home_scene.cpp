#include "game/screens/home_scene.h"

#include <string>

#include "game/screens/gameplay_screen.h"
#include "game/screens/layout.h"
#include "game/screens/shell.h"
#include "game/screens/weapon_selection_screen.h"
#include "game/screens/weapon_templates.h"
#include "game/selection/auto_unlock_weapon.h"
#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"
#include "game/shell/auto_disabler_or_destroyer.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/game_controller_script.h"
#include "game/shell/main_menu_handler.h"
#include "game/shell/on_destroy_or_disable_script.h"
#include "game/shell/remove_ads_script.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/app_statics.h"

namespace scenes {

using engine::GameObject;
using engine::Rect;

namespace {

// The main menu asks for the square banner at the bottom centre: 300 x 250
// dp, x 90-990 and y 1170-1920 in the reference frame. Everything the menu
// offers sits above it.
constexpr Rect kSelectionArea{60, 420, 960, 620};
constexpr Rect kLinksRow{60, 1060, 960, 96};
constexpr float kLinkStep = 245;
// The card's picture has its spotlight and the showcased weapon's shadow
// under this slot.
constexpr Rect kShowcaseSlot{230, 60, 500, 226};
constexpr Rect kRemoveAdsPanel{90, 240, 900, 800};
// Tall enough for the weapon on offer at its own proportions, whichever
// it is: a long gun, the grenade, the tazer or the time bomb.
constexpr Rect kUnlockPanel{90, 200, 900, 940};
// The weapon's picture: its whole box at the weapon pictures' proportions,
// which the panel's picture keeps whichever weapon it shows. A long gun's
// drawing fills the box's left three quarters a little above its middle, the
// tazer's and the time bomb's its middle: the box's point 0.44 across sits
// on the panel's centre line, so a gun is drawn a little left of it and the
// tazer a little right; the time bomb (nearly all of the box) stays clear of
// the title and the name.
constexpr float kUnlockPictureHeight = 420;
constexpr float kUnlockPictureWidth = kUnlockPictureHeight * kWeaponRect.width / kWeaponRect.height;
constexpr Rect kUnlockPicture{450 - 0.44f * kUnlockPictureWidth, 160, kUnlockPictureWidth, kUnlockPictureHeight};

// The flashing notice is said once a launch, at the first main menu.
bool flash_notice_said = false;
const engine::AppStatic kForgetFlashNotice([] { flash_notice_said = false; });

// How long the notice stays, in real time: a paused game still sees it go.
constexpr float kFlashNoticeSeconds = 8;
// How long "Adverts removed" stays, in game time.
constexpr float kRemovedNoteSeconds = 2;
// A purchase done reads as done: green on the dark panel.
constexpr engine::Color kDoneGreen{0.45f, 0.9f, 0.5f, 1};

void ShowOnClick(engine::Button& button, GameObject& target, bool shown) {
  engine::Ref<GameObject> ref(target);
  button.onClick.AddListener([ref, shown] {
    if (GameObject* t = ref.Get()) t->SetActive(shown);
  });
}

// A link of the main menu, opened through the facade.
void AddLink(GameObject& row, int slot, const char* name, const char* caption, void (CustomAdsScript::*open)()) {
  engine::Button& button =
      AddButton(row, name, {static_cast<float>(slot) * kLinkStep, 0, kLinkStep - 20, kLinksRow.height}, "link_button");
  AddLabel(button.Object(), "Text", {0, 0, kLinkStep - 20, kLinksRow.height}, caption, 26);
  if (!open) return;
  button.onClick.AddListener([open] {
    if (CustomAdsScript* facade = CustomAdsScript::Instance.Get()) (facade->*open)();
  });
}

GameObject& BackdropAndPanel(GameObject& parent, const std::string& name, Rect panel_rect) {
  GameObject& dialogue = Widget(parent, name, kFullScreen);
  AddPicture(dialogue, "dim_backdrop");
  GameObject& panel = Widget(dialogue, "Panel", panel_rect);
  AddPicture(panel, "dialog_panel");
  return dialogue;
}

GameObject& BuildFlashNotice(GameObject& menu) {
  // The text keeps clear of the backing's round ends.
  GameObject& notice = Widget(menu, "FlashNotice", {60, 286, 960, 116});
  AddPicture(notice, "notice_backing");
  AddLabel(notice, "Text", {56, 0, 848, 116}, "Armory flashes the whole screen when you fire. Press F for reduced flashing.",
           30);
  auto& hide = notice.AddComponent<OnDestroyOrDisableScript>();
  hide.Disable = true;
  hide.time = kFlashNoticeSeconds;
  return notice;
}

GameObject& BuildUnlockPanel(GameObject& menu, const WeaponCatalogue& catalogue, const SelectionScreen& list) {
  GameObject& dialogue = BackdropAndPanel(menu, "UnlockWeaponPanel", kUnlockPanel);
  GameObject& panel = *dialogue.Find("Panel");
  auto& unlock = dialogue.AddComponent<AutoUnlockWeapon>();
  unlock.weaponSelectionData = list.script;
  AddLabel(panel, "Title", {0, 36, 900, 90}, "FREE WEAPON", 64);
  // A warm light behind the weapon on offer.
  AddPicture(Widget(panel, "Spotlight", {100, 146, 700, 380}), "unlock_spotlight").raycast_target = false;
  GameObject& picture = Widget(panel, "Picture", kUnlockPicture);
  unlock.weaponImage = AddPicture(picture, catalogue.weapons.empty() ? std::string() : catalogue.weapons[0].Picture);
  unlock.weaponName = AddLabel(panel, "Name", {0, 580, 900, 80}, "", 56);
  unlock.adbeginText = AddLabel(panel, "Countdown", {0, 665, 900, 130}, "", 48);
  for (const WeaponRecord& record : catalogue.weapons) unlock.weaponSprites.push_back(record.Picture);
  for (WeaponButton* button : list.buttons) unlock.weaponBtns.emplace_back(button);
  // The quiet way out, beside the offer: a plain button, not a red one.
  engine::Button& decline = AddButton(panel, "NoThanksButton", {270, 810, 360, 100}, "link_button");
  AddLabel(decline.Object(), "Text", {0, 0, 360, 100}, "NO THANKS", 36);
  ShowOnClick(decline, dialogue, false);
  dialogue.SetActive(false);
  return dialogue;
}

GameObject& BuildRemoveAdsDialogue(GameObject& menu) {
  GameObject& dialogue = BackdropAndPanel(menu, "RemoveAdsDialogue", kRemoveAdsPanel);
  GameObject& panel = *dialogue.Find("Panel");
  auto& remove = dialogue.AddComponent<RemoveAdsScript>();
  remove.RemoveAdsDialogue = dialogue;
  AddLabel(panel, "Title", {0, 50, 900, 90}, "REMOVE ADS", 64);
  AddLabel(panel, "Body", {60, 170, 780, 260},
           "No more banners and no adverts between screens, for good.\nRewarded videos stay, so you can still "
           "unlock weapons.",
           38);
  engine::Button& confirm = AddButton(panel, "ConfirmButton", {150, 480, 600, 130}, "button_confirm");
  AddLabel(confirm.Object(), "Text", {0, 0, 600, 130}, "REMOVE ADS", 48);
  Bind(confirm.onClick, remove, &RemoveAdsScript::RemoveAdsPurchased);
  GameObject& note = Widget(panel, "DoneNote", {0, 640, 900, 80});
  AddLabel(note, "Text", {0, 0, 900, 80}, "Adverts removed", 40).color = kDoneGreen;
  auto& fade = note.AddComponent<AutoDisablerOrDestroyer>();
  fade.DelayToCheck = kRemovedNoteSeconds;
  note.SetActive(false);
  ShowOnClick(confirm, note, true);
  Bind(AddButton(panel, "CloseButton", {780, 20, 100, 100}, "close").onClick, remove, &RemoveAdsScript::CloseButton);
  dialogue.SetActive(false);
  return dialogue;
}

GameObject& BuildMainMenu(engine::World& world, MainMenuHandler*& handler) {
  GameObject& menu = Layer(world, "HomeScreen");
  AddPicture(Widget(menu, "Background", kFullScreen), "home_background");
  handler = &menu.AddComponent<MainMenuHandler>();
  AddLabel(menu, "Title", {0, 56, 1080, 160}, std::string(kAppName), 130);
  AddLabel(menu, "Subtitle", {0, 212, 1080, 60}, "WEAPON SIMULATOR", 40);
  if (!flash_notice_said) {
    BuildFlashNotice(menu);
    flash_notice_said = true;
  }

  engine::Button& area = AddButton(menu, "SelectionArea", kSelectionArea, "showcase_card");
  area.onClick.AddListener([ref = engine::Ref<MainMenuHandler>(*handler)] {
    if (ref) ref->OnMainMenuSelectionArea("");
  });
  GameObject& card = area.Object();
  const std::string showcased = "weapon_ak47";
  AddPicture(Widget(card, "Showcase", WeaponPictureFor(showcased, kShowcaseSlot)), showcased).raycast_target = false;
  AddLabel(card, "Caption", {0, 300, 960, 70}, "CHOOSE YOUR WEAPON", 44);
  engine::Button& open2d = AddButton(card, "Weapons2D", {40, 400, 420, 190}, "button_menu_2d");
  AddLabel(open2d.Object(), "Text", {0, 0, 420, 190}, "2D WEAPONS", 48);
  Bind(open2d.onClick, *handler, &MainMenuHandler::Open2DWeaponSelection);
  // The raised button's caption sits on its face, above its depth.
  engine::Button& open3d = AddButton(card, "Weapons3D", {500, 400, 420, 190}, "button_menu_3d");
  AddLabel(open3d.Object(), "Text", {0, 0, 420, 170}, "3D WEAPONS", 48);
  Bind(open3d.onClick, *handler, &MainMenuHandler::Open3DWeaponSelection);

  GameObject& links = Widget(menu, "Links", kLinksRow);
  AddLink(links, 0, "RemoveAdsButton", "NO ADS", nullptr);
  AddLink(links, 1, "RateUsButton", "RATE US", &CustomAdsScript::OpenLink_RateUs);
  AddLink(links, 2, "MoreGamesButton", "MORE GAMES", &CustomAdsScript::OpenLink_MoreGames);
  AddLink(links, 3, "PrivacyButton", "PRIVACY", &CustomAdsScript::OpenLink_PrivacyPolicy);
  return menu;
}

}  // namespace

void BuildHome(engine::World& world) { BuildHome(world, BuiltInCatalogue()); }

void BuildHome(engine::World& world, const WeaponCatalogue& catalogue) {
  if (!GameConfigurationsScript::I) BuildGameConfigurations(world);
  GameObject& gameplay = BuildGameplayScreen(world, catalogue);
  MainMenuHandler* menu = nullptr;
  GameObject& home = BuildMainMenu(world, menu);
  // Made after the menu, so that the menu has asked for its banner before
  // a hand-over's visit switches to gameplay.
  auto& controller = world.CreateObject("GameController").AddComponent<GameControllerScript>();
  controller.homeScreen = home;
  controller.gameplayScreen = gameplay;

  const SelectionScreen flat = BuildWeaponSelection(home, gameplay, catalogue, Selection2D(), controller);
  const SelectionScreen shaded = BuildWeaponSelection(home, gameplay, catalogue, Selection3D(), controller);
  controller.weaponScript = flat.script;
  menu->weaponSelectionScript2D = flat.script;
  menu->weaponSelectionScript3D = shaded.script;
  menu->WeaponSelection2D = flat.screen;
  menu->WeaponSelection3D = shaded.screen;
  menu->UnlockWeaponPanel = BuildUnlockPanel(home, catalogue, flat);

  GameObject& remove_ads = BuildRemoveAdsDialogue(home);
  if (GameObject* button = home.Find("Links/RemoveAdsButton"))
    ShowOnClick(*button->GetComponent<engine::Button>(), remove_ads, true);

  gameplay.SetActive(false);
}

void BuildHomeOnGameplay(engine::World& world) { BuildHomeOnGameplay(world, BuiltInCatalogue()); }

void BuildHomeOnGameplay(engine::World& world, const WeaponCatalogue& catalogue) {
  BuildHome(world, catalogue);
  world.Find("HomeScreen")->SetActive(false);
  // Nor does the visit start as one the main menu began.
  world.Find("GameController")->SetActive(false);
  world.Find("Gameplay")->SetActive(true);
}

bool OpenHomeGameplay(engine::World& world) {
  if (world.ActiveSceneName() != kHomeScene) return false;
  GameObject* object = world.Find("GameController");
  auto* controller = object ? object->GetComponent<GameControllerScript>() : nullptr;
  GameObject* gameplay = controller ? controller->gameplayScreen.Get() : nullptr;
  if (!gameplay || gameplay->ActiveSelf()) return false;
  controller->HomeToGameplay();
  return true;
}

void BuildShellAndHome(engine::World& world) {
  BuildShell(world);
  world.LoadScene(kHomeScene);
}

}  // namespace scenes
