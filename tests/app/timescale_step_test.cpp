// `timescale SCALE`: game time runs at SCALE times real time from the step
// on, the step is in the trace, and a bad scale stops the scenario before
// it runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Game and real seconds that pass over `run 2` after `timescale SCALE`.
struct Passed {
  double game, real;
};

Passed OverTwoRealSeconds(const RunResult& run) {
  const auto scale = run.Events("time_scale");
  const auto events = run.Events();
  if (scale.size() != 1 || events.empty()) return {-1, -1};
  return {events.back()["game_t"].get<double>() - scale[0]["game_t"].get<double>(),
          events.back()["t"].get<double>() - scale[0]["t"].get<double>()};
}

TEST(AppTimescaleStep, GameTimeRunsAtTheScaleWhileRealTimeDoesNot) {
  struct Case {
    const char* scale;
    double recorded, game_seconds;
  };
  for (const Case& c : {Case{"0", 0, 0}, Case{"0.5", 0.5, 1}, Case{"2", 2, 4}}) {
    SCOPED_TRACE(c.scale);
    const RunResult run =
        RunText(std::string("start gameplay\ntimescale ") + c.scale + "\nrun 2\nexpect event time_scale\n");
    ASSERT_EQ(run.code, headless::kExitOk) << run.err;
    const auto recorded = run.Events("time_scale");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_DOUBLE_EQ(recorded[0]["scale"].get<double>(), c.recorded);
    const Passed passed = OverTwoRealSeconds(run);
    // The frame that ends the run may stand a frame past the two seconds.
    EXPECT_NEAR(passed.real, 2, 1.0 / 30);
    EXPECT_NEAR(passed.game, c.game_seconds, c.recorded / 30 + 1e-9);
  }
}

TEST(AppTimescaleStep, ABadScaleStopsBeforeRunningWithOneLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const std::string expected = "; expected timescale SCALE, a number from 0 (stopped) to 100\n";
  const Case cases[] = {
      {"timescale fast", "t.scn:2: 'fast' is not a time scale"},
      {"timescale -1", "t.scn:2: time scale -1 is out of range"},
      {"timescale 1000", "t.scn:2: time scale 1000 is out of range"},
      {"timescale nan", "t.scn:2: 'nan' is not a time scale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult run = RunText(std::string("start gameplay\n") + c.line + "\n");
    EXPECT_EQ(run.code, headless::kExitBadInput);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message + expected));
  }
}

}  // namespace
}  // namespace armory::test
