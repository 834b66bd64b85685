#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace desktop {

// A picture of the screen saved at the first frame whose game time is at or
// past `game_time` (`--screenshot T:FILE.png`), by the player and headless
// runs alike.
struct ScreenshotAt {
  double game_time = 0;
  std::string path;  // a PNG file
};

// Puts the pictures in the order they fall due (those at one time in the
// order asked) and checks that each can go where it was asked. False, with
// one line on `err` for the first that cannot, before anything has run.
bool PrepareScreenshots(std::vector<ScreenshotAt>& shots, std::ostream& err);

}  // namespace desktop
