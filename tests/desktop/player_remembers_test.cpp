// The player's data folder keeps the person's answers to the phone's
// dialogs in the app's store: a second launch finds the consent obtained and
// the notification permission answered, and asks neither again. Also where
// the player puts the person for the consent form.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "app/app_test_support.h"
#include "app/session/app_session.h"
#include "platform/desktop/player/player.h"
#include "platform/device/service_prompts.h"
#include "support/recorder.h"

namespace desktop {
namespace {

constexpr double kFps = 60;

// An empty scene is enough: the tests drive the services and the store, not game objects.
void RegisterNothing(engine::World& world) { world.RegisterScene("Room", [](engine::World&) {}); }

// One run of the player on the data folder: the phone of an EEA user whose
// form waits for the person, as the window sets it up.
class PlayerRun {
 public:
  explicit PlayerRun(const std::string& data_dir) : session_({RegisterNothing, "Room", ""}) {
    armory::SessionOptions options;
    options.data_dir = data_dir;
    options.default_data_dir = true;
    std::ostringstream err;
    // An EXPECT, since ASSERT returns from its function and gtest does not allow that in a
    // constructor.
    EXPECT_TRUE(session_.Open(options, err)) << err.str();
    world_ = &session_.StartWorld(nullptr);
    sim::SimConsentForm& form = session_.Platform()->ConsentForm();
    // Set on every launch, the second too, so an Obtained seen there has to come from the data
    // folder.
    form.SetUserStatus(device::ConsentStatus::Required);
    form.SetFormAvailable(true);
    // Leaves the answer to the test: until AnswerForm is called the form stays unanswered.
    world_->GetServices().Get<device::ConsentFormScreen>()->SetPersonAnswers(true);
  }
  // The tests put the first run in its own block, so its world has ended before the second run
  // opens the same folder.
  ~PlayerRun() { session_.EndWorld(); }

  // The status is read after half a second of frames, not in the callback, so the update has time
  // to finish.
  device::ConsentStatus UpdatedStatus() {
    sim::SimConsentForm& form = session_.Platform()->ConsentForm();
    form.RequestInfoUpdate({}, [](const device::ConsentError&) {});
    Run(0.5);
    return form.Status();
  }
  // Loading answers through a callback while frames run, so the form is kept in a local and shown
  // afterwards. The ASSERT leaves only this helper; a test that depends on the form checks FormUp
  // itself.
  void ShowForm() {
    std::optional<device::LoadedConsentForm> loaded;
    session_.Platform()->ConsentForm().LoadForm(
        [&](std::optional<device::LoadedConsentForm> f, const device::ConsentError&) { loaded = f; });
    Run(0.5);
    ASSERT_TRUE(loaded);
    session_.Platform()->ConsentForm().Show(*loaded, [](const device::ConsentError&) {});
  }
  // The added half rounds to the nearest frame: 0.5 s is 30 frames, 0.1 s is 6, and 1 / kFps is
  // one even if the product falls just short of 1.
  void Run(double seconds) { engine::test::RunFrames(*world_, static_cast<int>(seconds * kFps + 0.5), kFps); }
  device::ConsentFormScreen& FormScreen() { return *world_->GetServices().Get<device::ConsentFormScreen>(); }
  device::NotificationPrompt& Prompt() { return *world_->GetServices().Get<device::NotificationPrompt>(); }
  sim::SimNotifications& Notifications() { return session_.Platform()->Notifications(); }
  engine::World& World() { return *world_; }

 private:
  armory::AppSession session_;
  // Belongs to the session; usable from StartWorld until EndWorld.
  engine::World* world_ = nullptr;
};

TEST(PlayerDataFolder, KeepsTheAnswersSoTheSecondLaunchAsksNeitherAgain) {
  armory::test::ScratchDir dir;
  const std::string data_dir = (dir / "data").string();
  {
    PlayerRun first(data_dir);
    EXPECT_EQ(first.UpdatedStatus(), device::ConsentStatus::Required);
    first.ShowForm();
    ASSERT_TRUE(first.FormScreen().FormUp());
    ASSERT_TRUE(first.FormScreen().AnswerForm("11000010110", 1));
    const auto request = first.Notifications().RequestPermission();
    ASSERT_TRUE(first.Prompt().PromptUp());
    ASSERT_TRUE(first.Prompt().AnswerPrompt(true));
    // The request is given a few frames to learn of the answer before its status is read.
    first.Run(0.1);
    EXPECT_EQ(request->Status(), device::NotificationPermissionStatus::kAllowed);
  }
  PlayerRun second(data_dir);
  // Read before the second run asks for an update, so the values can only be the stored ones.
  EXPECT_EQ(second.World().Prefs().GetString(sim::kTcfPurposeConsentsKey), "11000010110");
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(second.World().Prefs().GetInt(sim::kTcfGdprAppliesKey, -1), 1);
  EXPECT_EQ(second.UpdatedStatus(), device::ConsentStatus::Obtained) << "the stored answer: not asked again";
  const auto request = second.Notifications().RequestPermission();
  EXPECT_FALSE(second.Prompt().PromptUp()) << "no prompt on the second launch";
  second.Run(1 / kFps);
  EXPECT_EQ(request->Status(), device::NotificationPermissionStatus::kAllowed);
}

TEST(PlayerDataFolder, AFormLeftUnansweredIsAskedAgainNextTime) {
  armory::test::ScratchDir dir;
  const std::string data_dir = (dir / "data").string();
  {
    PlayerRun first(data_dir);
    EXPECT_EQ(first.UpdatedStatus(), device::ConsentStatus::Required);
    first.ShowForm();
    // 300 frames with nobody answering: waiting alone must not count as consent.
    first.Run(5);
    // Raised and left open when the run ends, so the second launch has to prompt again.
    first.Notifications().RequestPermission();
  }
  PlayerRun second(data_dir);
  EXPECT_EQ(second.UpdatedStatus(), device::ConsentStatus::Required);
  second.Notifications().RequestPermission();
  EXPECT_TRUE(second.Prompt().PromptUp());
}

TEST(PlayerConsentUser, IsInTheEeaUnlessTheSettingSaysElsewhere) {
  struct Case {
    const char* setting;  // null: not set
    bool in_eea;
    std::string problem;
  };
  // Null and empty quietly mean the EEA. Matching is by exact case, so "EEA" draws the complaint
  // though the result is the same, and an unknown word falls back to the EEA.
  const Case cases[] = {
      {nullptr, true, ""},
      {"", true, ""},
      {"eea", true, ""},
      {"elsewhere", false, ""},
      {"EEA", true, "armory: ARMORY_CONSENT_USER=EEA; expected eea or elsewhere (the EEA it is)"},
      {"usa", true, "armory: ARMORY_CONSENT_USER=usa; expected eea or elsewhere (the EEA it is)"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(ConsentUserInEea(c.setting, &problem), c.in_eea) << (c.setting ? c.setting : "not set");
    EXPECT_EQ(problem, c.problem) << (c.setting ? c.setting : "not set");
  }
}

}  // namespace
}  // namespace desktop
