// The `notify` scenario word: the person's answer to the notification prompt
// and the channel switch are phone settings a scenario may give before
// launch and that a relaunch keeps; the dump reads the phone the app runs on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Runs notify steps against an app with two empty scenes, since the steps act on the phone and
// need nothing from the app. Accepted steps are checked through the trace events they leave, which
// OfType filters by type. Refused ones are checked through the exit code, a single line of error
// text and an empty trace.
void RegisterNames(engine::World& world) {
  for (const char* name : {"Splash", "Gameplay"}) world.RegisterScene(name, [](engine::World&) {});
}
const headless::AppDefinition kApp{RegisterNames, "Splash", "Gameplay", {}};

// Copies the matching events in trace order, so an index into the result is also a position in
// time. An event without a type reads as "" and matches none of the types asked for here.
std::vector<nlohmann::ordered_json> OfType(const RunResult& run, std::string_view type) {
  std::vector<nlohmann::ordered_json> out;
  for (const auto& e : run.Events())
    if (e.value("type", "") == type) out.push_back(e);
  return out;
}

TEST(NotifySteps, SwitchTheChannelBeforeLaunchAndDumpAfter) {
  headless::RunOptions options;
  options.app = &kApp;
  // Both settings come before launch, when no app is running yet. The two dumps stand on either
  // side of the relaunch, so each launch is read once.
  const RunResult run = RunText("notify permission grant\nnotify channel off com.example.c\nlaunch\nnotify dump\n"
                                "relaunch\nnotify dump\n",
                                options);
  ASSERT_EQ(run.code, 0) << run.err;
  const auto switches = OfType(run, "notify_channel_switch");
  // Once as given, once again for the phone of the relaunch.
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0]["id"], "com.example.c");
  EXPECT_EQ(switches[0]["enabled"], false);
  const auto dumps = OfType(run, "notifications");
  // Asserted, not just expected, because the next line indexes the list and would read past its
  // end if no dump had been traced.
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_TRUE(dumps[0]["notifications"].empty());
}

// The message need only be part of the error text, which lets a case leave off the rest of a long
// usage line.
struct BadLine {
  const char* scenario;
  const char* message;
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << OneLine(c.scenario); }

class NotifyBadLine : public ::testing::TestWithParam<BadLine> {};

// Tells a refusal from a failed run: the exit code is the one for bad input, the error is one
// line, and no trace was written.
TEST_P(NotifyBadLine, StopsBeforeRunningWithOneLine) {
  headless::RunOptions options;
  options.app = &kApp;
  const RunResult run = RunText(GetParam().scenario, options);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // Counting newlines catches a second message, which the substring check below would let through.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  EXPECT_EQ(run.json, "");
}

INSTANTIATE_TEST_SUITE_P(
    App, NotifyBadLine,
    ::testing::Values(
        BadLine{"launch\nnotify", "t.scn:2: notify takes 1 to 3 words after it, found 0; expected notify permission "
                                  "grant|refuse|never, notify channel off|on [ID] or notify dump"},
        BadLine{"notify prompt", "t.scn:1: unknown notify step 'prompt'; expected notify permission"},
        BadLine{"notify permission", "t.scn:1: notify permission without an answer; expected notify permission "
                                     "grant|refuse|never"},
        BadLine{"notify permission allow", "t.scn:1: unknown notification permission answer 'allow'; expected "
                                           "notify permission grant|refuse|never"},
        BadLine{"notify permission grant now", "t.scn:1: notify permission takes 1 word after 'permission', found 2; "
                                               "expected notify permission grant|refuse|never"},
        BadLine{"notify channel", "t.scn:1: notify channel without off or on; expected notify channel off|on [ID]"},
        BadLine{"notify channel shut", "t.scn:1: unknown channel switch 'shut'; expected notify channel off|on [ID]"},
        BadLine{"launch\nnotify dump all", "t.scn:2: notify dump takes 0 words after 'dump', found 1; expected "
                                           "notify dump"},
        BadLine{"notify dump\nlaunch", "t.scn:1: notify dump before launch; expected launch first: the dump reads "
                                       "the phone the app runs on"}));

}  // namespace
}  // namespace armory::test
