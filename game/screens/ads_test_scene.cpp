#include "game/screens/ads_test_scene.h"

#include <string>

#include "game/screens/layout.h"
#include "game/screens/shell.h"
#include "game/shell/starting_script.h"
#include "mediation/services/test_ads_script.h"

namespace scenes {

using engine::GameObject;
using engine::Rect;

namespace {

constexpr Rect kSubtitleRect{0, 1500, 1080, 120};

static_assert(StartingScript::kNextScene == kAdsTestingScene);

// The square banner takes x 90-990 of y 1170-1920 at the bottom centre, and
// of y 0-750 when "BOTH BANNERS" puts it on top: every button sits above
// y 1160, and the banner buttons between y 750 and 1170, where neither
// place covers them, so "HIDE BANNERS" can always be reached.
constexpr Rect kStatusPanel{20, 95, 1040, 430};
constexpr float kColumnStep = 260;
constexpr float kButtonWidth = 240;
constexpr float kButtonHeight = 80;
constexpr float kRowStep = 90;
constexpr float kCaptionHeight = 36;
// The refresh is quick enough that a toggle's new value shows while the
// tester still looks at it, and slow enough to read.
constexpr float kUpdateTextSeconds = 0.5f;
// The switches' face: the plain button, tinted amber.
constexpr engine::Color kSwitchTint{1, 0.75f, 0.35f, 1};
constexpr engine::Color kCaptionGrey{0.7f, 0.72f, 0.76f, 1};

// A group of the panel: its caption, then its rows of buttons below.
GameObject& Group(GameObject& screen, const char* name, const char* caption, float y, int rows) {
  const float height = kCaptionHeight + static_cast<float>(rows) * kRowStep;
  GameObject& group = Widget(screen, name, {20, y, 1040, height});
  engine::Text& text = AddLabel(group, "Caption", {0, 0, 1040, kCaptionHeight}, caption, 30);
  text.align = engine::Text::Align::Left;
  text.color = kCaptionGrey;
  return group;
}

engine::Ref<engine::Button> PanelButton(GameObject& group, const char* name, int row, int column, const char* caption,
                                        engine::Color tint = {}) {
  const Rect rect{static_cast<float>(column) * kColumnStep, kCaptionHeight + static_cast<float>(row) * kRowStep,
                  kButtonWidth, kButtonHeight};
  engine::Button& button = AddButton(group, name, rect, "link_button");
  if (tint.a > 0) button.Object().GetComponent<engine::Image>()->SetColor(tint);
  AddLabel(button.Object(), "Text", {0, 0, kButtonWidth, kButtonHeight}, caption, 30);
  return engine::Ref<engine::Button>(button);
}

engine::Ref<engine::Text> StatusText(GameObject& parent, const char* name, Rect rect, int size) {
  engine::Text& text = AddLabel(parent, name, rect, "", size);
  text.align = engine::Text::Align::Left;
  return engine::Ref<engine::Text>(text);
}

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
  AddPicture(screen, "selection_background");
  AddLabel(screen, "Title", {20, 10, 700, 80}, "ADS TEST", 64).align = engine::Text::Align::Left;
  auto& panel = screen.AddComponent<TestAdsScript>();
  panel.UpdateTextTimer = kUpdateTextSeconds;
  panel.LevelNumber = 1;
  panel.Mode = "normal";
  // The game's own interstitial request: with the countdown, restarting it.
  panel.interstitialwithtimer = true;
  panel.interstitialresettimer = true;
  panel.interstitialtype = InterstitialType::Mediation;
  // Placed for the tester to find; the panel gives it no operation.
  engine::Button& privacy = AddButton(screen, "PrivacyPolicy", {800, 15, 260, 70}, "link_button");
  AddLabel(privacy.Object(), "Text", {0, 0, 260, 70}, "PRIVACY POLICY", 26);
  panel.privacypolicy = privacy;

  GameObject& status = Widget(screen, "Status", kStatusPanel);
  AddPicture(status, "panel");
  panel.InitializationText = StatusText(status, "InitializationText", {30, 12, 980, 76}, 30);
  panel.AdsStatus = StatusText(status, "AdsStatus", {30, 92, 980, 260}, 28);
  panel.TimeText = StatusText(status, "TimeText", {30, 362, 980, 52}, 34);

  GameObject& inter = Group(screen, "Interstitial", "INTERSTITIAL TEST", 535, 2);
  panel.interstitialtimetest = PanelButton(inter, "TimerTest", 0, 0, "BY TIMER FLAGS");
  panel.interstitialtypetest = PanelButton(inter, "TypeTest", 0, 1, "BY TYPE");
  panel.intersititialtestvalues =
      StatusText(inter, "Values", {2 * kColumnStep, kCaptionHeight, 2 * kColumnStep - 20, kButtonHeight}, 28);
  panel.toggleintersititialtimer = PanelButton(inter, "WithTimer", 1, 0, "SWITCH WITH TIMER", kSwitchTint);
  panel.toggleintersititialresettimer = PanelButton(inter, "ResetTimer", 1, 1, "SWITCH RESET TIMER", kSwitchTint);
  panel.toggleintersititialtype = PanelButton(inter, "Type", 1, 2, "SWITCH TYPE", kSwitchTint);

  GameObject& banners = Group(screen, "Banners", "BANNERS (BOTTOM CENTRE)", 755, 1);
  panel.showbanner = PanelButton(banners, "Banner", 0, 0, "BANNER");
  panel.showsqaurebanner = PanelButton(banners, "SquareBanner", 0, 1, "SQUARE BANNER");
  panel.showbothbanner = PanelButton(banners, "BothBanners", 0, 2, "BOTH BANNERS");
  panel.hideallbanners = PanelButton(banners, "HideBanners", 0, 3, "HIDE BANNERS");

  GameObject& full = Group(screen, "FullScreen", "FULL SCREEN", 885, 1);
  panel.showappopen = PanelButton(full, "AppOpen", 0, 0, "APP OPEN");
  panel.rewardded = PanelButton(full, "RewardedVideo", 0, 1, "REWARDED VIDEO");
  panel.rewardedinterstitial = PanelButton(full, "RewardedInterstitial", 0, 2, "REWARDED INTERSTITIAL");
  panel.removeads = PanelButton(full, "RemoveAds", 0, 3, "REMOVE ADS");

  GameObject& events = Group(screen, "Events", "LEVEL EVENTS AND CONSENT", 1015, 1);
  panel.levelstart = PanelButton(events, "LevelStart", 0, 0, "LEVEL START");
  panel.levelcomplete = PanelButton(events, "LevelComplete", 0, 1, "LEVEL COMPLETE");
  panel.levelfail = PanelButton(events, "LevelFail", 0, 2, "LEVEL FAIL");
  panel.resetgdpr = PanelButton(events, "ResetConsent", 0, 3, "RESET CONSENT");
}

}  // namespace scenes
