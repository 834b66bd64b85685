#include "game/screens/ads_test_scene.h"

#include "game/screens/layout.h"
#include "game/screens/shell.h"
#include "game/shell/starting_script.h"

namespace scenes {

using engine::GameObject;

namespace {

constexpr engine::Rect kSubtitleRect{0, 1500, 1080, 120};

static_assert(StartingScript::kNextScene == kAdsTestingScene);

}  // namespace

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

}  // namespace scenes
