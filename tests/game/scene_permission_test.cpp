/*
 * Plays the camera permission flow on a simulated phone and reads the result back from the
 * preferences, the torch line and the information panel. A request goes from the script to the
 * phone, the answer comes back on another thread, and its effects appear when the main thread runs
 * its next frame. The tests therefore reply, check that nothing has moved yet where that matters,
 * step one frame and look again. Most of them work through a rig that owns a world of its own, so
 * stored values don't leak between cases. The last test replaces the phone's service with one that
 * outlives the world.
 */
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/permission_script.h"
#include "support/app_screens.h"

namespace {

using screen_test::Gameplay;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Answer = sim::SimPermissions::Answer;

constexpr const char* kCamera = "android.permission.CAMERA";

// The configuration object with its permission component, and the gameplay
// screen whose torch line the outcome moves, both past their first frame.
struct PermissionRig {
  // Without the panel the home scene is never launched, so TorchLine() has nothing to rely on in
  // such a rig. The component is looked up last, after the launch and the first frame, because the
  // pointer must refer to the object that the test goes on using.
  explicit PermissionRig(bool with_panel = true) {
    scenes::BuildGameConfigurations(g.world);
    if (with_panel) g.world.Launch(scenes::kHomeScene);
    g.Frames(1);
    permission = &g.Get<PermissionScript>("GameConfigurations/Permission");
  }
  engine::Preferences& Prefs() { return g.world.Prefs(); }
  engine::GameObject& TorchLine() { return g.At(screen_test::kTorchLine); }
  engine::GameObject& CameraPanel() { return g.At(screen_test::kCameraPanel); }
  bool InfoPanelShown() { return g.Shown(screen_test::kInfoPanel); }
  std::string Title() { return g.Get<engine::Text>(screen_test::kInfoPanelTitle).Value(); }
  std::string Description() { return g.Get<engine::Text>(screen_test::kInfoPanelText).Value(); }
  // The person answers the phone's dialog, which delivers the answer on a
  // thread of its own.
  bool Reply(Answer answer) { return g.Permissions().AnswerOldest(answer); }

  Gameplay g;
  // Borrowed from the world inside g. It dangles once the configuration object is destroyed, so a
  // test that destroys it must go on through g alone.
  PermissionScript* permission = nullptr;
};

TEST(PermissionNamesTest, OnlyTheCameraHasAnAndroidName) {
  EXPECT_EQ(PermissionAndroidName(PermissionNames::Camera), kCamera);
  EXPECT_EQ(PermissionAndroidName(PermissionNames::ExternalStorageRead), "");
  EXPECT_EQ(PermissionAndroidName(PermissionNames::ExternalStorageWrite), "");
}

// One row per answer. A grant stores 1 and 1 and hides the torch line; either refusal stores 9 and
// 0, shows the line and opens the information panel. FlashPermission reads 0 until an answer has
// been handled.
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
  // Starts the line in the opposite state, so the later check passes only if the outcome really
  // moved it. For Granted, which expects it hidden, it starts shown.
  rig.TorchLine().SetActive(!expected.torch_line_shown);
  rig.CameraPanel().SetActive(true);

  rig.permission->PermissionFlashOk();
  EXPECT_FALSE(rig.CameraPanel().ActiveSelf());
  EXPECT_THAT(rig.g.PermissionsAsked(), ElementsAre(kCamera));

  ASSERT_TRUE(rig.Reply(expected.answer));
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0) << "the answer waits for the main thread's next frame";

  rig.g.world.Frame(1.0 / 60);
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), expected.flash_permission);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), expected.flash_light);
  EXPECT_EQ(rig.TorchLine().ActiveSelf(), expected.torch_line_shown);
  EXPECT_EQ(rig.InfoPanelShown(), expected.info_panel_shown);
  if (expected.info_panel_shown) {
    EXPECT_EQ(rig.Title(), "PERMISSION INFO");
    EXPECT_EQ(rig.Description(),
              "Please Provide Permission Otherwise Some Effects And Features Will Not Work.");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, PermissionOutcomeTest,
                         ::testing::Values(Outcome{"Granted", Answer::kGrant, 1, 1, false, false},
                                           Outcome{"Refused", Answer::kRefuse, 9, 0, true, true},
                                           Outcome{"RefusedForGood", Answer::kRefuseForGood, 9, 0, true, true}),
                         [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

TEST(PermissionScriptTest, RefusingInTheAppsPanelStoresNineWithoutAskingThePlatform) {
  PermissionRig rig;
  // A 1 here would turn to 0 if this path behaved like a refusal in the phone's dialog. Refusing
  // in the app's own panel writes only FlashPermission, and leaves the light setting, the torch
  // line and the information panel as they were.
  rig.Prefs().SetInt("FlashLight", 1);
  rig.TorchLine().SetActive(false);
  rig.CameraPanel().SetActive(true);

  rig.permission->PermissionFlashDenied();
  rig.g.world.Frame(1.0 / 60);

  EXPECT_FALSE(rig.CameraPanel().ActiveSelf());
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 9);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), 1);
  EXPECT_FALSE(rig.TorchLine().ActiveSelf());
  EXPECT_FALSE(rig.InfoPanelShown());
  EXPECT_THAT(rig.g.PermissionsAsked(), IsEmpty());
}

TEST(PermissionScriptTest, AnAnswerFromAnotherThreadReachesTheMainThreadNextFrame) {
  PermissionRig rig;
  rig.permission->PermissionFlashOk();

  ASSERT_TRUE(rig.Reply(Answer::kGrant));
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0);
  // The rig leaves the torch line shown, so this and the check after the frame together pin the
  // change to that frame.
  EXPECT_TRUE(rig.TorchLine().ActiveSelf());

  rig.g.world.Frame(1.0 / 60);
  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 1);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), 1);
  EXPECT_FALSE(rig.TorchLine().ActiveSelf());
}

TEST(PermissionScriptTest, AnAnswerAfterTheComponentIsGoneDoesNothing) {
  PermissionRig rig;
  rig.permission->PermissionFlashOk();
  // The request is still open on the phone when its asker is destroyed. The frame lets the
  // destruction finish before the answer is given.
  rig.g.world.Destroy(rig.g.At(screen_test::kConfig));
  rig.g.world.Frame(1.0 / 60);

  ASSERT_TRUE(rig.Reply(Answer::kRefuse));
  rig.g.world.Frame(1.0 / 60);

  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0);
  EXPECT_THAT(rig.g.trace.Errors(), IsEmpty());
}

TEST(PermissionScriptTest, WithoutAGameplayPanelTheOutcomeIsStillStored) {
  PermissionRig rig(/*with_panel=*/false);
  rig.permission->PermissionFlashOk();
  // The result isn't asserted here; the stored 9 below already shows that a request was open and
  // was answered.
  rig.Reply(Answer::kRefuse);
  rig.g.world.Frame(1.0 / 60);

  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 9);
  EXPECT_EQ(rig.Prefs().GetInt("FlashLight"), 0);
  EXPECT_TRUE(rig.InfoPanelShown());
}

TEST(PermissionScriptTest, WithoutAPermissionServiceNothingIsRecorded) {
  PermissionRig rig;
  // Removed after the rig's first frame, so the script has to find the service missing at the
  // moment of the request.
  rig.g.world.GetServices().Set<device::PermissionService>(nullptr);

  rig.permission->PermissionFlashOk();
  rig.g.world.Frame(1.0 / 60);

  EXPECT_EQ(rig.Prefs().GetInt("FlashPermission"), 0);
  // GetInt reads 0 for an unset key as well as for a stored zero, so HasKey is what shows that
  // nothing was written.
  EXPECT_FALSE(rig.Prefs().HasKey("FlashLight"));
  EXPECT_THAT(rig.g.Logs(), ::testing::Contains(std::string("No permission service to ask for ") + kCamera));
}

TEST(PermissionScriptTest, TheInformationPanelOpensWithItsTextsAndItsOkHidesIt) {
  PermissionRig rig;
  rig.permission->PermissionPanelOpen("Title here", "Body here");
  EXPECT_TRUE(rig.InfoPanelShown());
  EXPECT_EQ(rig.Title(), "Title here");
  EXPECT_EQ(rig.Description(), "Body here");

  rig.permission->PermissionPanelOk();
  EXPECT_FALSE(rig.InfoPanelShown());
}

// A phone dialog that outlives the app's world: it keeps the callbacks and
// answers when the person does, on a thread of its own.
class LateDialog : public device::PermissionService {
 public:
  // Reports the permission as not held, so a caller that checks first still goes on to ask.
  bool HasUserAuthorizedPermission(std::string_view) override { return false; }
  void RequestUserPermission(std::string_view permission, device::PermissionCallbacks callbacks) override {
    // Copied into a string, because the text behind the view need not outlive the call.
    asked.emplace_back(permission);
    open.push_back(std::move(callbacks));
  }
  std::vector<std::string> asked;
  std::vector<device::PermissionCallbacks> open;
};

// The app may go while the permission dialog is up, and the phone answers
// afterwards: the answer is dropped and touches nothing of the world that
// asked (the sanitizer builds watch for that).
TEST(PermissionScriptTest, AnAnswerThatArrivesAfterTheWorldHasGoneIsDropped) {
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted ? "granted" : "denied");
    // Declared before the rig, and so destroyed after it: the world keeps a plain pointer to this
    // service, and the callbacks must still exist once the world has gone.
    LateDialog dialog;
    auto rig = std::make_unique<PermissionRig>();
    rig->g.world.GetServices().Set<device::PermissionService>(&dialog);
    rig->permission->PermissionFlashOk();
    ASSERT_THAT(dialog.asked, ElementsAre(kCamera));
    rig.reset();

    std::thread phone([&] {
      const auto& callbacks = dialog.open.front();
      (granted ? callbacks.granted : callbacks.denied)(kCamera);
    });
    // Joining inside the loop body keeps the dialog and the flag, both captured by reference,
    // alive until the callback has returned.
    phone.join();
  }
}

}  // namespace
