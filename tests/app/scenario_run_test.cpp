// Playing scenarios in-process: conditions, failures, input and the trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/demo/demo_scenario.h"
#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// Default options name neither a scenario nor an app, so this covers what a run does when it is
// given nothing.
TEST(AppDemo, PlaysToTheEndWithExit0) {
  std::ostringstream out, err;
  EXPECT_EQ(headless::RunHeadless({}, out, err), headless::kExitOk) << err.str();
  EXPECT_EQ(err.str(), "");
  // The steps appear on standard output as text, while standard error stays empty.
  EXPECT_THAT(out.str(), HasSubstr("step     line="));
}

// Compares the whole text, so an edit to demo.scn that does not reach the built-in text, or the
// reverse, fails here.
TEST(AppDemo, BuiltInTextIsTheContentFile) {
  EXPECT_EQ(demo::ScenarioText(), ReadText(SourcePath("content/scenarios/demo.scn")));
}

// Every scenario under tests/scenarios/ states what it expects of the app,
// so playing it to the end is the test.
TEST(AppScenarioFiles, AllPlayToTheEnd) {
  // Counts the scenarios played, because a loop over a folder without any would otherwise pass
  // without checking anything.
  int played = 0;
  for (const auto& entry : fs::directory_iterator(SourcePath("tests/scenarios"))) {
    if (entry.path().extension() != ".scn") continue;
    std::ostringstream out, err;
    // Made anew for each file, so the demo app chosen for one scenario does not carry over to the
    // next.
    headless::RunOptions options;
    options.scenario_path = entry.path().string();
    // The engine demo's scenarios play on the demo; the rest on the app.
    static const headless::AppDefinition demo_app = demo::EngineDemoApp();
    // The file name alone decides which app plays the scenario. The options keep only a pointer;
    // demo_app is static, so it is built once and outlives each run.
    if (entry.path().filename().string().starts_with("demo_engine")) options.app = &demo_app;
    // An EXPECT lets the remaining files play after one fails, and the printed error line tells
    // which scenario it was.
    EXPECT_EQ(headless::RunHeadless(options, out, err), headless::kExitOk) << err.str();
    ++played;
  }
  EXPECT_GT(played, 0);
}

struct Case {
  const char* scenario;
  // The exit code: 0 where the condition holds and 1 where it fails.
  int code;
};
// Names the failing row by its scenario, on one line.
void PrintTo(const Case& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppCondition : public ::testing::TestWithParam<Case> {};

// A failing row is judged by its exit code alone; the wording of failures is covered by the
// AppExpect tests.
TEST_P(AppCondition, HoldsOrFails) {
  const RunResult run = RunDemoText(GetParam().scenario);
  EXPECT_EQ(run.code, GetParam().code) << run.err;
  if (GetParam().code == headless::kExitOk) {
    // A condition that holds must also be silent.
    EXPECT_EQ(run.err, "");
  }
}

// A float 0.1 widened to double is about 0.1000000015, yet it must equal the 0.1 written in the
// scenario, so the comparison has to allow for float precision. An empty string is still a stored
// value, so the key is not missing. Log text is matched with its case: "Loaded" is not found in
// "Scenes loaded: 1". A timeout of 0 still checks the condition once. The banner goes at 2 s, so
// waiting 2.1 s succeeds and 1.9 s fails.
INSTANTIATE_TEST_SUITE_P(
    App, AppCondition,
    ::testing::Values(
        // numbers compare as numbers
        Case{"pref A int 5\nexpect pref A == 5", 0}, Case{"pref A int 5\nexpect pref A >= 5", 0},
        Case{"pref A int 5\nexpect pref A > 5", 1}, Case{"pref A int 5\nexpect pref A < 10", 0},
        Case{"pref A int 5\nexpect pref A <= 4", 1}, Case{"pref A int 5\nexpect pref A != 5", 1},
        Case{"pref A int 5\nexpect pref A == 5.0", 0}, Case{"pref F float 0.1\nexpect pref F == 0.1", 0},
        Case{"pref F float 0.1\nexpect pref F < 0.2", 0},
        // a quoted value compares as text; text and numbers never meet
        Case{"pref S string \"a b\"\nexpect pref S == \"a b\"", 0}, Case{"pref S string b\nexpect pref S > \"a\"", 0},
        Case{"pref S string 5\nexpect pref S == 5", 1}, Case{"pref A int 5\nexpect pref A == \"5\"", 1},
        // a missing key fails every comparison but !=
        Case{"expect pref Nope != 1", 0}, Case{"expect pref Nope == 1", 1}, Case{"expect pref Nope < 1", 1},
        Case{"expect missing Nope", 0}, Case{"pref A int 1\nexpect missing A", 1},
        Case{"pref A string \"\"\nexpect missing A", 1},
        // scene and objects
        Case{"launch DemoHome\nexpect scene == DemoHome", 0}, Case{"launch DemoHome\nexpect scene == DemoOther", 1},
        Case{"launch DemoOther\nexpect scene == DemoOther", 0}, Case{"launch DemoHome\nexpect active Canvas/FireButton", 0},
        Case{"launch DemoHome\nexpect inactive Canvas/Panel/Close", 0}, Case{"launch DemoHome\nexpect active Canvas/Panel/Close", 1},
        Case{"launch DemoHome\nexpect inactive Canvas/FireButton", 1},
        // a missing object fails an expectation either way; for until it is not active
        Case{"launch DemoHome\nexpect inactive Canvas/Nope", 1}, Case{"launch DemoHome\nexpect active Canvas/Nope", 1},
        Case{"launch DemoHome\nuntil inactive Canvas/Nope timeout=0", 0},
        Case{"launch DemoHome\nuntil active Canvas/Nope timeout=0.1", 1},
        // the log since launch
        Case{"launch DemoHome\nexpect log \"Scenes loaded: 1\"", 0}, Case{"launch DemoHome\nexpect log Loaded", 1},
        Case{"launch DemoHome\ntap Canvas/FireButton\nexpect log \"Shot 1\"", 0},
        // until runs frames until the condition holds
        Case{"launch DemoHome\nuntil inactive Canvas/Banner timeout=2.1\nexpect inactive Canvas/Banner", 0},
        Case{"launch DemoHome\nuntil log \"Clock 0:02\" timeout=3", 0},
        Case{"launch DemoHome\nuntil inactive Canvas/Banner timeout=1.9", 1},
        // Windows line ends and a byte order mark are fine
        Case{"\xEF\xBB\xBFlaunch DemoHome\r\nexpect scene == DemoHome\r\n", 0}));

TEST(AppExpect, FailureEndsTheRunWithItsLine) {
  const RunResult run = RunDemoText("launch DemoHome\nrun 0.1\nexpect scene == DemoOther # not yet\nrun 1");
  EXPECT_EQ(run.code, headless::kExitFailed);
  // The whole line is compared: the condition appears without its trailing comment, followed by
  // what was found instead.
  EXPECT_EQ(run.err, "t.scn:3: expectation failed: scene == DemoOther (the scene is DemoHome)\n");
  // The step after it never ran.
  EXPECT_EQ(run.Events("step").back()["line"], 3);
}

// Checks the exact wording of the bracketed explanation for each kind of condition.
TEST(AppExpect, FailureSaysWhatWasFound) {
  struct Found {
    const char* scenario;
    // The complete error output with its line break, compared for equality and not as a fragment.
    const char* line;
  };
  // The hidden button is explained by the parent that hides it, Canvas/Panel. The last row keeps
  // its three spaces and its quotes, which shows that the message repeats the condition as written
  // and does not rebuild it from the parsed words.
  for (const Found& f : {
           Found{"pref A int 5\nexpect pref A > 5", "t.scn:2: expectation failed: pref A > 5 (A is 5)\n"},
           Found{"expect pref A >= 1", "t.scn:1: expectation failed: pref A >= 1 (A is missing)\n"},
           Found{"pref S string x\nexpect pref S == 1",
                 "t.scn:2: expectation failed: pref S == 1 (S is \"x\", text, not a number)\n"},
           Found{"pref A int 2\nexpect missing A", "t.scn:2: expectation failed: missing A (A is 2)\n"},
           Found{"launch DemoHome\nexpect active Canvas/Panel/Close",
                 "t.scn:2: expectation failed: active Canvas/Panel/Close (it is hidden with Canvas/Panel)\n"},
           Found{"launch DemoHome\nexpect inactive Canvas/Title",
                 "t.scn:2: expectation failed: inactive Canvas/Title (it is active)\n"},
           Found{"launch DemoHome\nexpect log   \"No such\"",
                 "t.scn:2: expectation failed: log   \"No such\" (none of the 1 log lines contains it)\n"},
       }) {
    const RunResult run = RunDemoText(f.scenario);
    // A plain loop has no parameter for the test framework to print, so the scenario is added to
    // the failure by hand.
    EXPECT_EQ(run.code, headless::kExitFailed) << f.scenario;
    EXPECT_EQ(run.err, f.line);
  }
  // Checked by fragment, because the paths listed after the nearest one depend on what else the
  // demo scene holds.
  const RunResult missing = RunDemoText("launch DemoHome\nexpect active Canvas/Panl");
  EXPECT_THAT(missing.err, HasSubstr("(no object at Canvas/Panl; nearest: Canvas/Panel, "));
}

TEST(AppUntil, TimeoutFailsWithTheLineAndTheCondition) {
  // The scene never changes in this scenario, so the wait must last its full 2.5 s, long enough to
  // pass the banner's 2 s.
  const RunResult run = RunDemoText("launch DemoHome\nuntil scene == DemoOther timeout=2.5\nrun 1");
  EXPECT_EQ(run.code, headless::kExitFailed);
  EXPECT_EQ(run.err, "t.scn:2: timed out after 2.5 s waiting for scene == DemoOther (the scene is DemoHome)\n");
  // It ran frames while it waited: the banner went at 2 s.
  const auto active = run.Events("active");
  // Exactly one object changed state during the wait; a timeout that ran no frames would leave
  // this list empty.
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0]["path"], "Canvas/Banner");
}

TEST(AppQuit, EndsTheRunWithExit0) {
  const RunResult run = RunDemoText("launch\nrun 0.5\nquit");
  EXPECT_EQ(run.code, headless::kExitOk);
  // The quit event closes the trace, with nothing recorded after it.
  EXPECT_EQ(run.Events().back()["type"], "quit");
}

// Input goes in at the start of a frame; a tap is down in one frame and up
// plus click in the next, each recorded with what it did.
TEST(AppInput, RecordsActionPathAndResult) {
  const RunResult run = RunDemoText(
      "launch DemoHome\n"
      "tap Canvas/Panel/Close\n"  // hidden until the panel shows
      "tap Canvas/Title\n"        // text only, no control
      "tap Canvas/FireButton\n"
      "press Canvas/PanelToggle\n"
      "release Canvas/PanelToggle\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // Each input becomes one string of action, path and result, so a single ordered comparison
  // covers all eleven.
  std::vector<std::string> seen;
  for (const Json& e : run.Events("input"))
    seen.push_back(e["action"].get<std::string>() + " " + e["path"].get<std::string>() + " " +
                   e["result"].get<std::string>());
  EXPECT_THAT(
      seen,
      ElementsAre("down Canvas/Panel/Close hidden", "up Canvas/Panel/Close hidden", "click Canvas/Panel/Close hidden",
                  "down Canvas/Title no control", "up Canvas/Title no control", "click Canvas/Title no control",
                  "down Canvas/FireButton handled", "up Canvas/FireButton handled", "click Canvas/FireButton handled",
                  "down Canvas/PanelToggle handled", "up Canvas/PanelToggle handled"));
  const auto inputs = run.Events("input");
  // The first tap is down in frame 1, and up and click in frame 2. The next two taps take frames 3
  // to 6, the press frame 7 and the release frame 8, which is the value checked for the eleventh
  // input.
  EXPECT_EQ(inputs[0]["frame"], 1);
  EXPECT_EQ(inputs[1]["frame"], 2);
  EXPECT_EQ(inputs[2]["frame"], 2);
  // press and release run one frame each; neither clicks, so the panel stays hidden.
  EXPECT_EQ(inputs[10]["frame"], 8);
  // A click on PanelToggle would have shown the panel and left an active event. The eight frames
  // also end long before the banner goes at 2 s, so the list is empty.
  EXPECT_EQ(run.Events("active").size(), 0u);
}

TEST(AppHold, PressesRunsAndReleases) {
  // Down, then 1 s, then up: shots at 0, 0.25, 0.5, 0.75 and 1 s.
  const RunResult run =
      RunDemoText("launch DemoHome\nhold Canvas/FireButton 1\nexpect pref DemoShots == 5\nrun 1\nexpect pref DemoShots == 5");
  // The scenario checks the count twice, before and after another second of running, so firing
  // that went on past the release would fail the run.
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
  const auto inputs = run.Events("input");
  ASSERT_EQ(inputs.size(), 2u);
  // One second is 60 frames, and the frame of the press itself comes before them, so the release
  // falls 61 frames after the press.
  EXPECT_EQ(inputs[1]["frame"].get<int>() - inputs[0]["frame"].get<int>(), 61);
  // One sound for each shot, counted over the whole run and so including the second after the
  // release.
  EXPECT_EQ(run.Events("sound").size(), 5u);
}

TEST(AppTrace, RecordsEveryStepBeforeItRuns) {
  const RunResult run = RunDemoText("# demo\nlaunch   # go\n\n  run 0.5\ntree\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const auto events = run.Events();
  std::vector<std::string> steps;
  for (const Json& e : run.Events("step"))
    steps.push_back(std::to_string(e["line"].get<int>()) + ":" + e["text"].get<std::string>());
  EXPECT_THAT(steps, ElementsAre("2:launch", "4:run 0.5", "5:tree"));
  // The launch step comes before anything the launch itself causes, such as loading the scene.
  EXPECT_EQ(events.front()["type"], "step");
  // The tree event follows its own step event, which again shows that the step is recorded first.
  EXPECT_EQ(events.back()["type"], "tree");
}

TEST(AppTrace, TreeListsEveryObjectParentsFirst) {
  const RunResult run = RunDemoText("launch DemoHome\ntree");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const auto trees = run.Events("tree");
  ASSERT_EQ(trees.size(), 1u);
  // The paths seen so far; a child is valid only if its parent is already here.
  std::set<std::string> earlier;
  Json panel;
  for (const Json& o : trees[0]["objects"]) {
    const std::string path = o["path"];
    const size_t slash = path.rfind('/');
    // A path without a slash is a root object and has no parent to look for.
    if (slash != std::string::npos) {
      EXPECT_TRUE(earlier.count(path.substr(0, slash))) << path;
    }
    // Added after the check, so an object can serve as parent only for those listed later.
    earlier.insert(path);
    if (path == "Canvas/Panel") panel = o;
  }
  // Compares the serialized text, so the order of the fields and of the components counts too. The
  // ordered JSON type keeps the fields as they were written.
  EXPECT_EQ(panel.dump(), R"({"path":"Canvas/Panel","active":false,"components":["RectTransform","Image","Text"]})");
  EXPECT_TRUE(earlier.count("Canvas/FireButton"));
  EXPECT_TRUE(earlier.count("Survivor"));
}

TEST(AppTrace, PausedRunMovesOnlyTheRealClock) {
  const RunResult run =
      RunDemoText("launch DemoHome\nrun 1\npause\nrun 10\nresume\nexpect log Paused\nexpect log Resumed\nrun 0.1\ntree");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // The tree step is last, so its event carries both clocks as they stand at the end of the run.
  const Json last = run.Events().back();
  // Real time is 1 + 10 + 0.1 = 11.1 s. Game time leaves out the 10 s spent paused and comes to
  // 1.1 s. The tolerance absorbs rounding from adding up many frames.
  EXPECT_NEAR(last["t"].get<double>(), 11.1, 1e-6);
  EXPECT_NEAR(last["game_t"].get<double>(), 1.1, 1e-6);
}

TEST(AppDevice, ProfileAppliesAtLaunchAndNetworkStepsAreRecorded) {
  // The device line supplies the first recorded value, "none", before any network step has run.
  // The two mobile steps give one event between them.
  const RunResult run = RunDemoText("device network=none seed=3\nlaunch\nnetwork mobile\nnetwork mobile\nnetwork local");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  std::vector<std::string> changes;
  for (const Json& e : run.Events("network")) changes.push_back(e["reachability"]);
  // The same network twice changes nothing.
  EXPECT_THAT(changes, ElementsAre("none", "mobile", "local"));
}

}  // namespace
}  // namespace armory::test
