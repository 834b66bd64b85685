// --screenshot T:FILE.png: the screen saved at a game time, headless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/headless/command_line.h"
#include "app_test_support.h"

namespace armory::test {
namespace {

// Width and height from a PNG file's header, or 0x0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
  // The whole file is read as bytes, since the header check below needs nothing of the picture
  // data itself.
  const std::string bytes = ReadText(path);
  // A PNG opens with an 8-byte signature, then a chunk with its length at byte 8, its type IHDR at
  // 12, the width at 16 and the height at 20. Both sizes therefore need 24 bytes, and testing the
  // length first keeps the later reads inside the string.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  // PNG numbers are big-endian, so the earlier bytes are shifted up: 00 00 02 1C gives 2 * 256 +
  // 28 = 540. The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
  // otherwise extend its sign over the higher bits.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {u32(16), u32(20)};
}

// Pictures need the desktop renderer; a build without SDL2 says so instead.
#ifdef ARMORY_HAS_DESKTOP
#define SKIP_WITHOUT_RENDERER() (void)0
#else
// GTEST_SKIP returns from the function it stands in, so the macro has to be used in the test body
// itself, before any other work.
#define SKIP_WITHOUT_RENDERER() GTEST_SKIP() << "built without the desktop renderer"
#endif

// Only the command line is parsed here and nothing is drawn, so this test runs with or without the
// renderer.
TEST(AppScreenshotOption, IsRepeatableAndSaysWhatWasExpected) {
  // The shared ending of several messages below; rows whose advice differs spell out their own.
  const std::string usage = "--screenshot T:FILE.png, such as --screenshot 1.5:shot.png";
  struct Case {
    std::vector<std::string_view> args;
    std::string error;  // empty: accepted
  };
  // The first row is the one that is accepted. It mixes the two ways of giving a value, as the
  // next word and after '=', with an upper-case extension and a time of 0.
  const Case cases[] = {
      {{"--screenshot", "0.5:a.png", "--screenshot=2:shots/b.PNG", "--screenshot", "0:c.png"}, ""},
      {{"--screenshot", "1:2:a.png"},
       "armory: --screenshot '1:2:a.png' has more than one ':'; expected --screenshot T:FILE.png with one ':' "
       "between the seconds and the file, such as --screenshot 1.5:shot.png"},
      {{"--screenshot", "0:c:d.png"},
       "armory: --screenshot '0:c:d.png' has more than one ':'; expected --screenshot T:FILE.png with one ':' "
       "between the seconds and the file, such as --screenshot 1.5:shot.png"},
      {{"--screenshot", "a.png"}, "armory: --screenshot 'a.png' has no time; expected " + usage},
      {{"--screenshot", "soon:a.png"},
       "armory: --screenshot time 'soon' is not a number of seconds; expected " + usage},
      {{"--screenshot", ":a.png"}, "armory: --screenshot time '' is not a number of seconds; expected " + usage},
      {{"--screenshot", "1s:a.png"}, "armory: --screenshot time '1s' is not a number of seconds; expected " + usage},
      {{"--screenshot", "inf:a.png"}, "armory: --screenshot time 'inf' is not a number of seconds; expected " + usage},
      {{"--screenshot", "-1:a.png"},
       "armory: --screenshot time -1 is negative; expected --screenshot T:FILE.png with T 0 seconds of game time or "
       "more"},
      {{"--screenshot", "1:a.jpg"}, "armory: --screenshot file 'a.jpg' is not a .png file; expected " + usage},
      {{"--screenshot", "1:.png"}, "armory: --screenshot file '.png' is not a .png file; expected " + usage},
      {{"--screenshot"}, "armory: --screenshot without its T:FILE.png; expected --screenshot T:FILE.png"},
  };
  for (const Case& c : cases) {
    const headless::CommandLine cl = headless::ParseCommandLine(c.args);
    // An accepted row compares against the empty string, so an unexpected error there fails too.
    // The label is the last word of the row, which is the flag itself in the row without a value.
    EXPECT_EQ(cl.error, c.error) << c.args.back();
    if (!c.error.empty()) continue;
    // This has to stop the test on a wrong count, because the lines below index up to entry 2.
    ASSERT_EQ(cl.options.screenshots.size(), 3u);
    EXPECT_EQ(cl.options.screenshots[0].game_time, 0.5);
    EXPECT_EQ(cl.options.screenshots[0].path, "a.png");
    EXPECT_EQ(cl.options.screenshots[1].game_time, 2);
    EXPECT_EQ(cl.options.screenshots[1].path, "shots/b.PNG");
    // The entries stay in the order given, not sorted by time: 0.5, 2, then 0.
    EXPECT_EQ(cl.options.screenshots[2].path, "c.png");
  }
}

TEST(AppScreenshotOption, SavesTheScreenAtEachTimeAskedForAndLeavesTheTraceAlone) {
  SKIP_WITHOUT_RENDERER();
  ScratchDir dir;
  const std::string scenario = "start gameplay\ntap Gameplay/Controls/FireButton\nrun 1\n";
  headless::RunOptions options;
  // Out of order, and two in one frame: the splash is up in the first frame,
  // the gameplay screen by 9 s (the start-up waits 8 s for the consent
  // service, which has no form for this user).
  options.screenshots = {
      {9, (dir / "later.png").string()}, {0, (dir / "first.png").string()}, {0, (dir / "first_again.png").string()}};
  const RunResult run = RunText(scenario, options);
  // A failed run may have saved nothing, so there is no point in going on to the pictures.
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* name : {"later.png", "first.png", "first_again.png"})
    EXPECT_EQ(PngSize(dir / name), (std::pair<uint32_t, uint32_t>{540, 960})) << name;
  // The contents are compared inside EXPECT_TRUE, so a failure does not print two whole picture
  // files.
  EXPECT_TRUE(ReadText(dir / "first.png") == ReadText(dir / "first_again.png")) << "one frame, one picture";
  // Without this, a renderer that saved the same picture at every time would pass the checks
  // above.
  EXPECT_FALSE(ReadText(dir / "first.png") == ReadText(dir / "later.png"));
  // The same scenario is run again without screenshots, and the two traces must match in full.
  EXPECT_TRUE(RunText(scenario).json == run.json) << "taking pictures changes nothing the app does";
}

TEST(AppScreenshotOption, ABadPathOrATimeNeverReachedIsOneLine) {
  SKIP_WITHOUT_RENDERER();
  ScratchDir dir;
  struct Case {
    std::string path;
    double time;
    int code;
    std::string err;
  };
  const std::string missing = (dir / "no_such_folder" / "x.png").string();
  // The first picture is due at once but has no folder to go in; the second has a good folder but
  // is due at 5 s in a run that ends at 1 s.
  const Case cases[] = {
      {missing, 0, 2,
       "armory: --screenshot " + missing + ": the folder " + (dir / "no_such_folder").string() +
           " does not exist; expected a path in an existing folder\n"},
      {(dir / "late.png").string(), 5, 2,
       "armory: --screenshot " + (dir / "late.png").string() +
           ": the run ended at game time 1 s, before 5 s; no picture saved\n"},
  };
  for (const Case& c : cases) {
    headless::RunOptions options;
    options.screenshots = {{c.time, c.path}};
    const RunResult run = RunText("launch\nrun 1\n", options);
    EXPECT_EQ(run.code, c.code) << c.path;
    EXPECT_EQ(run.err, c.err);
    // Neither failure may leave a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(c.path));
  }
  // A folder in the way of the file is found only when the picture is due.
  fs::create_directories(dir / "taken.png");
  // The path passes a check for an existing folder, and time 0 makes the picture due within this
  // short run.
  headless::RunOptions options;
  options.screenshots = {{0, (dir / "taken.png").string()}};
  const RunResult run = RunText("launch\nrun 0.1\n", options);
  EXPECT_EQ(run.code, 2);
  // Only the start is fixed here; whatever follows the path is left open, apart from having to
  // stay on one line.
  EXPECT_THAT(run.err, ::testing::StartsWith("armory: --screenshot: cannot write " + (dir / "taken.png").string()));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

TEST(AppScreenshotOption, TheBinaryTakesIt) {
  SKIP_WITHOUT_RENDERER();
  ScratchDir dir;
  // The file name is relative, and the picture is looked for below in the scratch folder passed as
  // the second argument.
  const RunResult run = RunBinary({"--headless", "--screenshot", "0.5:shot.png"}, dir.Path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(PngSize(dir / "shot.png"), (std::pair<uint32_t, uint32_t>{540, 960}));
}

#ifndef ARMORY_HAS_DESKTOP
// Built only where the renderer is absent, which is where the tests above that draw are skipped.
TEST(AppScreenshotOption, WithoutTheRendererIsOneLineBeforeAnythingRuns) {
  ScratchDir dir;
  headless::RunOptions options;
  // Time 1 lies within the 2 s run, so the error cannot be the one for a time never reached.
  options.screenshots.push_back({1, (dir / "a.png").string()});
  const RunResult run = RunText("launch\nrun 2\n", options);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(run.err, "armory: --screenshot " + (dir / "a.png").string() +
                         ": screenshots need the desktop renderer, which this build does not have; expected a build "
                         "with SDL2 and SDL2_ttf\n");
  // An empty trace shows that the refusal came before the scenario had run.
  EXPECT_EQ(run.json, "");
  EXPECT_FALSE(fs::exists(dir / "a.png"));
}
#endif

}  // namespace
}  // namespace armory::test
