// How `armory` chooses between the window and a headless run, played
// through the built binary on a machine with no display to open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "support/env_override.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;
using support::EnvOverride;


TEST(PlayerStart, WithoutADisplayTheDemoPlaysHeadlessAfterOneLine) {
  if (fs::exists("/tmp/.X11-unix/X4093")) GTEST_SKIP() << "something serves display :4093";
  ScratchDir dir;
  WriteText(dir / "s.scn", "start gameplay\nexpect scene == Home\n");
  struct Case {
    const char* what;
    std::optional<std::string> display;
    std::vector<std::string> args;
    std::string err;
    std::string played;  // a line the run's readable trace must hold
  };
  const std::string no_display = "armory: no display; playing the demo headless\n";
  for (const Case& c : {
           Case{"no display named", std::nullopt, {}, no_display, "quit"},
           Case{"a display named that is not there", ":4093", {}, no_display, "quit"},
           Case{"a scenario is always headless", ":4093", {"--scenario", "s.scn"}, "", "name=Home"},
           Case{"asked for headless", ":4093", {"--headless"}, "", "quit"},
       }) {
    EnvOverride driver("SDL_VIDEODRIVER", std::nullopt);
    EnvOverride wayland("WAYLAND_DISPLAY", std::nullopt);
    EnvOverride x11("DISPLAY", c.display);
    const RunResult run = RunBinary(c.args, dir.Path());
    EXPECT_EQ(run.code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_THAT(run.out, HasSubstr(c.played)) << c.what;
  }
}

}  // namespace
}  // namespace armory::test
