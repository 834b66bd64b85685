// The steps that play the person at the phone for the mediation layer's
// device services: pressing a system dialog's button and setting how the
// network answers a ping. They run against a small app of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using engine::GameObject;
using engine::World;
using ::testing::ElementsAre;

// Builds a scene with the mediation manager and two buttons, one that opens the manager's dialog
// and one that asks it for a ping. The manager's callbacks write plain log lines, and the tests
// tap a button, play the person or the network through scenario steps, and read those lines back
// from the run. For the dialog the trace events are read as well, since the order of pause, press,
// callback and resume is the point.
void BuildMain(World& world) {
  GameObject& root = world.CreateObject("KelvrinMediation");
  root.AddComponent<SDKManager>().InTestingMode = true;
  GameObject& canvas = world.CreateObject("Canvas");
  GameObject& offline = world.CreateObject("Offline", &canvas);
  offline.AddComponent<engine::Button>().onClick.AddListener([&world] {
    // Instance is read when the button is pressed, so the manager must be up by then; the
    // scenarios run for 0.1 after launch before they tap.
    SDKManager::Instance->ShowDialog([&world] { world.Log("OK pressed"); });
  });
  GameObject& probe = world.CreateObject("Ping", &canvas);
  probe.AddComponent<engine::Button>().onClick.AddListener([&world] {
    SDKManager::Instance->CheckInternetPing("Probe", [&world](bool good, int64_t limit) {
      // The limit is logged as the manager reports it, so the expected "under 120" also checks the
      // threshold handed to the callback.
      world.Log(std::string("ping ") + (good ? "good" : "bad") + " under " + std::to_string(limit));
    });
  });
}

void RegisterMain(World& world) { world.RegisterScene("Main", BuildMain); }
const headless::AppDefinition kApp{RegisterMain, "Main", "", {}};

RunResult Play(std::string_view text) {
  headless::RunOptions options;
  options.app = &kApp;
  return RunText(text, options);
}

TEST(AppDialog, APressedOkRunsTheAppsCallbackThenResumesTheActivity) {
  const RunResult run = Play("launch\nrun 0.1\ntap Canvas/Offline\ndialog press OK\nexpect log \"OK pressed\"\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // Three kinds of event go into one list because their order relative to each other is what is
  // tested; a list for each kind would lose it.
  std::vector<std::string> story;
  for (const auto& e : run.Events()) {
    const std::string type = e.value("type", "");
    if (type == "dialog") story.push_back("dialog " + e.value("action", ""));
    if (type == "activity") story.push_back(e.value("call", ""));
    if (type == "log" && e.value("text", "") == "OK pressed") story.push_back("callback");
  }
  // The match is exact, so an additional pause or resume anywhere in the run would fail as well.
  // The callback has to come before onResume.
  EXPECT_THAT(story, ElementsAre("onPause", "dialog show", "dialog press", "callback", "onResume"));
}

TEST(AppDialog, PressingWithNoDialogOrNoSuchButtonEndsTheRunWithItsLine) {
  struct Case {
    const char* scenario;
    const char* err;
  };
  // These lines are well formed and fail only when reached, so the run ends with kExitFailed after
  // earlier steps have played. The number in the message is the press's own line: 3 without the
  // tap, 4 with it.
  const Case cases[] = {
      {"launch\nrun 0.1\ndialog press OK\n",
       "t.scn:3: dialog press OK, but no dialog is up; expected a dialog with that button on screen (its dialog "
       "event with action show)\n"},
      {"launch\nrun 0.1\ntap Canvas/Offline\ndialog press Cancel\n",
       "t.scn:4: dialog press Cancel, but the dialog \"No Internet Connection\" has no button \"Cancel\"; it has "
       "\"OK\"; expected a dialog with that button on screen (its dialog event with action show)\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Play(c.scenario);
    EXPECT_EQ(run.code, headless::kExitFailed) << c.scenario;
    // The whole error text is compared, final newline included, so a second line of output would
    // fail.
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(AppPing, TheScenarioSaysHowTheNetworkAnswers) {
  struct Case {
    const char* steps;  // before the probe
    const char* heard;
  };
  // The limit is 120 throughout: 40 is under it and good, 200 is over it and bad. No answer and no
  // network both count as bad, and "ping default" undoes an earlier "ping none".
  const Case cases[] = {
      {"", "ping good under 120"},  // the phone's own answer, with a network
      {"ping 40\n", "ping good under 120"},
      {"ping 200\n", "ping bad under 120"},
      {"ping none\n", "ping bad under 120"},
      {"network none\n", "ping bad under 120"},
      {"ping none\nping default\n", "ping good under 120"},
  };
  for (const Case& c : cases) {
    // The steps go in after launch and before the tap, so the setting is in force when the probe
    // starts. The run of 5 leaves time for the answer to arrive.
    const RunResult run =
        Play(std::string("launch\nrun 0.1\n") + c.steps + "tap Canvas/Ping\nrun 5\n");
    ASSERT_EQ(run.code, headless::kExitOk) << c.steps << run.err;
    std::vector<std::string> heard;
    for (const auto& e : run.Events("log"))
      if (e.value("text", "").starts_with("ping ")) heard.push_back(e.value("text", ""));
    // One press must give exactly one answer; a repeated callback would fail here.
    EXPECT_THAT(heard, ElementsAre(c.heard)) << c.steps;
  }
}

}  // namespace
}  // namespace armory::test
