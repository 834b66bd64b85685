/*
 * Lays out the splash layer and wires its components in one pass. The notification texts and the
 * settings are read before the first object is made; then come the pictures and the bar, and then
 * the loading script, whose settings decide whether it is handed the bar's fill image. The splash
 * script is added last and is given the notification handler and the texts.
 */
#include "game/screens/splash_scene.h"

#include <string>

#include "game/content/notification_texts.h"
#include "game/screens/app_settings.h"
#include "game/screens/layout.h"
#include "game/screens/shell.h"
#include "game/shell/spalsh_script.h"
#include "mediation/notifications/notification_handler_script.h"
#include "mediation/services/loading_script.h"

namespace scenes {

using engine::GameObject;

namespace {

constexpr engine::Rect kLogoRect{340, 520, 400, 400};
constexpr engine::Rect kBarRect{140, 1560, 800, 56};

// The script holds the next scene's name itself, so changing it there stops the build here.
static_assert(SpalshScript::kNextScene == "Home");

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
  AddAppTitle(splash);

  GameObject& bar = Widget(splash, "LoadingBar", kBarRect);
  AddPicture(bar, "loading_bar_back");
  engine::Image& fill = AddPicture(Widget(bar, "Fill", {0, 0, kBarRect.width, kBarRect.height}), "loading_bar_fill");
  fill.filled = true;
  fill.fill_method = engine::Image::FillMethod::Horizontal;

  auto& loading = splash.AddComponent<KelvrinMediation::LoadingScript>();
  // Has to run before the test below, which reads the IsUsingLoading set here.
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

}  // namespace scenes
