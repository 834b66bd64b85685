#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/app_session.h"
#include "platform/desktop/render/screenshots.h"

namespace armory::headless {

// How a run ends.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // an expectation failed, a wait timed out, an answer found no question
inline constexpr int kExitBadInput = 2;  // a bad line, argument, file or folder

using armory::AppDefinition;
using armory::ArmoryApp;

using Screenshot = desktop::ScreenshotAt;

struct RunOptions {
  std::string scenario_path;  // empty: the built-in demo
  std::string trace_path;     // JSON lines, one event a line; empty: none
  std::string data_dir;       // the durable store's folder; empty: a fresh in-memory store
  // The scene the app opens on (--scene), one of the app's; empty: its own
  // first scene.
  std::string first_scene;
  // In-process callers may take the JSON lines here instead of a file.
  std::ostream* json_lines = nullptr;
  // Tests may play scenes of their own; null plays ArmoryApp().
  const AppDefinition* app = nullptr;
  // In the order given; several may fall in one frame.
  std::vector<Screenshot> screenshots;
  // --remote-values: a JSON file of values for the simulated Remote Config
  // server; a scenario's `firebase value` steps come after it.
  std::string remote_values_path;
  // Where a long run says how far it has got (one line, rewritten with
  // \r): stderr when that is a terminal; null for none.
  std::ostream* progress = nullptr;
  // The machine's clock in seconds, for the progress line's speed; null: the
  // steady clock. Tests give their own.
  std::function<double()> wall_clock;
  // Print what the demo did in a few lines instead of the readable trace.
  bool summary = false;
};

// Plays a scenario on the sim in virtual time: the readable trace goes to
// `out`, every problem as one line to `err`. Returns one of the exit codes.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

// The same with the scenario's text given; `name` is what its messages call
// it (options.scenario_path is not read).
int RunScenarioText(std::string_view name, std::string_view text, const RunOptions& options, std::ostream& out,
                    std::ostream& err);

}  // namespace armory::headless
