#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/render/screenshots.h"
#include "platform/engine/world.h"

namespace desktop {

// The app the player plays: the same scenes, in the same order, as a
// headless run.
struct PlayerApp {
  std::function<void(engine::World&)> register_scenes;
  std::string first_scene;
  // Every sound clip the content names, made before the first frame so the
  // first shot does not wait for its sound to be synthesized.
  std::vector<std::string> clip_names;
};

struct PlayerOptions {
  std::string data_dir;    // the durable store's folder; empty: engine::DefaultDataDir()
  std::string trace_path;  // the session's trace as JSON lines; empty: none
  // Pictures of what the screen shows, each rendered offscreen and saved at
  // the first frame at or past its game time, as headless runs save them.
  std::vector<ScreenshotAt> screenshots;
  int window_width = 450, window_height = 800;
};

// Whether a window can be opened: DISPLAY names a display, or WAYLAND_DISPLAY
// a Wayland socket that is there, and SDL's video starts on it. When SDL_VIDEODRIVER is not set, only the
// drivers for the variables that are set are tried, so a display that is
// named but not there is found out, not stood in for by another driver.
bool DisplayAvailable();

// Plays the app in a window until the person quits (Esc, closing the window)
// or the app does. Whatever the machine lacks (font, sound, accelerometer,
// controller) is one line on `err` and the player goes on without it. The
// exit codes are the headless runner's: 0, or 2 for a bad folder or file;
// -1 when no window could be opened after all, before anything was played,
// so the caller can play headless instead.
int RunPlayer(const PlayerApp& app, const PlayerOptions& options, std::ostream& err);

}  // namespace desktop
