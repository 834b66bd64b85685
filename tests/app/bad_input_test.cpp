// Bad input at the app's edge, played through the built binary: whatever
// arrives, the run ends promptly with its exit code and one short,
// printable line that says what was expected.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/headless/command_line.h"
#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Most tests here start the built binary in a scratch folder through RunBinary and compare its
// exit code and stderr with exact text; the rest call the scenario runner in this process, where
// they can hand it a failing trace stream or an invented clock. The table of bad inputs covers
// scenario files, arguments, time limits and trace targets. The later tests cover screenshots, the
// data folder, a trace cut short, the progress line and the demo's summary. Since messages are
// matched in full, a change of wording or a new step name has to be repeated in the table.
size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// What is left of an overlong word in a message: its first sixty characters, followed by the
// ellipsis below.
const std::string kSixtyA(60, 'a');
// The three UTF-8 bytes of the single character U+2026.
const std::string kEllipsis = "\xE2\x80\xA6";

struct BadInput {
  const char* what;
  std::vector<std::string> files;  // name, then text, in pairs, written before the run
  std::vector<std::string> args;
  int code;
  std::string err;  // stderr exactly
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.what; }

class AppBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(AppBadInput, EndsWithItsCodeAndOneShortLine) {
  const BadInput& c = GetParam();
  ScratchDir dir;
  // Files come as name and text in turn, so i moves by two; the bound i + 1 keeps a name without a
  // text from reading past the end.
  for (size_t i = 0; i + 1 < c.files.size(); i += 2) WriteText(dir / c.files[i], c.files[i + 1]);
  const RunResult run = RunBinary(c.args, dir.Path());
  EXPECT_EQ(run.code, c.code) << run.err;
  EXPECT_EQ(run.err, c.err);
  // The unsigned type matters: the bytes of the ellipsis are above 0x7F and would be negative,
  // hence below 0x20, in a signed char.
  for (unsigned char ch : run.err) EXPECT_TRUE(ch == '\n' || ch >= 0x20) << "a raw control byte on stderr";
}

// Longer than sixty characters, so the message about the trace path has to shorten it.
const std::string kLongName = std::string(100, 'd');

INSTANTIATE_TEST_SUITE_P(
    App, AppBadInput,
    ::testing::Values(
        BadInput{"an endless device", {}, {"--scenario", "/dev/zero"}, 2,
                 "armory: the scenario /dev/zero is larger than 1 MB; expected a scenario file of at most 1 MB, one "
                 "step a line\n"},
        BadInput{"a file of one 2 MB line", {"big.scn", std::string(2 * 1024 * 1024, 'x')}, {"--scenario", "big.scn"},
                 2,
                 "armory: the scenario big.scn is larger than 1 MB; expected a scenario file of at most 1 MB, one step "
                 "a line\n"},
        BadInput{"a line too long for a step", {"long.scn", "launch\n" + std::string(5000, 'r') + "\n"},
                 {"--scenario", "long.scn"}, 2,
                 "long.scn:2: line of 5000 characters; expected lines of at most 4096 characters, one step a line\n"},
        BadInput{"a long word is shown short", {"w.scn", std::string(100, 'a') + "\n"}, {"--scenario", "w.scn"}, 2,
                 "w.scn:1: unknown step '" + kSixtyA + kEllipsis + "'; expected " +
                     "one of device, pref, launch, relaunch, setting, run, until, tap, press, release, hold, shake, "
                     "network, pause, resume, quit, tree, expect, permission, java, slide, start, dialog, ping, admob, "
                     "max, ad, ads, timescale, scroll, show, hide, request, firebase, consent, notify, service, services, facade\n"},
        BadInput{"control bytes are escaped", {"b.scn", "\x1b[2J\x01\x7f" "launch\n"}, {"--scenario", "b.scn"}, 2,
                 "b.scn:1: unknown step '\\x1B[2J\\x01\\x7Flaunch'; expected one of device, pref, launch, "
                 "relaunch, setting, run, until, tap, press, release, hold, shake, network, pause, resume, quit, "
                 "tree, expect, permission, java, slide, start, dialog, ping, admob, max, ad, ads, timescale, scroll, show, hide, request, firebase, consent, notify, service, services, facade\n"},
        BadInput{"a byte that is not UTF-8", {"b.scn", "launch\nrun 1\xff\n"}, {"--scenario", "b.scn"}, 2,
                 "b.scn:2: byte 0xFF at column 6 is not UTF-8; expected a scenario saved as UTF-8 text\n"},
        // Escapes count four characters each towards the sixty.
        BadInput{"a binary file", {"elf.scn", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0", 18)},
                 {"--scenario", "elf.scn"}, 2,
                 "elf.scn:1: unknown step '\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                 "\\x03" + kEllipsis + "'; expected one of device, pref, launch, relaunch, setting, run, until, tap, press, "
                 "release, hold, shake, network, pause, resume, quit, tree, expect, permission, java, slide, start, "
                 "dialog, ping, admob, max, ad, ads, timescale, scroll, show, hide, request, firebase, consent, notify, service, services, facade\n"},
        BadInput{"an argument with a terminal's escape", {}, {"--\x1b]0;title\x07"}, 2,
                 "armory: unknown argument '--\\x1B]0;title\\x07'; expected " + std::string(headless::kUsage) + "\n"},
        BadInput{"a long path", {}, {"--headless", "--trace", kLongName + "/t.jsonl"}, 2,
                 "armory: cannot write the trace to " + std::string(60, 'd') + kEllipsis +
                     " (No such file or directory); expected a file that can be created\n"},
        BadInput{"run for years", {"s.scn", "launch\nrun 1e9\n"}, {"--scenario", "s.scn"}, 2,
                 "s.scn:2: time 1e9 is longer than 31 days; expected run SECONDS with at most 2678400 seconds\n"},
        BadInput{"hold for years", {"s.scn", "launch\nhold Gameplay/Controls/FireButton 1e8\n"},
                 {"--scenario", "s.scn"}, 2,
                 "s.scn:2: time 1e8 is longer than 31 days; expected hold PATH SECONDS with at most 2678400 seconds\n"},
        BadInput{"shake for years", {"s.scn", "launch\nshake 2 2678401\n"}, {"--scenario", "s.scn"}, 2,
                 "s.scn:2: time 2678401 is longer than 31 days; expected shake G SECONDS with at most 2678400 "
                 "seconds\n"},
        BadInput{"wait for years", {"s.scn", "launch\nuntil scene == Home timeout=9e99\n"}, {"--scenario", "s.scn"},
                 2,
                 "s.scn:2: time 9e99 is longer than 31 days; expected timeout=SECONDS with at most 2678400 seconds\n"},
        BadInput{"look back years", {"s.scn", "launch\nexpect event sound within 3e7\n"}, {"--scenario", "s.scn"}, 2,
                 "s.scn:2: time 3e7 is longer than 31 days; expected within SECONDS with at most 2678400 seconds\n"},
        BadInput{"31 days is still a step", {"s.scn", "launch\nexpect event sound count == 0 within 2678400\n"},
                 {"--scenario", "s.scn"}, 0, ""},
        BadInput{"a trace to a full disk", {}, {"--headless", "--trace", "/dev/full"}, 2,
                 "armory: cannot write the trace to /dev/full (No space left on device); expected a file that can be "
                 "written in full, on a disk with room for it\n"},
        BadInput{"an empty file", {"e.scn", ""}, {"--scenario", "e.scn"}, 2,
                 "e.scn: no steps, the file is empty; expected one step a line, such as start gameplay\n"},
        BadInput{"only comments", {"c.scn", "# later\n\n   \n# more\n"}, {"--scenario", "c.scn"}, 2,
                 "c.scn: no steps, only blank lines and comments; expected one step a line, such as start gameplay\n"},
        BadInput{"the demo with a data folder", {}, {"--headless", "--data-dir", "mine"}, 0,
                 "armory: the demo plays on a store in memory and leaves --data-dir mine alone; give --scenario FILE "
                 "to play into it\n"}));

#ifdef ARMORY_HAS_DESKTOP
TEST(AppBadInput, AScreenshotTheRunNeverReachedIsExit2) {
  ScratchDir dir;
  WriteText(dir / "s.scn", "launch\nrun 1\n");
  const RunResult run = RunBinary({"--scenario", "s.scn", "--screenshot", "5:late.png"}, dir.Path());
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "armory: --screenshot late.png: the run ended at game time 1 s, before 5 s; no picture saved\n");
  EXPECT_FALSE(fs::exists(dir / "late.png"));
}
#endif

// The demo keeps nothing in a folder the person named: not the weapon it
// selects, not the one it unlocks, not the camera it grants.
TEST(AppBadInput, TheDemoLeavesTheDataFolderAlone) {
  ScratchDir dir;
  // The folder is made beforehand so that is_empty has something to look at; on a missing path it
  // would throw.
  fs::create_directory(dir / "mine");
  const RunResult run = RunBinary({"--headless", "--data-dir", "mine"}, dir.Path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(fs::is_empty(dir / "mine"));
  // A scenario chosen by the person still plays into it.
  WriteText(dir / "s.scn", "pref Kept int 1\n");
  // This second run shows that --data-dir does write here when a scenario is given, so the empty
  // folder above is not just an option without effect.
  EXPECT_EQ(RunBinary({"--scenario", "s.scn", "--data-dir", "mine"}, dir.Path()).code, 0);
  EXPECT_TRUE(fs::exists(dir / "mine/preferences.sqlite3"));
}

// A stream that takes `room` bytes and then fails, as a disk does when it
// fills up in the middle of a line.
class FillingUp : public std::streambuf {
 public:
  explicit FillingUp(size_t room) : room_(room) {}
  std::string taken;

 protected:
  // The class sets up no buffer, so each character written arrives here one at a time, and taken
  // is cut at exactly room_ bytes. Returning eof makes the ostream on top go bad, which is how the
  // runner can notice the failure.
  int_type overflow(int_type c) override {
    // An eof argument means there is no character to store; not_eof answers with success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken.size() >= room_) return traits_type::eof();
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  size_t room_;
};

TEST(AppBadInput, ATraceCutShortStopsTheRunAtOnce) {
  // The size is chosen to end inside a line, which the check on taken.back() confirms. If the
  // trace format changes and that check fails, pick another size.
  FillingUp disk(1500);
  std::ostream json(&disk);
  std::ostringstream out, err;
  headless::RunOptions options;
  // RunText would put its own stream here, so this test calls RunScenarioText itself.
  options.json_lines = &json;
  static const headless::AppDefinition demo_app = demo::EngineDemoApp();
  options.app = &demo_app;
  // The clock logs every second; a run that went on would log for an hour.
  const int code = headless::RunScenarioText("t.scn", "launch DemoHome\nrun 3600\n", options, out, err);
  EXPECT_EQ(code, headless::kExitBadInput);
  EXPECT_EQ(err.str(),
            "armory: cannot write the trace (the stream failed); expected a file that can be written in full, on a "
            "disk with room for it\n");
  EXPECT_EQ(disk.taken.size(), 1500u);
  EXPECT_NE(disk.taken.back(), '\n') << "the fixture should cut a line";
  // What the file got, and at most the rest of that one frame beside it.
  const size_t whole_lines = LineCount(disk.taken);
  // Several whole lines must have got through, or the failure would have come before the run was
  // properly under way.
  EXPECT_GT(whole_lines, 5u);
  // The readable trace may be ahead of the cut JSON by the rest of the current frame. Three lines
  // are allowed for that, far fewer than an hour of clock lines.
  EXPECT_LE(LineCount(out.str()), whole_lines + 3) << "the run went on after the trace failed";
}

// A run of over a minute of game time says how far it has got, on one line
// it rewrites and clears at the end; a shorter one says nothing.
TEST(AppBadInput, ALongRunShowsItsProgressAndClearsIt) {
  // One length on each side of the minute: 30 s must stay silent and 150 s must report.
  for (const double seconds : {30.0, 150.0}) {
    std::ostringstream progress;
    headless::RunOptions options;
    options.progress = &progress;
    double wall = 0;
    // Each reading moves this clock on by half a second, so when progress is shown does not depend
    // on how fast the machine plays the run. It captures wall by reference, which outlives the
    // run.
    options.wall_clock = [&wall] { return wall += 0.5; };
    const RunResult run = RunDemoText("launch DemoHome\nrun " + std::to_string(seconds) + "\n", options);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string shown = progress.str();
    if (seconds < 60) {
      EXPECT_EQ(shown, "");
      continue;
    }
    EXPECT_THAT(shown, StartsWith("\rarmory: game time 0:01:00, "));
    // The run ends at 0:02:30; leaving off the last digit accepts any update from 0:02:20 to
    // 0:02:29.
    EXPECT_THAT(shown, HasSubstr("\rarmory: game time 0:02:2"));
    EXPECT_THAT(shown, HasSubstr("x real time"));
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line, rewritten";
    // Cleared: blanks over the last line, and the cursor back at its start.
    const size_t last = shown.rfind("\rarmory:");
    // The search starts after the carriage return that opens the last report, so it finds the one
    // that begins the clearing.
    const size_t clear = shown.find('\r', last + 1);
    ASSERT_NE(clear, std::string::npos);
    // clear - last - 1 is the length of the last report without its carriage return. If that
    // report starts at 100 and the clearing at 150, 49 blanks must follow, then a carriage return
    // and nothing more.
    EXPECT_EQ(shown.substr(clear), "\r" + std::string(clear - last - 1, ' ') + "\r");
  }
}

// RunBinary sends the child's stderr to a file, and 120 s is past the minute at which a terminal
// would get a report.
TEST(AppBadInput, StderrThatIsNotATerminalShowsNoProgress) {
  ScratchDir dir;
  WriteText(dir / "s.scn", "launch DemoHome\nrun 120\n");
  const RunResult run = RunBinary({"--scenario", "s.scn"}, dir.Path(), ARMORY_ENGINE_DEMO_BINARY);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
}

// The demo without --verbose tells what it did in a few lines, read off the
// same events the trace holds; with --verbose, every event.
TEST(AppDemoSummary, SaysWhatTheDemoDidAndWhereTheRestIs) {
  ScratchDir dir;
  const RunResult run = RunBinary({"--headless", "--trace", "t.jsonl"}, dir.Path());
  ASSERT_EQ(run.code, 0) << run.err;
  RunResult traced;
  traced.json = ReadText(dir / "t.jsonl");
  const auto events = traced.Events();
  int uzi_shots = 0, ak_shots = 0, steps = 0, homes = 0;
  for (const auto& e : events) {
    uzi_shots += e["type"] == "sound" && e["clip"] == "uzi_shot";
    ak_shots += e["type"] == "sound" && e["clip"] == "ak47_shot";
    steps += e["type"] == "step";
    homes += e["type"] == "scene" && e["name"] == "Home";
  }
  char game_time[32];
  std::snprintf(game_time, sizeof game_time, "%.2f", events.back()["game_t"].get<double>());
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0], "The demo played " + std::to_string(steps) + " steps in " + game_time +
                          " s of game time on the simulated phone, then the app quit.");
  EXPECT_THAT(lines[1], StartsWith("Weapons fired: Uzi " + std::to_string(uzi_shots) + " shots, AK-47 " +
                                   std::to_string(ak_shots) + " shots, Tazer "));
  // The AK-47's video alone unlocks a weapon: the first run's three and the
  // tazer and time bomb the demo presets as owned are no unlocks.
  EXPECT_EQ(lines[2], "Unlocked with rewarded videos: AK-47.");
  EXPECT_EQ(lines[3], "Screens: Startup, Home (" + std::to_string(homes) + " times).");
  EXPECT_THAT(lines[4], HasSubstr("--verbose"));
  EXPECT_THAT(lines[4], HasSubstr("--trace FILE"));
  // Where the window is: a display to run it on, or a build that has one.
#ifdef ARMORY_HAS_DESKTOP
  EXPECT_THAT(lines[4], HasSubstr("display"));
#else
  EXPECT_THAT(lines[4], HasSubstr("build with SDL2"));
#endif

  const RunResult verbose = RunBinary({"--headless", "--verbose"}, dir.Path());
  EXPECT_EQ(verbose.code, 0);
  EXPECT_EQ(LineCount(verbose.out), events.size());
}

}  // namespace
}  // namespace armory::test
