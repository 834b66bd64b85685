#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/permission_script.h"
#include "support/scene_fixture.h"

namespace {

using scene_test::ConfigRig;
using scene_test::FakePermissionService;
using scene_test::PanelRig;
using scene_test::Phone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Answer = FakePermissionService::Answer;

constexpr const char* kCamera = "android.permission.CAMERA";

// The configuration object with its permission component, and the gameplay
// panel whose torch line the outcome moves, both past their first frame.
struct PermissionRig {
  explicit PermissionRig(bool with_panel = true) {
    config = scene_test::MakeConfig(phone.world);
    if (with_panel) panel = scene_test::MakePanel(phone.world);
    phone.world.Frame(1.0 / 60);
  }
  engine::Preferences& Prefs() { return phone.world.Prefs(); }

  Phone phone;
  ConfigRig config;
  PanelRig panel;
};

TEST(PermissionNamesTest, OnlyTheCameraHasAnAndroidName) {
  EXPECT_EQ(PermissionAndroidName(PermissionNames::Camera), kCamera);
  EXPECT_EQ(PermissionAndroidName(PermissionNames::ExternalStorageRead), "");
  EXPECT_EQ(PermissionAndroidName(PermissionNames::ExternalStorageWrite), "");
}

struct Outcome {
  const char* name;
  Answer answer;
  int flash_permission;
  int flash_light;
  bool torch_line_shown;
  bool info_panel_shown;
};

class PermissionOutcomeTest : public ::testing::TestWithParam<Outcome> {};

TEST_P(PermissionOutcomeTest, TheAnswerIsStoredAndShownOnTheNextFrame) {
  const Outcome& expected = GetParam();
  PermissionRig rig;
  rig.Prefs().SetInt("FlashLight", 2);  // neither on nor off, so both outcomes show
  rig.panel.torch_line->SetActive(!expected.torch_line_shown);
  rig.config.camera_panel->SetActive(true);

  rig.config.permission->PermissionFlashOk();
  EXPECT_FALSE(rig.config.camera_panel->ActiveSelf());
  EXPECT_THAT(rig.phone.permissions.asked, ElementsAre(kCamera));

  ASSERT_TRUE(rig.phone.permissions.Reply(expected.answer));
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0) << "the answer waits for the main thread's next frame";

  rig.phone.world.Frame(1.0 / 60);
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), expected.flash_permission);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), expected.flash_light);
  EXPECT_EQ(rig.panel.torch_line->ActiveSelf(), expected.torch_line_shown);
  EXPECT_EQ(rig.config.info_panel->ActiveSelf(), expected.info_panel_shown);
  if (expected.info_panel_shown) {
    EXPECT_EQ(rig.config.title->Value(), "PERMISSION INFO");
    EXPECT_EQ(rig.config.description->Value(),
              "Please Provide Permission Otherwise Some Effects And Features Will Not Work.");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, PermissionOutcomeTest,
                         ::testing::Values(Outcome{"Granted", Answer::kGrant, 1, 1, false, false},
                                           Outcome{"Refused", Answer::kDeny, 9, 0, true, true},
                                           Outcome{"RefusedForGood", Answer::kDenyAndDontAskAgain, 9, 0, true, true}),
                         [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

TEST(PermissionScriptTest, RefusingInTheAppsPanelStoresNineWithoutAskingThePlatform) {
  PermissionRig rig;
  rig.Prefs().SetInt("FlashLight", 1);
  rig.panel.torch_line->SetActive(false);
  rig.config.camera_panel->SetActive(true);

  rig.config.permission->PermissionFlashDenied();
  rig.phone.world.Frame(1.0 / 60);

  EXPECT_FALSE(rig.config.camera_panel->ActiveSelf());
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 9);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), 1);
  EXPECT_FALSE(rig.panel.torch_line->ActiveSelf());
  EXPECT_FALSE(rig.config.info_panel->ActiveSelf());
  EXPECT_THAT(rig.phone.permissions.asked, IsEmpty());
}

TEST(PermissionScriptTest, AnAnswerFromAnotherThreadReachesTheMainThreadNextFrame) {
  PermissionRig rig;
  rig.config.permission->PermissionFlashOk();

  ASSERT_TRUE(rig.phone.permissions.Reply(Answer::kGrant, /*from_another_thread=*/true));
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0);
  EXPECT_TRUE(rig.panel.torch_line->ActiveSelf());

  rig.phone.world.Frame(1.0 / 60);
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 1);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), 1);
  EXPECT_FALSE(rig.panel.torch_line->ActiveSelf());
}

TEST(PermissionScriptTest, AnAnswerAfterTheComponentIsGoneDoesNothing) {
  PermissionRig rig;
  rig.config.permission->PermissionFlashOk();
  rig.phone.world.Destroy(*rig.config.root);
  rig.phone.world.Frame(1.0 / 60);

  ASSERT_TRUE(rig.phone.permissions.Reply(Answer::kDeny, /*from_another_thread=*/true));
  rig.phone.world.Frame(1.0 / 60);

  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0);
  EXPECT_THAT(rig.phone.trace.Errors(), IsEmpty());
}

TEST(PermissionScriptTest, WithoutAGameplayPanelTheOutcomeIsStillStored) {
  PermissionRig rig(/*with_panel=*/false);
  rig.config.permission->PermissionFlashOk();
  rig.phone.permissions.Reply(Answer::kDeny);
  rig.phone.world.Frame(1.0 / 60);

  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 9);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), 0);
  EXPECT_TRUE(rig.config.info_panel->ActiveSelf());
}

TEST(PermissionScriptTest, WithoutAPermissionServiceNothingIsRecorded) {
  PermissionRig rig;
  rig.phone.world.GetServices().Set<device::PermissionService>(nullptr);

  rig.config.permission->PermissionFlashOk();
  rig.phone.world.Frame(1.0 / 60);

  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0);
  EXPECT_FALSE(rig.Prefs().HasKey("FlashLight"));
  EXPECT_THAT(rig.phone.Logs(), ::testing::Contains(std::string("No permission service to ask for ") + kCamera));
}

TEST(PermissionScriptTest, TheInformationPanelOpensWithItsTextsAndItsOkHidesIt) {
  PermissionRig rig;
  rig.config.permission->PermissionPanelOpen("Title here", "Body here");
  EXPECT_TRUE(rig.config.info_panel->ActiveSelf());
  EXPECT_EQ(rig.config.title->Value(), "Title here");
  EXPECT_EQ(rig.config.description->Value(), "Body here");

  rig.config.permission->PermissionPanelOk();
  EXPECT_FALSE(rig.config.info_panel->ActiveSelf());
}

}  // namespace
