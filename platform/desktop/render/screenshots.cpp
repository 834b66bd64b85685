/*
 * Sorts the caller's list in place, then checks folders in that order, so a failure names the
 * earliest shot by game time and leaves the list sorted.
 */
#include "platform/desktop/render/screenshots.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/engine/shown_input.h"

namespace desktop {

bool PrepareScreenshots(std::vector<ScreenshotAt>& shots, std::ostream& err) {
  std::stable_sort(shots.begin(), shots.end(),
                   [](const ScreenshotAt& a, const ScreenshotAt& b) { return a.game_time < b.game_time; });
  namespace fs = std::filesystem;
  for (const ScreenshotAt& shot : shots) {
    fs::path folder = fs::path(shot.path).parent_path();
    // A bare name like "a.png" has an empty parent, which is_directory would reject.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    // With `ec`, a failed lookup counts as no folder instead of throwing.
    if (!fs::is_directory(folder, ec)) {
      err << "armory: --screenshot " << engine::ShownInput(shot.path) << ": the folder "
          << engine::ShownInput(folder.string())
          << " does not exist; expected a path in an existing folder\n";
      return false;
    }
  }
  return true;
}

}  // namespace desktop
