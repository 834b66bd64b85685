// Bad scenario lines: each ends the run with exit 2 and one line on stderr,
// "FILE:LINE: what was wrong; expected what".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/headless/nearest_paths.h"
#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct BadLine {
  const char* scenario;
  // Rows may cut it short, even before the "; expected" half.
  const char* message;  // a fragment of the line, from FILE:LINE on
};

// GoogleTest finds this by argument type and names the failing row with it; without it the struct
// would be printed as raw bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppBadLine : public ::testing::TestWithParam<BadLine> {};

// Syntax and order are checked for the whole file before anything runs, so
// none of these leaves a trace behind.
TEST_P(AppBadLine, StopsBeforeRunningWithOneLine) {
  // The text is run as a scenario named t.scn, and the result carries the exit code, both streams
  // and the trace.
  const RunResult run = RunDemoText(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // Exactly one line break means one complaint, ended properly: a second error, a wrapped message
  // or a missing final newline all fail here.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, StartsWith("t.scn:"));
  // Checked for every row, because many fragments in the table stop before this half of the
  // message.
  EXPECT_THAT(run.err, HasSubstr("; expected "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  // Most rows have a good `launch` ahead of the bad line. An empty output and an empty trace show
  // that even this step was held back until the whole text had been checked.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.json, "");
}

// Columns count from 1 as lines do: in "# caf\xe9" the bad byte follows five characters and so is
// at column 6. A hex escape in a C++ literal takes in every hex digit after it, so keep a
// character that is not one, such as \n or \", right behind \xe9 and \xc3. The row for the scene
// Nowhere spells out the app's scene list, so it has to change when a scene is added or renamed.
INSTANTIATE_TEST_SUITE_P(
    App, AppBadLine,
    ::testing::Values(
        // words
        BadLine{"launch\ntapp Canvas/FireButton", "t.scn:2: unknown step 'tapp'; expected one of device, pref, launch"},
        // text in another encoding, anywhere on a line, a comment included
        BadLine{"launch\n# caf\xe9\nrun 1", "t.scn:2: byte 0xE9 at column 6 is not UTF-8; expected a scenario saved"},
        BadLine{"launch\nexpect text A == \"\xc3\"", "t.scn:2: byte 0xC3 at column 19 is not UTF-8"},
        BadLine{"launch\nrun", "t.scn:2: run takes 1 word after it, found 0; expected run SECONDS"},
        BadLine{"launch\ntap A B", "t.scn:2: tap takes 1 word after it, found 2; expected tap PATH"},
        BadLine{"launch\npause now", "t.scn:2: pause takes 0 words after it, found 1; expected pause"},
        BadLine{"launch DemoHome DemoOther",
                "t.scn:1: launch takes 0 or 1 word after it, found 2; expected launch [SCENE]"},
        BadLine{"launch\nexpect log \"Shot 1", "t.scn:2: unterminated quoted value; expected a closing \""},
        BadLine{"# comment\n\n  launch   # go\nrun 1x  # later",
                "t.scn:4: '1x' is not a number of seconds; expected run SECONDS"},
        // numbers and times
        BadLine{"launch\nrun -1", "t.scn:2: negative time -1; expected run SECONDS with 0 seconds or more"},
        BadLine{"launch\nhold Canvas/FireButton soon",
                "t.scn:2: 'soon' is not a number of seconds; expected hold PATH SECONDS"},
        BadLine{"launch\nshake -2 1", "t.scn:2: '-2' is not a strength in g; expected shake G SECONDS"},
        BadLine{"launch\nshake 2 inf", "t.scn:2: 'inf' is not a number of seconds"},
        BadLine{"pref Coins int 1.5", "t.scn:1: '1.5' is not a 32-bit whole number; expected pref KEY int N"},
        BadLine{"pref Coins int 99999999999", "t.scn:1: '99999999999' is not a 32-bit whole number"},
        BadLine{"pref Volume float loud", "t.scn:1: 'loud' is not a number; expected pref KEY float X"},
        BadLine{"pref Coins double 1", "t.scn:1: unknown kind 'double'; expected pref KEY int|float|string VALUE"},
        BadLine{"device memory=lots",
                "t.scn:1: bad device setting 'memory=lots'; expected memory=MB, a positive whole number"},
        BadLine{"device network=wifi",
                "t.scn:1: bad device setting 'network=wifi'; expected network=none, mobile or local"},
        BadLine{"device colour=red", "t.scn:1: bad device setting 'colour=red'; expected one of memory=MB, id=TEXT"},
        BadLine{"device refresh=0",
                "t.scn:1: bad device setting 'refresh=0'; expected refresh=HZ, a whole number of hertz from 1 to 1000"},
        BadLine{"device refresh=59.9", "t.scn:1: bad device setting 'refresh=59.9'; expected refresh=HZ, a whole number"},
        BadLine{"device memory", "t.scn:1: 'memory' is not a KEY=VALUE setting; expected device KEY=VALUE"},
        BadLine{"launch\nnetwork wifi", "t.scn:2: unknown network 'wifi'; expected network none|mobile|local"},
        BadLine{"launch Nowhere",
                "t.scn:1: unknown scene 'Nowhere'; expected a scene of the app: AdsTestingScene, DemoHome, DemoOther, Home, MainScene, Startup or ads-test"},
        // conditions
        BadLine{"launch\nexpect", "t.scn:2: expect takes at least 1 word after it, found 0; expected expect CONDITION"},
        BadLine{"launch\nexpect sceen == DemoHome",
                "t.scn:2: unknown condition 'sceen'; expected scene == NAME, active PATH"},
        BadLine{"launch\nexpect scene = DemoHome", "t.scn:2: '=' in a scene condition; expected scene == NAME"},
        BadLine{"launch\nexpect scene == Nowhere", "t.scn:2: unknown scene 'Nowhere'"},
        BadLine{"launch\nexpect active",
                "t.scn:2: the active condition takes 1 word after 'active', found 0; expected active PATH"},
        BadLine{"expect pref Coins ~ 3",
                "t.scn:1: unknown comparison '~'; expected pref KEY OP VALUE with OP one of == != < <= > >="},
        BadLine{"expect pref Name == Bob",
                "t.scn:1: 'Bob' is not a number; expected pref KEY OP VALUE with VALUE a number or a \"quoted text\""},
        BadLine{"expect log", "t.scn:1: the log condition takes 1 word after 'log', found 0"},
        BadLine{"launch\nuntil scene == DemoOther",
                "t.scn:2: until without a timeout at its end; expected until CONDITION timeout=SECONDS"},
        BadLine{"launch\nuntil scene == DemoOther timeout=-2", "t.scn:2: negative time -2; expected timeout=SECONDS"},
        BadLine{"launch\nuntil timeout=2", "t.scn:2: until takes at least 2 words after it, found 1"},
        // order
        BadLine{"run 1", "t.scn:1: run before launch; expected launch first"},
        BadLine{"tap Canvas/FireButton", "t.scn:1: tap before launch; expected launch first"},
        BadLine{"expect scene == DemoHome", "t.scn:1: expect before launch; expected launch first"},
        BadLine{"network none",
                "t.scn:1: network before launch; expected device network=none|mobile|local before launch"},
        BadLine{"launch\nrun 1\nlaunch",
                "t.scn:3: second launch (the app was launched at line 1); expected launch exactly once"},
        BadLine{"launch\ndevice memory=512",
                "t.scn:2: device after launch at line 1; expected device settings before launch"},
        BadLine{"launch\npause\ntap Canvas/FireButton", "t.scn:3: tap while the app is paused since line 2"},
        BadLine{"launch\npause\nuntil scene == DemoHome timeout=1", "t.scn:3: until while the app is paused"},
        BadLine{"launch\npause\npause",
                "t.scn:3: pause while paused since line 2; expected resume before pausing again"},
        BadLine{"launch\nresume", "t.scn:2: resume while the app is not paused; expected pause before resume"},
        BadLine{"launch\nquit\n\nrun 1", "t.scn:4: run after quit at line 2; expected quit to be the last step"}));

// A long scenario with a slip on its last line fails at once, having run
// nothing.
TEST(AppBadLineAtEnd, IsFoundBeforeTheRun) {
  std::string text = "launch\n";
  for (int i = 0; i < 50; ++i) text += "run 60\n";
  text += "expect pref DemoShots => 1\n";
  const RunResult run = RunDemoText(text);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_THAT(run.err, StartsWith("t.scn:52: unknown comparison '=>'"));
  // Were lines checked only as they were reached, the launch and fifty runs would be in the trace
  // by now.
  EXPECT_EQ(run.json, "");
}

// A path that does not exist is found when its step runs, and the message
// names the paths the scenario most likely meant.
struct MissingPath {
  // The steps ahead of the bad one are valid and do run, since whether a path exists depends on
  // the scene at that moment.
  const char* scenario;
  // A fragment that ends in a comma after the first path pins only the best match; one that ends
  // in ")" pins the whole list and its order.
  const char* message;
};

void PrintTo(const MissingPath& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppMissingPath : public ::testing::TestWithParam<MissingPath> {};

// The exit code is the same as for a syntax error, but the app has already been launched here, so
// nothing is asked of the output or the trace.
TEST_P(AppMissingPath, NamesTheNearestPaths) {
  const RunResult run = RunDemoText(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
}

// The rows cover a dropped letter, a missing parent, an extra letter at the end of a deeper path,
// and a path that was valid until the tap on NextButton changed the scene.
INSTANTIATE_TEST_SUITE_P(
    App, AppMissingPath,
    ::testing::Values(
        MissingPath{"launch DemoHome\nrun 0.1\ntap Canvas/FireButon",
                    "t.scn:3: no object at Canvas/FireButon; expected an existing path (nearest: Canvas/FireButton, "},
        // Left out its parent: the object of that name comes first.
        MissingPath{"launch DemoHome\npress FireButton",
                    "t.scn:2: no object at FireButton; expected an existing path (nearest: "
                    "Canvas/FireButton, "},
        MissingPath{"launch DemoHome\nhold Canvas/Panel/Closed 1",
                    "(nearest: Canvas/Panel/Close, Canvas/PanelToggle, Canvas/Panel)"},
        // Gone with the scene it belonged to.
        MissingPath{
            "launch DemoHome\ntap Canvas/NextButton\nrelease Canvas/FireButton",
            "t.scn:3: no object at Canvas/FireButton; expected an existing path (nearest: Canvas/BackButton, "}));

TEST(AppNearestPaths, AreAtMostThreeAndOnlyExistingOnes) {
  engine::World world;
  engine::GameObject& canvas = world.CreateObject("Canvas");
  // Alps is created third yet must come back first, so a result left in creation order would fail.
  for (const char* name : {"Alpha", "Alpine", "Alps", "Beta"}) world.CreateObject(name, &canvas);
  // The world holds five objects, Canvas included, and ElementsAre checks both number and order.
  // Alps is one added letter away from Alp, Alpha two and Alpine three; Beta and Canvas itself
  // fall outside the three.
  EXPECT_THAT(headless::NearestPaths(world, "Canvas/Alp"),
              ::testing::ElementsAre("Canvas/Alps", "Canvas/Alpha", "Canvas/Alpine"));
  // With nothing to suggest, the text says so instead of giving an empty list.
  EXPECT_EQ(headless::NearestPathsText(engine::World(), "X"), "the scene has no objects");
}

// RunHeadless is called directly because the path itself is under test, so the streams are
// supplied here.
TEST(AppScenarioFile, ThatCannotBeReadIsOneLineAndExit2) {
  ScratchDir dir;
  std::ostringstream out, err;
  headless::RunOptions options;
  // Nothing writes this file, so the path is sure to be missing inside the scratch folder.
  options.scenario_path = (dir / "nope.scn").string();
  EXPECT_EQ(headless::RunHeadless(options, out, err), headless::kExitBadInput);
  const std::string message = err.str();
  // No line was ever read, so the message opens with the program's name and the full path in place
  // of FILE:LINE.
  EXPECT_THAT(message, StartsWith("armory: cannot read the scenario " + options.scenario_path));
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);

  // A folder exists, and on some systems it can even be opened like a file, so it is tried apart
  // from the missing path and must be named as a folder.
  options.scenario_path = dir.Path().string();
  // A fresh stream, as `err` still holds the first message.
  std::ostringstream err2;
  EXPECT_EQ(headless::RunHeadless(options, out, err2), headless::kExitBadInput);
  EXPECT_THAT(err2.str(), HasSubstr("(it is a folder)"));
}

// A bad line in a file given with --scenario is named by that file.
TEST(AppScenarioFile, BadLineNamesTheFile) {
  ScratchDir dir;
  const fs::path file = dir / "mine.scn";
  WriteText(file, "launch\n\nwait 1\n");
  std::ostringstream out, err;
  headless::RunOptions options;
  options.scenario_path = file.string();
  EXPECT_EQ(headless::RunHeadless(options, out, err), headless::kExitBadInput);
  // The prefix is the path just as it was given in the options, folders included, not the bare
  // file name.
  EXPECT_THAT(err.str(), StartsWith(file.string() + ":3: unknown step 'wait'"));
}

}  // namespace
}  // namespace armory::test
