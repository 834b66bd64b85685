// The built armory binary, run as a person or a script would run it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/headless/command_line.h"
#include "app_test_support.h"

#include "support/env_override.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the built program as a child process and checks its exit code, its two output streams and
// the files it leaves; the AppCommandLine tests call ParseCommandLine directly instead. Each
// binary test writes its scenarios into its own ScratchDir and hands that folder to RunBinary, so
// relative names in the arguments resolve there and show up unchanged in the expected messages.
// LineCount counts newlines, so a count of 1 means one message that is also terminated.
size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The trace is for tools: every line one JSON object that opens with frame,
// t, game_t and type; and the same scenario gives the same bytes every time.
TEST(AppBinary, TraceIsJsonLinesAndTheSameOnEveryRun) {
  ScratchDir dir;
  const RunResult first = RunBinary({"--headless", "--verbose", "--trace", "a.jsonl"}, dir.Path());
  // The second run names the demo's scenario file and leaves out --verbose, yet both the trace and
  // the readable output must match the first run's.
  const RunResult second =
      RunBinary({"--headless", "--scenario", SourcePath("content/scenarios/demo.scn").string(), "--trace", "b.jsonl"},
                dir.Path());
  ASSERT_EQ(first.code, 0) << first.err;
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(first.err, "");

  const std::string a = ReadText(dir / "a.jsonl"), b = ReadText(dir / "b.jsonl");
  const std::vector<std::string> lines = Lines(a);
  ASSERT_GT(lines.size(), 100u);
  std::set<std::string> types;
  for (const std::string& line : lines) {
    // With exceptions off, a broken line parses to a discarded value, which is_object() rejects
    // with the line shown. The ordered type keeps keys as written; the plain json type would sort
    // them and defeat the order check.
    const auto event = nlohmann::ordered_json::parse(line, nullptr, false);
    ASSERT_TRUE(event.is_object()) << line;
    std::vector<std::string> keys;
    for (const auto& [key, value] : event.items()) keys.push_back(key);
    // Must stop the test here, because begin() + 4 below would run past the end of a shorter list.
    ASSERT_GE(keys.size(), 4u) << line;
    EXPECT_THAT(std::vector<std::string>(keys.begin(), keys.begin() + 4),
                ::testing::ElementsAre("frame", "t", "game_t", "type"))
        << line;
    types.insert(event["type"].get<std::string>());
  }
  // Each of these types must occur at least once; types outside the list are allowed.
  for (const char* type : {"step", "scene", "input", "sound", "pref", "log", "active", "destroy", "pause", "resume",
                           "network", "tree", "quit"})
    EXPECT_TRUE(types.count(type)) << type;
  // The built-in demo and its file give one trace, byte for byte.
  EXPECT_TRUE(a == b) << "the traces differ";
  // The readable form has one line per event as well.
  EXPECT_EQ(LineCount(first.out), lines.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both long texts on a failure.
  EXPECT_TRUE(first.out == second.out);
}

// With --data-dir the store lasts from one run to the next; without it every
// run starts empty.
TEST(AppBinary, DataDirKeepsPreferencesAcrossRuns) {
  ScratchDir dir;
  WriteText(dir / "one.scn",
            "pref Kept string \"from run one\"\nlaunch DemoHome\ntap Canvas/FireButton\nexpect pref DemoShots == 1\n");
  // The stored count must still be 1 before launch, and one more tap then makes it 2, hence "Shot
  // 2". A run that began with an empty store would already fail on the first line.
  WriteText(dir / "two.scn",
            "expect pref Kept == \"from run one\"\nexpect pref DemoShots == 1\n"
            "launch DemoHome\ntap Canvas/FireButton\nexpect log \"Shot 2\"\n");
  WriteText(dir / "fresh.scn", "expect missing Kept\nexpect missing DemoShots\n");

  // The engine demo's runner opens the store as the app does.
  const char* demo = ARMORY_ENGINE_DEMO_BINARY;
  const RunResult one = RunBinary({"--headless", "--scenario", "one.scn", "--data-dir", "data"}, dir.Path(), demo);
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(one.err, "");
  EXPECT_TRUE(fs::exists(dir / "data/preferences.sqlite3"));
  // Uses the --data-dir=data form where the first run used two words; both must reach the same
  // folder.
  const RunResult two = RunBinary({"--headless", "--scenario", "two.scn", "--data-dir=data"}, dir.Path(), demo);
  EXPECT_EQ(two.code, 0) << two.err;
  // Runs last, when data/ already exists beside it, to show that the folder is not picked up
  // unless it is named.
  const RunResult fresh = RunBinary({"--headless", "--scenario", "fresh.scn"}, dir.Path(), demo);
  EXPECT_EQ(fresh.code, 0) << fresh.err;
}

// Covers two ways a path can be unusable: it names a file itself, or a file stands where a parent
// folder is needed.
TEST(AppBinary, DataDirThatIsAFileIsOneLineAndExit2) {
  ScratchDir dir;
  WriteText(dir / "plain", "not a folder");
  // The demo never opens a data folder: a scenario does.
  WriteText(dir / "s.scn", "launch\n");
  const RunResult run = RunBinary({"--scenario", "s.scn", "--data-dir", "plain"}, dir.Path());
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "armory: --data-dir plain: it is a file; expected a folder that exists or can be created\n");
  EXPECT_EQ(run.out, "");

  const RunResult below = RunBinary({"--scenario", "s.scn", "--data-dir", "plain/inside"}, dir.Path());
  EXPECT_EQ(below.code, 2);
  // Only the start is fixed, since the reason in the brackets is left open; the count below still
  // holds the message to one line.
  EXPECT_THAT(below.err, StartsWith("armory: --data-dir plain/inside: cannot create it ("));
  EXPECT_EQ(LineCount(below.err), 1u);
}

TEST(AppBinary, DamagedStoreIsReportedAndTheRunGoesOn) {
  ScratchDir dir;
  fs::create_directory(dir / "data");
  // SQLite refuses this file, as it lacks a database header. The run must still end with 0 and
  // give one warning on the error stream.
  WriteText(dir / "data/preferences.sqlite3", "this is not a database, just text that is long enough to be read");
  // The last line shows that preferences still work within the run although the stored file could
  // not be read.
  WriteText(dir / "s.scn", "launch DemoHome\ntap Canvas/FireButton\nexpect pref DemoShots == 1\n");
  const RunResult run =
      RunBinary({"--headless", "--scenario", "s.scn", "--data-dir", "data"}, dir.Path(), ARMORY_ENGINE_DEMO_BINARY);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_THAT(run.err, StartsWith("preferences: "));
  EXPECT_EQ(LineCount(run.err), 1u);
}

TEST(AppBinary, WithoutADisplaySaysSoAndPlaysTheDemo) {
  ScratchDir dir;
  // The child inherits this process's environment: no display named in it.
  RunResult run;
  {
    // The inner block limits both overrides to this one child run. Both variables are cleared
    // because either one could lead the child to a display.
    support::EnvOverride x11("DISPLAY", std::nullopt);
    support::EnvOverride wayland("WAYLAND_DISPLAY", std::nullopt);
    run = RunBinary({}, dir.Path());
  }
  // A missing display is not an error: the notice goes to the error stream, the demo's events to
  // standard output, and the code stays 0.
  EXPECT_EQ(run.code, 0);
#ifdef ARMORY_HAS_DESKTOP
  EXPECT_EQ(run.err, "armory: no display; playing the demo headless\n");
#else
  EXPECT_EQ(run.err, "armory: this build has no window (it was built without SDL2); playing the demo headless\n");
#endif
  EXPECT_THAT(run.out, HasSubstr("quit"));
}

TEST(AppBinary, BadArgumentsAndScenariosGiveExit2) {
  ScratchDir dir;
  // The fault is on the second line, so the message opens with bad.scn:2 and has no "armory: " in
  // front, unlike the argument errors.
  WriteText(dir / "bad.scn", "launch\nrun soon\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c : {
           Case{{"--headles"},
                "armory: unknown argument '--headles'; expected " + std::string(headless::kUsage) + "\n"},
           Case{{"--scenario"}, "armory: --scenario without its FILE; expected --scenario FILE\n"},
           Case{{"--headless", "--scenario", "missing.scn"},
                "armory: cannot read the scenario missing.scn (No such file or directory); expected a readable "
                "scenario file\n"},
           Case{{"--headless", "--scenario", "bad.scn"},
                "bad.scn:2: 'soon' is not a number of seconds; expected run SECONDS, such as 1.5\n"},
           Case{{"--headless", "--trace", "no/such/dir/t.jsonl"},
                "armory: cannot write the trace to no/such/dir/t.jsonl (No such file or directory); expected a file "
                "that can be created\n"},
       }) {
    const RunResult run = RunBinary(c.args, dir.Path());
    EXPECT_EQ(run.code, 2) << c.args[0];
    EXPECT_EQ(run.err, c.err);
  }
}

// Help that was asked for is a success: standard output and code 0, where the same usage text
// after an unknown argument goes to the error stream with code 2.
TEST(AppBinary, HelpPrintsTheUsage) {
  ScratchDir dir;
  for (std::string flag : {"--help", "-h"}) {
    const RunResult run = RunBinary({flag}, dir.Path());
    EXPECT_EQ(run.code, 0) << flag;
    EXPECT_THAT(run.out, StartsWith("usage: " + std::string(headless::kUsage) + "\n")) << flag;
    EXPECT_EQ(run.err, "") << flag;
  }
}

// The views point at string literals, so they stay valid however often gtest copies a parameter.
struct Args {
  std::vector<std::string_view> args;
  const char* error;  // empty: accepted
};
// gtest finds this by argument-dependent lookup and shows the arguments in a failure instead of
// raw bytes.
void PrintTo(const Args& a, std::ostream* os) {
  for (auto s : a.args) *os << s << ' ';
}

class AppCommandLine : public ::testing::TestWithParam<Args> {};

TEST_P(AppCommandLine, ParsesOrSaysWhatWasExpected) {
  const headless::CommandLine cl = headless::ParseCommandLine(GetParam().args);
  // An accepted line must leave the error exactly empty. A refused one is matched by its start, so
  // a case can quote the beginning of the long usage text.
  if (*GetParam().error == '\0') {
    EXPECT_EQ(cl.error, "");
  } else {
    EXPECT_THAT(cl.error, StartsWith(GetParam().error));
  }
}

// An option that needs a value does not swallow the next option: "--trace --headless" counts as a
// missing FILE. An empty value after the equals sign has its own message, distinct from a missing
// one.
INSTANTIATE_TEST_SUITE_P(
    App, AppCommandLine,
    ::testing::Values(Args{{}, ""}, Args{{"--headless", "--scenario", "s.scn", "--trace", "t", "--data-dir", "d"}, ""},
                      Args{{"--trace=t.jsonl", "--headless"}, ""}, Args{{"--help"}, ""}, Args{{"-h"}, ""},
                      Args{{"-h=1"}, "armory: --help takes no value; expected --help alone"},
                      Args{{"play"}, "armory: unknown argument 'play'; expected armory [--headless]"},
                      Args{{"--trace", "--headless"}, "armory: --trace without its FILE; expected --trace FILE"},
                      Args{{"--data-dir="}, "armory: --data-dir with an empty DIR; expected --data-dir DIR"},
                      Args{{"--trace", "a", "--trace", "b"}, "armory: --trace given twice; expected --trace FILE once"},
                      Args{{"--headless=yes"}, "armory: --headless takes no value; expected --headless alone"},
                      Args{{"--scene", "ads-test"}, ""}, Args{{"--headless", "--scene=Home"}, ""},
                      Args{{"--scene", "Nowhere"},
                           "armory: unknown scene 'Nowhere'; expected --scene NAME with one of AdsTestingScene, Home, "
                           "MainScene, Startup, ads-test"},
                      Args{{"--scene"}, "armory: --scene without its NAME; expected --scene NAME"},
                      Args{{"--scene", "ads-test", "--scene", "Home"},
                           "armory: --scene given twice; expected --scene NAME once"},
                      Args{{"--remote-values=r.json", "--headless"}, ""},
                      Args{{"--remote-values"}, "armory: --remote-values without its FILE; expected --remote-values FILE"},
                      Args{{"--remote-values", "a.json", "--remote-values", "b.json"},
                           "armory: --remote-values given twice; expected --remote-values FILE once"}));

// A plain TEST can share the fixture's name because the parameterised suite is registered as
// App/AppCommandLine.
TEST(AppCommandLine, FillsTheOptions) {
  const headless::CommandLine cl =
      headless::ParseCommandLine({"--scenario", "s.scn", "--trace=t.jsonl", "--data-dir", "d", "--headless",
                                  "--remote-values", "r.json"});
  EXPECT_TRUE(cl.headless);
  EXPECT_FALSE(cl.help);
  EXPECT_EQ(cl.options.scenario_path, "s.scn");
  EXPECT_EQ(cl.options.trace_path, "t.jsonl");
  EXPECT_EQ(cl.options.data_dir, "d");
  EXPECT_EQ(cl.options.remote_values_path, "r.json");
  // Without --scene the name stays empty, so the caller can tell that no scene was chosen.
  EXPECT_EQ(cl.options.first_scene, "");
  EXPECT_EQ(headless::ParseCommandLine({"--scene", "ads-test"}).options.first_scene, "ads-test");
}

TEST(AppBinary, SceneOpensTheAppThereAndABadNameIsOneLine) {
  ScratchDir dir;
  // The half second lets the app get going before the scene and its active object are checked.
  WriteText(dir / "s.scn", "launch\nrun 0.5\nexpect scene == ads-test\nexpect active AdsTestStart\n");
  const RunResult run = RunBinary({"--headless", "--scene", "ads-test", "--scenario", "s.scn"}, dir.Path());
  EXPECT_EQ(run.code, 0) << run.err;
  const RunResult bad = RunBinary({"--headless", "--scene", "Splosh"}, dir.Path());
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  EXPECT_THAT(bad.err, StartsWith("armory: unknown scene 'Splosh'; expected --scene NAME with one of "));
  EXPECT_THAT(bad.err, HasSubstr("ads-test"));
}

}  // namespace
}  // namespace armory::test
