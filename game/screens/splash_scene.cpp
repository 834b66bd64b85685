#include "game/screens/splash_scene.h"

#include <string>

#include "game/screens/app_settings.h"
#include "game/screens/layout.h"
#include "game/screens/notification_texts.h"
#include "game/screens/startup_scene.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/load_scene.h"
#include "game/shell/spalsh_script.h"
#include "game/shell/starting_script.h"
#include "mediation/notifications/notification_handler_script.h"
#include "mediation/services/loading_script.h"

namespace scenes {

using engine::GameObject;

namespace {

constexpr engine::Rect kLogoRect{340, 520, 400, 400};
constexpr engine::Rect kTitleRect{0, 980, 1080, 180};
constexpr engine::Rect kBarRect{140, 1560, 800, 56};
constexpr engine::Rect kSubtitleRect{0, 1500, 1080, 120};

static_assert(SpalshScript::kNextScene == "Home");
static_assert(StartingScript::kNextScene == kAdsTestingScene);
static_assert(LoadScene::kMainScene == kMainScene);

// A first scene's own screen shows while the services start: the
// configuration object's loading screen, drawn over every scene, would hide
// it. (The shell's components wake when the scene's builder returns, so the
// configuration object is found by its place, not by its instance.)
void HideShellLoadingScreen(engine::World& world) {
  if (GameObject* config = world.Find("GameConfigurations"))
    if (auto* script = config->GetComponent<GameConfigurationsScript>())
      if (GameObject* loading_screen = script->LoadingScreen.Get()) loading_screen->SetActive(false);
}

}  // namespace

SpalshScript& BuildSplashScreen(engine::World& world) {
  // The files first: a bad one stops the build before anything is made.
  const std::vector<NotificationInfo>& texts = BuiltInNotificationTexts();
  const AppSettings settings = AppSettings::Current();

  // The splash is the launch's loading screen: "Home" closes the shell's
  // anyway.
  HideShellLoadingScreen(world);

  GameObject& splash = Layer(world, std::string(kSplashLayer));
  AddPicture(splash, "splash_background");
  AddPicture(Widget(splash, "Logo", kLogoRect), "splash_logo");
  AddLabel(splash, "Title", kTitleRect, std::string(kAppName), 140);

  GameObject& bar = Widget(splash, "LoadingBar", kBarRect);
  AddPicture(bar, "loading_bar_back");
  engine::Image& fill = AddPicture(Widget(bar, "Fill", {0, 0, kBarRect.width, kBarRect.height}), "loading_bar_fill");
  fill.filled = true;
  fill.fill_method = engine::Image::FillMethod::Horizontal;

  auto& loading = splash.AddComponent<KelvrinMediation::LoadingScript>();
  mediation_wiring::ApplySettings(settings.mediation, loading);
  if (loading.IsUsingLoading)
    loading.LoadingFillImage = fill;
  else
    bar.SetActive(false);

  auto& handler = splash.AddComponent<NotificationHandlerScript>();
  auto& script = splash.AddComponent<SpalshScript>();
  script.notificationHandlerScript = handler;
  script.AllNotifications = texts;
  return script;
}

void BuildAdsTestStart(engine::World& world) {
  BuildShell(world);
  // Nothing in the ads test closes the shell's loading screen.
  HideShellLoadingScreen(world);
  GameObject& start = Layer(world, "AdsTestStart");
  AddPicture(start, "loading_background");
  AddLabel(start, "Text", kSubtitleRect, "Starting the ads test...", 56);
  start.AddComponent<StartingScript>();
}

void BuildAdsTestingScene(engine::World& world) {
  GameObject& screen = Layer(world, "AdsTesting");
  AddLabel(screen, "Title", {0, 120, 1080, 140}, "ADS TEST", 96);
}

void BuildMainScene(engine::World& world) {
  GameObject& screen = Layer(world, "Main");
  AddLabel(screen, "Title", kTitleRect, std::string(kAppName), 140);
}

}  // namespace scenes
