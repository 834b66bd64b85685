// The words the registry brings together: the trace's `event` condition,
// `relaunch`, and the registry's own rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/headless/scenario.h"
#include "app_test_support.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using engine::GameObject;
using engine::World;
using ::testing::HasSubstr;

// A room whose button plays a sound (an event of the trace) and which counts
// how often it was opened, in the store.
void BuildRoom(World& world) {
  world.Prefs().SetInt("Opens", world.Prefs().GetInt("Opens") + 1);
  GameObject& canvas = world.CreateObject("Canvas");
  GameObject& fire = world.CreateObject("Fire", &canvas);
  fire.AddComponent<engine::Button>().onClick.AddListener([&world] {
    world.Trace("sound", {{"clip", "shot"}, {"volume", 0.5}, {"loud", true}});
  });
  GameObject& other = world.CreateObject("Other", &canvas);
  other.AddComponent<engine::Button>().onClick.AddListener([&world] {
    world.Trace("sound", {{"clip", "reload"}, {"volume", 1}, {"label", "0.5"}});
  });
  GameObject& leave = world.CreateObject("Leave", &canvas);
  leave.AddComponent<engine::Button>().onClick.AddListener([&world] { world.Quit(); });
}

void RegisterRoom(World& world) { world.RegisterScene("Room", BuildRoom); }
const headless::AppDefinition kRoom{RegisterRoom, "Room", "Room", {}};

RunResult PlayRoom(std::string_view text) {
  headless::RunOptions options;
  options.app = &kRoom;
  return RunText(text, options);
}

struct EventCase {
  const char* steps;  // after launch and two shots a second apart
  bool holds;
  const char* found = "";  // a fragment of a failure's message
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << OneLine(c.steps); }

class AppEventCondition : public ::testing::TestWithParam<EventCase> {};

TEST_P(AppEventCondition, HoldsOrSaysWhatItFound) {
  const RunResult run =
      PlayRoom(std::string("launch\ntap Canvas/Fire\nrun 1\ntap Canvas/Other\nrun 1\ntap Canvas/Fire\n") +
               GetParam().steps);
  if (GetParam().holds) {
    EXPECT_EQ(run.code, headless::kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.code, headless::kExitFailed);
    EXPECT_THAT(run.err, HasSubstr("t.scn:7: "));
    EXPECT_THAT(run.err, HasSubstr(GetParam().found));
  }
}

INSTANTIATE_TEST_SUITE_P(
    App, AppEventCondition,
    ::testing::Values(
        EventCase{"expect event sound", true},
        EventCase{"expect event sound clip=shot", true},
        EventCase{"expect event sound clip=\"shot\" count == 2", true},
        EventCase{"expect event sound clip=shot count == 3", false,
                  "expectation failed: event sound clip=shot count == 3 (2 matches among 3 sound events)"},
        EventCase{"expect event sound count >= 3", true},
        EventCase{"expect event sound clip=bang", false, "(0 matches among 3 sound events)"},
        EventCase{"expect event sound clip=bang count == 0", true},
        EventCase{"expect event haptic", false, "(0 matches among 0 haptic events)"},
        // A number field compares as a number: 1 and 1.0 are one value, 0.5
        // is not the text "0.5".
        EventCase{"expect event sound volume=1.0 clip=reload", true},
        EventCase{"expect event sound volume=0.5 count == 2", true},
        EventCase{"expect event sound volume=\"0.5\"", false, "(0 matches"},
        // A text field compares as text, whether or not it looks like a number.
        EventCase{"expect event sound label=0.5", true},
        EventCase{"expect event sound label=0.50", false, "(0 matches"},
        EventCase{"expect event sound loud=true count == 2", true},
        // Every field must hold in the same event.
        EventCase{"expect event sound clip=reload volume=0.5", false, "(0 matches"},
        // The last S seconds of game time: the reload a second ago is in, the
        // first shot two seconds ago is out.
        EventCase{"expect event sound clip=shot count == 1 within 1.5", true},
        EventCase{"expect event sound count == 2 within 1.5", true},
        EventCase{"expect event sound clip=reload within 0.5", false,
                  "(0 matches among 1 sound event in the last 0.5 s)"},
        EventCase{"expect event sound count == 3 within 10", true},
        // The trace's own steps are events too.
        EventCase{"expect event step text=\"run 1\" count == 2", true},
        EventCase{"expect event step line=7", true},
        EventCase{"until event sound clip=reload within 0.1 timeout=0.5\ntap Canvas/Other\n"
                  "until event sound clip=reload within 0.1 timeout=0.5",
                  false, "timed out after 0.5 s waiting for event sound clip=reload within 0.1 (0 matches"}));

// `until` waits for the event to come, and goes on the frame it does.
TEST(AppEventCondition, UntilWaitsForTheEvent) {
  const RunResult run = PlayRoom("launch\nrun 1\ntap Canvas/Fire\nuntil event sound clip=shot within 0.2 timeout=1\n"
                                 "expect event sound count == 1\n");
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
  const RunResult late = PlayRoom("launch\ntap Canvas/Fire\nrun 1\nuntil event sound within 0.5 timeout=0.3\n");
  EXPECT_EQ(late.code, headless::kExitFailed);
  EXPECT_THAT(late.err, HasSubstr("t.scn:4: timed out after 0.3 s waiting for event sound within 0.5 (0 matches"));
}

struct BadEvent {
  const char* line;
  const char* message;
};

void PrintTo(const BadEvent& c, std::ostream* os) { *os << c.line; }

class AppBadEvent : public ::testing::TestWithParam<BadEvent> {};

TEST_P(AppBadEvent, StopsBeforeRunning) {
  const RunResult run = PlayRoom(std::string("launch\n") + GetParam().line);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr(std::string("t.scn:2: ") + GetParam().message));
  EXPECT_EQ(run.json, "");
}

INSTANTIATE_TEST_SUITE_P(
    App, AppBadEvent,
    ::testing::Values(
        BadEvent{"expect event", "the event condition without a TYPE; expected event TYPE [KEY=VALUE ...] [count OP N] "
                                 "[within S]"},
        BadEvent{"expect event clip=shot", "'clip=shot' is not an event type; expected event TYPE"},
        BadEvent{"expect event sound shot", "'shot' in an event condition; expected event TYPE"},
        BadEvent{"expect event sound =shot", "'=shot' in an event condition"},
        BadEvent{"expect event sound volume<1", "'volume<1' in an event condition"},
        BadEvent{"expect event sound count 2", "count without OP N; expected event TYPE"},
        BadEvent{"expect event sound count => 2", "unknown comparison '=>'; expected count OP N with OP one of"},
        BadEvent{"expect event sound count == two", "'two' is not a count; expected count OP N with N a whole number"},
        BadEvent{"expect event sound count == -1", "'-1' is not a count"},
        BadEvent{"expect event sound count == 1 count == 2", "a second count in one event condition"},
        BadEvent{"expect event sound within", "within without SECONDS"},
        BadEvent{"expect event sound within soon", "'soon' is not a number of seconds; expected within SECONDS"},
        BadEvent{"expect event sound within -1", "negative time -1; expected within SECONDS with 0 seconds or more"},
        BadEvent{"expect event sound within 1 count == 1", "count after within"},
        BadEvent{"expect event sound within 1 clip=shot", "'clip=shot' in an event condition"},
        BadEvent{"expect sound clip=shot", "unknown condition 'sound'; expected scene == NAME"},
        BadEvent{"until event sound", "until without a timeout at its end"}));

// The list of conditions names the event condition after those on the app.
TEST(AppBadEvent, ConditionListEndsWithTheTraceCondition) {
  const RunResult run = PlayRoom("launch\nexpect sceen == Room");
  EXPECT_THAT(run.err, HasSubstr("fill PATH OP NUMBER or opacity PATH OP NUMBER; or event TYPE [KEY=VALUE ...] "
                                 "[count OP N] [within S]\n"));
}

// ---------------------------------------------------------------- relaunch

TEST(AppRelaunch, StartsTheAppAgainOnTheSameStoreInOneTrace) {
  const RunResult run = PlayRoom(
      "launch\nrun 0.5\nexpect pref Opens == 1\ntap Canvas/Fire\nrelaunch\nrun 0.5\nexpect pref Opens == 2\n"
      "expect scene == Room\nexpect event sound count == 1\nrelaunch\nexpect pref Opens == 3\n");
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
  // Each app quits before the next starts, and every event is in the one
  // trace: three scenes loaded, two quits between them.
  std::vector<std::string> life;
  for (const auto& e : run.Events()) {
    const std::string type = e["type"];
    if (type == "scene" || type == "quit") life.push_back(type);
  }
  EXPECT_EQ(life, (std::vector<std::string>{"scene", "quit", "scene", "quit", "scene"}));
  EXPECT_EQ(run.Events("step").size(), 11u);
}

// The phone keeps what the scenario set on it; the app's own state starts
// again.
TEST(AppRelaunch, ThePhoneKeepsItsSettings) {
  const RunResult run = PlayRoom("launch\nnetwork none\nrun 0.1\nrelaunch\nrun 0.1\n");
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
  const auto network = run.Events("network");
  ASSERT_FALSE(network.empty());
  EXPECT_EQ(network.back()["reachability"], "none");
  // Once from the step, once for the new app before its first frame.
  ASSERT_EQ(network.size(), 2u);
  EXPECT_EQ(network[0]["reachability"], "none");
  EXPECT_EQ(network[1]["frame"], 0);
}

TEST(AppRelaunch, MayFollowAnAppThatQuitByItself) {
  const RunResult run = PlayRoom("launch\ntap Canvas/Leave\nrelaunch\nexpect pref Opens == 2\n");
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
  const RunResult stuck = PlayRoom("launch\ntap Canvas/Leave\nrun 1\n");
  EXPECT_EQ(stuck.code, headless::kExitFailed);
  EXPECT_THAT(stuck.err, HasSubstr("t.scn:2: the app quit during this step"));
}

TEST(AppRelaunch, ComesBackInTheForeground) {
  const RunResult run = PlayRoom("launch\npause\nrelaunch\ntap Canvas/Fire\nexpect event sound\n");
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
}

TEST(AppRelaunch, NeedsALaunchedApp) {
  const RunResult run = PlayRoom("relaunch\n");
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(run.err, "t.scn:1: relaunch before launch; expected launch first\n");
  const RunResult extra = PlayRoom("launch\nrelaunch now\n");
  EXPECT_EQ(extra.err, "t.scn:2: relaunch takes 0 words after it, found 1; expected relaunch\n");
}

// ---------------------------------------------------------------- the registry

sim::scenario::StepWord Step(const char* word) {
  sim::scenario::StepWord step;
  step.word = step.usage = word;
  return step;
}

TEST(ScenarioWords, AWordAddedTwiceIsAWiringMistake) {
  sim::scenario::ScenarioWords words;
  words.AddStep(Step("wave"));
  EXPECT_THROW(words.AddStep(Step("wave")), std::logic_error);
  sim::scenario::ConditionWord calm;
  calm.head = calm.usage = "calm";
  words.AddCondition(calm);
  EXPECT_THROW(words.AddCondition(calm), std::logic_error);
}

TEST(ScenarioWords, ListsStepsInTheirListOrderThenAsAdded) {
  sim::scenario::ScenarioWords words;
  for (const char* w : {"c", "a", "b", "d"}) words.AddStep(Step(w));
  words.SetListOrder({"a", "missing", "b"});
  EXPECT_EQ(words.StepList(), "one of a, b, c, d");
}

// Every step of the app's scenarios is listed, each once.
TEST(ScenarioWords, TheAppsWordsAreAllListed) {
  const auto& words = headless::AppScenarioWords();
  const std::string list = words.StepList();
  for (const auto& step : words.Steps()) {
    EXPECT_THAT(list, HasSubstr(" " + step.word)) << step.word;
    EXPECT_FALSE(step.usage.empty()) << step.word;
  }
  EXPECT_THAT(list, HasSubstr("launch, relaunch, setting, run"));
}

}  // namespace
}  // namespace armory::test
