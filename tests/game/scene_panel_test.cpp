/*
 * Tests the switch panel of the gameplay screen: what opening the scene resets and shows, and what
 * each button then changes. A PanelScene is built first and opened separately, so a test can store
 * settings that the opening will find. After Open the tests call the panel's button methods
 * directly and read back the preferences, the lines, the animations and the camera filters. A line
 * on a switch means that it is off, and only a stored 1 counts as on. Tables run the same checks
 * over the scene flags, the switches and the weather effects.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/game_scene_manager.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/device/image_effects.h"
#include "support/app_screens.h"

namespace {

using screen_test::Gameplay;
using screen_test::ScreenSetup;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

namespace paths = screen_test;

// How the scene data leaves the panel's two flags.
struct PanelLayout {
  // With both flags false the drawer starts closed and the focus icon is icon_focus_on.
  bool effects_panel_opened = false;
  bool focus = false;
};

// The configuration object, then the gameplay screen opening in a launched
// scene; nothing has run a frame yet.
struct PanelScene {
  explicit PanelScene(ScreenSetup setup = {}) : g(std::move(setup)) { config = &g.AddConfiguration(); }
  static ScreenSetup Laid(PanelLayout layout) {
    ScreenSetup setup;
    // The flags are set on the built panel before the scene is launched, because the opening reads
    // them. The layout is captured by value, since the callback runs after this function has
    // returned.
    setup.after_build = [layout](engine::World& w) {
      auto& panel = *w.Find(paths::kPanel)->GetComponent<GameSceneManager>();
      panel.EffectsPanelOpened = layout.effects_panel_opened;
      panel.Focus = layout.focus;
    };
    return setup;
  }
  // Launches the scene and runs exactly one frame. The loading-screen test counts from here, so
  // another frame in this place would break it.
  void Open() {
    g.world.Launch(scenes::kHomeScene);
    g.Frames(1);
  }
  engine::Preferences& Prefs() { return g.world.Prefs(); }
  GameSceneManager& Panel() { return g.Panel(); }
  bool Shown(const char* path) { return g.Shown(path); }

  Gameplay g;
  GameConfigurationsScript* config = nullptr;
};

TEST(GameSceneManagerTest, OpeningResetsTheVisitSwitchesAndLaysTheLinesOut) {
  PanelScene scene;
  // Each visit setting starts at the opposite of what the opening should leave, so a reset that
  // did not happen would be seen.
  scene.Prefs().SetInt("Vibration", 0);
  scene.Prefs().SetInt("InfiniteReload", 1);
  scene.Prefs().SetInt("RainEffect", 1);
  scene.Prefs().SetInt("HazeEffect", 1);
  scene.Prefs().SetInt("SnowEffect", 1);
  scene.Prefs().SetInt("FlashLight", 1);
  // Drops the writes made just above, which would otherwise be listed among those of the opening.
  scene.g.trace.Clear();

  scene.Open();

  // The match is exact and in order, so it also shows that FlashLight is not written at all.
  EXPECT_THAT(scene.g.PrefWrites(),
              ElementsAre("Vibration=1", "InfiniteReload=0", "RainEffect=0", "HazeEffect=0", "SnowEffect=0"));
  EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 1) << "the torch setting lasts across visits";
  EXPECT_FALSE(scene.Shown(paths::kVibrationLine));
  EXPECT_FALSE(scene.Shown(paths::kTorchLine));
  EXPECT_TRUE(scene.Shown(paths::kReloadLine));
  EXPECT_TRUE(scene.Shown(paths::kRainLine));
  EXPECT_TRUE(scene.Shown(paths::kHazeLine));
  EXPECT_TRUE(scene.Shown(paths::kSnowLine));
  EXPECT_FALSE(scene.g.Get<device::RainFilter>(paths::kCamera).Enabled());
  EXPECT_FALSE(scene.g.Get<device::FogFilter>(paths::kCamera).Enabled());
  EXPECT_FALSE(scene.g.Get<device::SnowFilter>(paths::kCamera).Enabled());
  EXPECT_TRUE(scene.config->IsNotInSplash);
  // Only these lines are required; the opening may log others beside them.
  EXPECT_THAT(scene.g.Logs(), IsSupersetOf({"Scene After in Gameplay: 1", "Main Scene Has Loaded",
                                            "Checking Loading Value: False"}));
}

TEST(GameSceneManagerTest, OpeningClosesTheLoadingScreenOneFrameLater) {
  PanelScene scene;
  scene.Open();
  // Open has already run one frame and the screen is still up; the second frame takes it down.
  EXPECT_TRUE(scene.Shown(paths::kLoadingScreen));
  scene.g.Frames(1);
  EXPECT_FALSE(scene.Shown(paths::kLoadingScreen));
}

TEST(GameSceneManagerTest, TheTorchLineFollowsTheStoredTorchSetting) {
  // Each value needs a scene of its own, since the line is laid out on opening. The 2 shows that
  // the test is for exactly 1 and not for any value other than 0.
  for (int stored : {0, 1, 2}) {
    PanelScene scene;
    scene.Prefs().SetInt("FlashLight", stored);
    scene.Open();
    EXPECT_EQ(scene.Shown(paths::kTorchLine), stored != 1) << "FlashLight " << stored;
  }
}

// The two flags a scene starts with, and the drawer clip and focus picture they must lead to.
struct Layout {
  bool effects_panel_opened;
  bool focus;
  const char* drawer_clip;
  const char* focus_picture;
};

class GameSceneLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(GameSceneLayoutTest, TheDrawerAndFocusIconStartFromTheScenesFlags) {
  PanelScene scene(PanelScene::Laid(PanelLayout{GetParam().effects_panel_opened, GetParam().focus}));
  scene.Open();
  const engine::Animation& drawer = scene.g.Get<engine::Animation>(paths::kDrawer);
  EXPECT_EQ(drawer.Current(), GetParam().drawer_clip);
  // Even a closed drawer gets there by playing its closing clip, once.
  EXPECT_EQ(drawer.PlayCount(), 1);
  EXPECT_EQ(scene.g.Get<engine::Image>(paths::kFocusButton).Sprite(), GetParam().focus_picture);
  // Starting with focus on changes only the icon; no focus clip is played on the camera until the
  // button is pressed.
  EXPECT_EQ(scene.g.Get<engine::Animation>(paths::kCamera).PlayCount(), 0);
}

// The picture runs opposite to the flag: focus false goes with icon_focus_on, focus true with
// icon_focus_off.
INSTANTIATE_TEST_SUITE_P(Flags, GameSceneLayoutTest,
                         ::testing::Values(Layout{false, false, "EffectsPanelClose", "icon_focus_on"},
                                           Layout{true, false, "EffectsPanelOpen", "icon_focus_on"},
                                           Layout{false, true, "EffectsPanelClose", "icon_focus_off"}));

// A button of the panel as data: the method it calls, the preference it toggles and the line that
// shows it is off.
struct Switch {
  const char* name;
  std::function<void(GameSceneManager&)> press;
  const char* key;
  const char* line;
};

// The preference before one press and after it.
struct SwitchCase {
  Switch which;
  int stored;
  int expected;
};

class GameSceneSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(GameSceneSwitchTest, PressingTogglesOneAgainstAnythingElseAndMovesTheLine) {
  const SwitchCase& c = GetParam();
  PanelScene scene;
  scene.Open();
  // Stored after Open, because the opening resets these five keys and would overwrite the value.
  // The line does not follow this write; it is the press that has to bring it into step.
  scene.Prefs().SetInt(c.which.key, c.stored);

  c.which.press(scene.Panel());

  // A stored 2 must become 1 and hide the line, while a stored 1 must become 0 and show it.
  EXPECT_EQ(scene.Prefs().GetInt(c.which.key), c.expected);
  EXPECT_EQ(scene.Shown(c.which.line), c.expected != 1);
}

const Switch kVibration{"Vibration", [](GameSceneManager& p) { p.VibrationButton(); }, "Vibration",
                        paths::kVibrationLine};
const Switch kRain{"Rain", [](GameSceneManager& p) { p.RainEffect(); }, "RainEffect", paths::kRainLine};
const Switch kHaze{"Haze", [](GameSceneManager& p) { p.HazeEffect(); }, "HazeEffect", paths::kHazeLine};
const Switch kSnow{"Snow", [](GameSceneManager& p) { p.SnowEffect(); }, "SnowEffect", paths::kSnowLine};
const Switch kReload{"Reload", [](GameSceneManager& p) { p.ReloadButton(); }, "InfiniteReload", paths::kReloadLine};

// Crosses the five switches with four stored values, 20 cases in all. Only 1 turns to 0; 0, 2 and
// -1 all turn to 1. The switches are copied into the cases.
std::vector<SwitchCase> SwitchCases() {
  std::vector<SwitchCase> cases;
  for (const Switch* s : {&kVibration, &kRain, &kHaze, &kSnow, &kReload})
    for (auto [stored, expected] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 1}, std::pair{-1, 1}})
      cases.push_back({*s, stored, expected});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Switches, GameSceneSwitchTest, ::testing::ValuesIn(SwitchCases()),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                           const SwitchCase& c = info.param;
                           // A test name may not hold a minus sign, so -1 is spelled out, as in
                           // "VibrationFromMinus1".
                           std::string from = c.stored < 0 ? "Minus" + std::to_string(-c.stored)
                                                           : std::to_string(c.stored);
                           return std::string(c.which.name) + "From" + from;
                         });

// A weather button with the filter it drives. The filter is given as a lookup and not as a
// reference, because it exists only once the test has built its own scene.
struct Weather {
  const char* name;
  std::function<void(GameSceneManager&)> press;
  std::function<engine::CameraFilter&(Gameplay&)> filter;
  const char* line;
};

class GameSceneWeatherTest : public ::testing::TestWithParam<Weather> {};

TEST_P(GameSceneWeatherTest, PressedTwiceTheFilterGoesOnThenOffAndTheLineComesBack) {
  PanelScene scene;
  scene.Open();
  engine::CameraFilter& filter = GetParam().filter(scene.g);
  // The opening may switch filters too, and only the two presses are to be counted below.
  scene.g.trace.Clear();

  // The opening has left the effect at 0, so the first press turns it on.
  GetParam().press(scene.Panel());
  EXPECT_TRUE(filter.Enabled());
  EXPECT_FALSE(scene.Shown(GetParam().line));

  GetParam().press(scene.Panel());
  EXPECT_FALSE(filter.Enabled());
  EXPECT_TRUE(scene.Shown(GetParam().line));

  // Every filter switch since the clearing is collected, not just those of the filter under test,
  // so a press that also touched another filter would fail the match.
  std::vector<std::string> switches;
  for (const auto& e : scene.g.trace.OfType("filter"))
    switches.push_back(e["name"].get<std::string>() + (e["enabled"].get<bool>() ? " on" : " off"));
  EXPECT_THAT(switches, ElementsAre(filter.name + " on", filter.name + " off"));
}

// The lookups spell out a reference as their return type. Left to deduction, a lambda would return
// a copy, and the test would watch that and not the filter on the camera.
INSTANTIATE_TEST_SUITE_P(
    Filters, GameSceneWeatherTest,
    ::testing::Values(Weather{"Rain", [](GameSceneManager& p) { p.RainEffect(); },
                              [](Gameplay& g) -> engine::CameraFilter& {
                                return g.Get<device::RainFilter>(paths::kCamera);
                              },
                              paths::kRainLine},
                      Weather{"Haze", [](GameSceneManager& p) { p.HazeEffect(); },
                              [](Gameplay& g) -> engine::CameraFilter& {
                                return g.Get<device::FogFilter>(paths::kCamera);
                              },
                              paths::kHazeLine},
                      Weather{"Snow", [](GameSceneManager& p) { p.SnowEffect(); },
                              [](Gameplay& g) -> engine::CameraFilter& {
                                return g.Get<device::SnowFilter>(paths::kCamera);
                              },
                              paths::kSnowLine}),
    [](const ::testing::TestParamInfo<Weather>& info) { return std::string(info.param.name); });

TEST(GameSceneManagerTest, TheTorchSwitchWithoutPermissionOpensTheCameraPanelInstead) {
  // Only a FlashPermission of 1 counts as granted; 9 must be treated like 0.
  for (int permission : {0, 9}) {
    PanelScene scene;
    scene.Prefs().SetInt("FlashPermission", permission);
    scene.Prefs().SetInt("FlashLight", 0);
    scene.Open();

    scene.Panel().TorchButton();

    EXPECT_TRUE(scene.Shown(paths::kCameraPanel)) << "FlashPermission " << permission;
    // The press only asks: the setting and its line stay as they were until the torch may be used.
    EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 0);
    EXPECT_TRUE(scene.Shown(paths::kTorchLine));
  }
}

TEST(GameSceneManagerTest, TheTorchSwitchWithPermissionToggles) {
  PanelScene scene;
  scene.Prefs().SetInt("FlashPermission", 1);
  // Can be stored before Open, unlike the other switches, because the opening leaves the torch
  // setting alone.
  scene.Prefs().SetInt("FlashLight", 0);
  scene.Open();

  scene.Panel().TorchButton();
  EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 1);
  EXPECT_FALSE(scene.Shown(paths::kTorchLine));

  scene.Panel().TorchButton();
  EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 0);
  EXPECT_TRUE(scene.Shown(paths::kTorchLine));
  EXPECT_FALSE(scene.Shown(paths::kCameraPanel));
}

TEST(GameSceneManagerTest, TheEffectsDrawerOpensAndClosesInTurn) {
  PanelScene scene;
  scene.Open();
  GameSceneManager& panel = scene.Panel();
  const engine::Animation& drawer = scene.g.Get<engine::Animation>(paths::kDrawer);

  // The default layout starts closed, so the first press opens. The flag and the clip have to
  // change together, since the next press goes by the flag.
  panel.EffetcsButton();
  EXPECT_EQ(drawer.Current(), "EffectsPanelOpen");
  EXPECT_TRUE(panel.EffectsPanelOpened);

  panel.EffetcsButton();
  EXPECT_EQ(drawer.Current(), "EffectsPanelClose");
  EXPECT_FALSE(panel.EffectsPanelOpened);
}

TEST(GameSceneManagerTest, FocusFlipsTheIconAndPlaysInThenOut) {
  PanelScene scene;
  scene.Open();
  GameSceneManager& panel = scene.Panel();
  const engine::Image& icon = scene.g.Get<engine::Image>(paths::kFocusButton);
  // The focus clips play on the camera object, while the icon belongs to the button; one press
  // moves both.
  const engine::Animation& focus = scene.g.Get<engine::Animation>(paths::kCamera);

  panel.OnWeaponFocus();
  EXPECT_TRUE(panel.Focus);
  EXPECT_EQ(icon.Sprite(), "icon_focus_off");
  EXPECT_EQ(focus.Current(), "FocusIn");

  panel.OnWeaponFocus();
  EXPECT_FALSE(panel.Focus);
  EXPECT_EQ(icon.Sprite(), "icon_focus_on");
  EXPECT_EQ(focus.Current(), "FocusOut");
}

TEST(GameSceneManagerTest, TheInfoDialogueShowsTheWeaponOnScreen) {
  // The two weapons differ in name and text, so a dialogue filled from the wrong one is noticed.
  screen_test::WeaponSetup pistol, tazer;
  pistol.name = "Pistol";
  pistol.info = "A small gun.";
  tazer.name = "Tazer";
  tazer.type = WeaponType::Tazer;
  tazer.info = "Sparks at close range.";
  ScreenSetup setup;
  setup.weapons = {pistol, tazer};
  PanelScene scene(setup);
  // An index into the weapons of the setup, counted from 0, so 1 picks the Tazer. It is stored
  // before Open because the weapon is chosen while the scene starts.
  scene.Prefs().SetInt("SelectedWeapon", 1);
  scene.Open();
  ASSERT_EQ(scene.g.Manager().CurrentWeapon, 1);
  GameSceneManager& panel = scene.Panel();

  panel.InfoButtonClicked();
  EXPECT_TRUE(scene.Shown(paths::kInfoDialogue));
  EXPECT_EQ(scene.g.Get<engine::Text>("Gameplay/InfoDialogue/Title").Value(), "Tazer");
  EXPECT_EQ(scene.g.Get<engine::Text>("Gameplay/InfoDialogue/Body").Value(), "Sparks at close range.");

  panel.InfoPanelOkClicked();
  EXPECT_FALSE(scene.Shown(paths::kInfoDialogue));
}

TEST(GameSceneManagerTest, WithoutTheConfigurationObjectThePanelStillWorks) {
  ScreenSetup setup;
  setup.configuration = false;
  // Built by hand, since the constructor of PanelScene adds the configuration object that must be
  // absent here.
  Gameplay g(setup);
  g.world.Launch(scenes::kHomeScene);
  g.Frames(1);
  // Makes sure the shared instance really is empty; with one in place the rest would prove
  // nothing.
  ASSERT_FALSE(GameConfigurationsScript::I);

  EXPECT_EQ(g.world.Prefs().GetInt("Vibration"), 1);
  g.Panel().VibrationButton();
  // No permission has been stored, so this takes the camera-panel path. It is pressed only to show
  // that it raises no error without the configuration object.
  g.Panel().TorchButton();
  g.Panel().InfoButtonClicked();

  EXPECT_EQ(g.world.Prefs().GetInt("Vibration"), 0);
  EXPECT_TRUE(g.Shown(paths::kInfoDialogue));
  EXPECT_THAT(g.trace.Errors(), ::testing::IsEmpty());
}

}  // namespace
