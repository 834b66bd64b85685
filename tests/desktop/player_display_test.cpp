/*
 * Checks that DisplayAvailable says no for several ways a display can be missing: not named, named
 * empty, or named with nothing there to answer. Each case sets both display variables and clears
 * the SDL driver choice, so the host's own screen cannot decide the result.
 */
#include "platform/desktop/player/player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/env_override.h"

namespace desktop {
namespace {

using support::EnvOverride;


TEST(PlayerDisplay, NeedsADisplayThatIsNamedAndAnswers) {
  // An X display number nothing listens on here.
  const std::string absent_x = ":4093";
  if (std::filesystem::exists("/tmp/.X11-unix/X4093")) GTEST_SKIP() << "something serves display :4093";
  struct Case {
    const char* what;
    std::optional<std::string> x11, wayland;
  };
  for (const Case& c : {
           Case{"nothing named", std::nullopt, std::nullopt},
           Case{"named empty", "", ""},
           Case{"an X display that is not there", absent_x, std::nullopt},
           Case{"a Wayland display that is not there", std::nullopt, "armory-test-no-such-wayland"},
           Case{"a Wayland path that is no socket", std::nullopt, "/dev/null"},
           Case{"neither of two", absent_x, "armory-test-no-such-wayland"},
       }) {
    // Made anew on each turn, so one case's variables do not carry over; nullopt stands for a
    // variable that is not set.
    EnvOverride driver("SDL_VIDEODRIVER", std::nullopt);
    EnvOverride x11("DISPLAY", c.x11);
    EnvOverride wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_FALSE(DisplayAvailable()) << c.what;
  }
}

}  // namespace
}  // namespace desktop
