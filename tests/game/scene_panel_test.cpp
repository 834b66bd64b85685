#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/game_scene_manager.h"
#include "game/weapons/weapon_manager_script.h"
#include "support/scene_fixture.h"

namespace {

using scene_test::ConfigRig;
using scene_test::PanelLayout;
using scene_test::PanelRig;
using scene_test::Phone;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// The configuration object, then a gameplay panel opening in a launched
// scene; nothing has run a frame yet.
struct PanelScene {
  explicit PanelScene(PanelLayout layout = {}) : layout_(layout) {
    phone.world.RegisterScene("Home", [this](engine::World& w) { panel = scene_test::MakePanel(w, nullptr, layout_); });
    config = scene_test::MakeConfig(phone.world);
  }
  void Open() {
    phone.world.Launch("Home");
    phone.world.Frame(1.0 / 60);
  }
  engine::Preferences& Prefs() { return phone.world.Prefs(); }

  Phone phone;
  ConfigRig config;
  PanelRig panel;

 private:
  PanelLayout layout_;
};

TEST(GameSceneManagerTest, OpeningResetsTheVisitSwitchesAndLaysTheLinesOut) {
  PanelScene scene;
  scene.Prefs().SetInt("Vibration", 0);
  scene.Prefs().SetInt("InfiniteReload", 1);
  scene.Prefs().SetInt("RainEffect", 1);
  scene.Prefs().SetInt("HazeEffect", 1);
  scene.Prefs().SetInt("SnowEffect", 1);
  scene.Prefs().SetInt("FlashLight", 1);
  scene.phone.trace.Clear();

  scene.Open();

  EXPECT_THAT(scene.phone.PrefWrites(),
              ElementsAre("Vibration=1", "InfiniteReload=0", "RainEffect=0", "HazeEffect=0", "SnowEffect=0"));
  EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 1) << "the torch setting lasts across visits";
  EXPECT_FALSE(scene.panel.vibration_line->ActiveSelf());
  EXPECT_FALSE(scene.panel.torch_line->ActiveSelf());
  EXPECT_TRUE(scene.panel.reload_line->ActiveSelf());
  EXPECT_TRUE(scene.panel.rain_line->ActiveSelf());
  EXPECT_TRUE(scene.panel.haze_line->ActiveSelf());
  EXPECT_TRUE(scene.panel.snow_line->ActiveSelf());
  EXPECT_FALSE(scene.panel.rain->Enabled());
  EXPECT_FALSE(scene.panel.fog->Enabled());
  EXPECT_FALSE(scene.panel.snow->Enabled());
  EXPECT_TRUE(scene.config.config->IsNotInSplash);
  EXPECT_THAT(scene.phone.Logs(), IsSupersetOf({"Scene After in Gameplay: 1", "Main Scene Has Loaded",
                                                "Checking Loading Value: False"}));
}

TEST(GameSceneManagerTest, OpeningClosesTheLoadingScreenOneFrameLater) {
  PanelScene scene;
  scene.Open();
  EXPECT_TRUE(scene.config.loading_screen->ActiveSelf());
  scene.phone.world.Frame(1.0 / 60);
  EXPECT_FALSE(scene.config.loading_screen->ActiveSelf());
}

TEST(GameSceneManagerTest, TheTorchLineFollowsTheStoredTorchSetting) {
  for (int stored : {0, 1, 2}) {
    PanelScene scene;
    scene.Prefs().SetInt("FlashLight", stored);
    scene.Open();
    EXPECT_EQ(scene.panel.torch_line->ActiveSelf(), stored != 1) << "FlashLight " << stored;
  }
}

struct Layout {
  bool effects_panel_opened;
  bool focus;
  const char* drawer_clip;
  const char* focus_picture;
};

class GameSceneLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(GameSceneLayoutTest, TheDrawerAndFocusIconStartFromTheScenesFlags) {
  PanelScene scene(PanelLayout{GetParam().effects_panel_opened, GetParam().focus});
  scene.Open();
  EXPECT_EQ(scene.panel.drawer->Current(), GetParam().drawer_clip);
  EXPECT_EQ(scene.panel.drawer->PlayCount(), 1);
  EXPECT_EQ(scene.panel.focus_image->Sprite(), GetParam().focus_picture);
  EXPECT_EQ(scene.panel.focus->PlayCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, GameSceneLayoutTest,
                         ::testing::Values(Layout{false, false, "CloseEffects", "focus_on"},
                                           Layout{true, false, "OpenEffects", "focus_on"},
                                           Layout{false, true, "CloseEffects", "focus_off"}));

struct Switch {
  const char* name;
  std::function<void(GameSceneManager&)> press;
  const char* key;
  std::function<engine::GameObject*(PanelRig&)> line;
};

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
  scene.Prefs().SetInt(c.which.key, c.stored);

  c.which.press(*scene.panel.panel);

  EXPECT_EQ(scene.Prefs().GetInt(c.which.key), c.expected);
  EXPECT_EQ(c.which.line(scene.panel)->ActiveSelf(), c.expected != 1);
}

const Switch kVibration{"Vibration", [](GameSceneManager& p) { p.VibrationButton(); }, "Vibration",
                        [](PanelRig& r) { return r.vibration_line; }};
const Switch kRain{"Rain", [](GameSceneManager& p) { p.RainEffect(); }, "RainEffect",
                   [](PanelRig& r) { return r.rain_line; }};
const Switch kHaze{"Haze", [](GameSceneManager& p) { p.HazeEffect(); }, "HazeEffect",
                   [](PanelRig& r) { return r.haze_line; }};
const Switch kSnow{"Snow", [](GameSceneManager& p) { p.SnowEffect(); }, "SnowEffect",
                   [](PanelRig& r) { return r.snow_line; }};
const Switch kReload{"Reload", [](GameSceneManager& p) { p.ReloadButton(); }, "InfiniteReload",
                     [](PanelRig& r) { return r.reload_line; }};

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
                           std::string from = c.stored < 0 ? "Minus" + std::to_string(-c.stored)
                                                           : std::to_string(c.stored);
                           return std::string(c.which.name) + "From" + from;
                         });

struct Weather {
  const char* name;
  std::function<void(GameSceneManager&)> press;
  std::function<engine::CameraFilter*(PanelRig&)> filter;
  std::function<engine::GameObject*(PanelRig&)> line;
};

class GameSceneWeatherTest : public ::testing::TestWithParam<Weather> {};

TEST_P(GameSceneWeatherTest, PressedTwiceTheFilterGoesOnThenOffAndTheLineComesBack) {
  PanelScene scene;
  scene.Open();
  PanelRig& rig = scene.panel;
  scene.phone.trace.Clear();

  GetParam().press(*rig.panel);
  EXPECT_TRUE(GetParam().filter(rig)->Enabled());
  EXPECT_FALSE(GetParam().line(rig)->ActiveSelf());

  GetParam().press(*rig.panel);
  EXPECT_FALSE(GetParam().filter(rig)->Enabled());
  EXPECT_TRUE(GetParam().line(rig)->ActiveSelf());

  std::vector<std::string> switches;
  for (const auto& e : scene.phone.trace.OfType("filter"))
    switches.push_back(e["name"].get<std::string>() + (e["enabled"].get<bool>() ? " on" : " off"));
  const std::string name = GetParam().filter(rig)->name;
  EXPECT_THAT(switches, ElementsAre(name + " on", name + " off"));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, GameSceneWeatherTest,
    ::testing::Values(Weather{"Rain", [](GameSceneManager& p) { p.RainEffect(); }, [](PanelRig& r) { return r.rain; },
                              [](PanelRig& r) { return r.rain_line; }},
                      Weather{"Haze", [](GameSceneManager& p) { p.HazeEffect(); }, [](PanelRig& r) { return r.fog; },
                              [](PanelRig& r) { return r.haze_line; }},
                      Weather{"Snow", [](GameSceneManager& p) { p.SnowEffect(); }, [](PanelRig& r) { return r.snow; },
                              [](PanelRig& r) { return r.snow_line; }}),
    [](const ::testing::TestParamInfo<Weather>& info) { return std::string(info.param.name); });

TEST(GameSceneManagerTest, TheTorchSwitchWithoutPermissionOpensTheCameraPanelInstead) {
  for (int permission : {0, 9}) {
    PanelScene scene;
    scene.Prefs().SetInt("FlashPermission", permission);
    scene.Prefs().SetInt("FlashLight", 0);
    scene.Open();

    scene.panel.panel->TorchButton();

    EXPECT_TRUE(scene.config.camera_panel->ActiveSelf()) << "FlashPermission " << permission;
    EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 0);
    EXPECT_TRUE(scene.panel.torch_line->ActiveSelf());
  }
}

TEST(GameSceneManagerTest, TheTorchSwitchWithPermissionToggles) {
  PanelScene scene;
  scene.Prefs().SetInt("FlashPermission", 1);
  scene.Prefs().SetInt("FlashLight", 0);
  scene.Open();

  scene.panel.panel->TorchButton();
  EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 1);
  EXPECT_FALSE(scene.panel.torch_line->ActiveSelf());

  scene.panel.panel->TorchButton();
  EXPECT_EQ(scene.Prefs().GetInt("FlashLight"), 0);
  EXPECT_TRUE(scene.panel.torch_line->ActiveSelf());
  EXPECT_FALSE(scene.config.camera_panel->ActiveSelf());
}

TEST(GameSceneManagerTest, TheEffectsDrawerOpensAndClosesInTurn) {
  PanelScene scene;
  scene.Open();
  GameSceneManager& panel = *scene.panel.panel;

  panel.EffetcsButton();
  EXPECT_EQ(scene.panel.drawer->Current(), "OpenEffects");
  EXPECT_TRUE(panel.EffectsPanelOpened);

  panel.EffetcsButton();
  EXPECT_EQ(scene.panel.drawer->Current(), "CloseEffects");
  EXPECT_FALSE(panel.EffectsPanelOpened);
}

TEST(GameSceneManagerTest, FocusFlipsTheIconAndPlaysInThenOut) {
  PanelScene scene;
  scene.Open();
  GameSceneManager& panel = *scene.panel.panel;

  panel.OnWeaponFocus();
  EXPECT_TRUE(panel.Focus);
  EXPECT_EQ(scene.panel.focus_image->Sprite(), "focus_off");
  EXPECT_EQ(scene.panel.focus->Current(), "FocusIn");

  panel.OnWeaponFocus();
  EXPECT_FALSE(panel.Focus);
  EXPECT_EQ(scene.panel.focus_image->Sprite(), "focus_on");
  EXPECT_EQ(scene.panel.focus->Current(), "FocusOut");
}

TEST(GameSceneManagerTest, TheInfoDialogueShowsTheWeaponOnScreen) {
  PanelScene scene;
  scene.Open();
  // The manager's list is all the dialogue reads; it never needs to run.
  engine::GameObject& holder = scene.phone.world.CreateObject("Manager");
  holder.SetActive(false);
  auto& manager = holder.AddComponent<WeaponManagerScript>();
  manager.AllWeapons.push_back({"Pistol", "A small gun.", {}, {}});
  manager.AllWeapons.push_back({"Tazer", "Sparks at close range.", {}, {}});
  manager.CurrentWeapon = 1;
  GameSceneManager& panel = *scene.panel.panel;
  panel.weaponManagerScript = &manager;

  panel.InfoButtonClicked();
  EXPECT_TRUE(scene.panel.info_dialogue->ActiveSelf());
  EXPECT_EQ(scene.panel.info_name->Value(), "Tazer");
  EXPECT_EQ(scene.panel.info_text->Value(), "Sparks at close range.");

  panel.InfoPanelOkClicked();
  EXPECT_FALSE(scene.panel.info_dialogue->ActiveSelf());
}

TEST(GameSceneManagerTest, WithoutTheConfigurationObjectThePanelStillWorks) {
  Phone phone;
  PanelRig rig = scene_test::MakePanel(phone.world);
  phone.world.Frame(1.0 / 60);

  EXPECT_EQ(phone.world.Prefs().GetInt("Vibration"), 1);
  rig.panel->VibrationButton();
  rig.panel->TorchButton();
  rig.panel->InfoButtonClicked();

  EXPECT_EQ(phone.world.Prefs().GetInt("Vibration"), 0);
  EXPECT_TRUE(rig.info_dialogue->ActiveSelf());
  EXPECT_THAT(phone.trace.Errors(), ::testing::IsEmpty());
}

}  // namespace
