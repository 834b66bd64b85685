#include "game/screens/startup_scene.h"

#include <string>

#include "game/scene/flashlight_plugin.h"
#include "game/scene/permission_script.h"
#include "game/screens/app_settings.h"
#include "game/screens/layout.h"
#include "game/screens/splash_scene.h"
#include "game/shell/game_configurations_script.h"
#include "mediation/wiring/mediation_root.h"

namespace scenes {

using engine::GameObject;

namespace {

// Centred on the 1080-wide screen: 90 + 900 + 90. The rectangles below are relative to the
// dialog's own corner, so a lone OK button is centred by 290 + 320 + 290 = 900.
constexpr engine::Rect kDialogRect{90, 560, 900, 700};
constexpr engine::Rect kDialogTitleRect{40, 40, 820, 100};
constexpr engine::Rect kDialogTextRect{40, 170, 820, 300};
constexpr engine::Rect kDialogOkRect{290, 520, 320, 130};

// Made hidden, so the caller can fill it with labels and buttons, and showing it later takes no
// more than activating it.
GameObject& Dialog(GameObject& parent, std::string name, std::string picture = "dialog_panel") {
  GameObject& dialog = Widget(parent, std::move(name), kDialogRect);
  AddPicture(dialog, std::move(picture));
  dialog.SetActive(false);
  return dialog;
}

void BuildPermissionPanels(PermissionScript& permission) {
  GameObject& object = permission.Object();

  // Asked before the torch is first used: the torch needs the camera.
  GameObject& flash = Dialog(object, "PermissionPanelFlash");
  AddLabel(flash, "Title", kDialogTitleRect, "TORCH", 64);
  AddLabel(flash, "Message", kDialogTextRect,
           "Shots can flash the camera torch. Allow the camera so the torch can light up?", 44);
  // Two buttons share the dialog's width evenly: 100 + 320 + 60 + 320 + 100 = 900.
  Bind(AddButton(flash, "OkButton", {100, 520, 320, 130}, "button_ok").onClick, permission,
       &PermissionScript::PermissionFlashOk);
  Bind(AddButton(flash, "RefuseButton", {480, 520, 320, 130}, "button_no").onClick, permission,
       &PermissionScript::PermissionFlashDenied);

  // Its title and text come from whoever opens it.
  GameObject& info = Dialog(object, "PermissionPanel");
  // Kept on the component so that the text can be replaced without searching the panel's children.
  permission.Title = AddLabel(info, "Title", kDialogTitleRect, "", 64);
  permission.Description = AddLabel(info, "Description", kDialogTextRect, "", 44);
  Bind(AddButton(info, "OkButton", kDialogOkRect, "button_ok").onClick, permission,
       &PermissionScript::PermissionPanelOk);

  permission.PermissionPanelFlash = flash;
  permission.PermissionPanel = info;
}

}  // namespace

GameConfigurationsScript& BuildGameConfigurations(engine::World& world) {
  GameObject& root = Layer(world, "GameConfigurations");
  auto& config = root.AddComponent<GameConfigurationsScript>();

  GameObject& sound = world.CreateObject("ButtonSound", &root);
  auto& click = sound.AddComponent<engine::AudioSource>();
  click.clip = engine::AudioClip{std::string(kButtonClickClip), 0.12f};
  config.ButtonSound = click;

  config.flashScript = world.CreateObject("FlashlightPlugin", &root).AddComponent<FlashlightPlugin>();

  auto& permission = Widget(root, "Permission", kFullScreen).AddComponent<PermissionScript>();
  BuildPermissionPanels(permission);
  config.permissionScript = permission;

  GameObject& internet = Dialog(root, "InternetPanel");
  AddLabel(internet, "Title", kDialogTitleRect, "NO INTERNET", 64);
  AddLabel(internet, "Message", kDialogTextRect, "Please check your connection. Open the Wi-Fi settings?", 44);
  Bind(AddButton(internet, "OkButton", kDialogOkRect, "button_ok").onClick, config,
       &GameConfigurationsScript::InternetPanelOkButton);
  config.InternetPanel = internet;

  // Up while "Home" loads; the screen that opens closes it.
  GameObject& loading = Widget(root, "LoadingScreen", kFullScreen);
  AddPicture(loading, "loading_background");
  AddLabel(loading, "Text", {0, 1500, 1080, 120}, "Loading...", 56);
  config.LoadingScreen = loading;

  // Read at launch: the file, with whatever was overridden before it.
  ApplySettings(AppSettings::Current().game, config);
  return config;
}

void BuildShell(engine::World& world) {
  BuildGameConfigurations(world);
  // Before any screen: the game's requests go through the facade from its
  // first screen on.
  mediation_wiring::BuildMediationRoot(world, LaunchMediationRootSettings());
}

// The shell's components wake when the scene's builder returns, so the
// configuration object is found by its place, not by its instance.
void HideShellLoadingScreen(engine::World& world) {
  if (GameObject* config = world.Find("GameConfigurations"))
    if (auto* script = config->GetComponent<GameConfigurationsScript>())
      if (GameObject* loading_screen = script->LoadingScreen.Get()) loading_screen->SetActive(false);
}

// Keep this order: the splash hides the configuration object's loading screen, which exists only
// once the shell is built.
void BuildStartup(engine::World& world) {
  BuildShell(world);
  BuildSplashScreen(world);
}

}  // namespace scenes
