#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/session/remote_values_file.h"
#include "app/session/trace_file.h"
#include "platform/desktop/render/screenshots.h"
#include "platform/engine/preferences.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_platform.h"

namespace armory {

// The app a session plays: its scenes, the one it opens on and the one that
// holds the gameplay screen (empty: none yet).
struct AppDefinition {
  std::function<void(engine::World&)> register_scenes;
  std::string first_scene;
  std::string gameplay_scene;
  // When the gameplay scene opens on another screen first (a menu), puts
  // its gameplay screen up as the app itself would, with the stored
  // selection; false when it was up already. Unset: the scene opens on it.
  std::function<bool(engine::World&)> open_gameplay;
};

// Armory itself (app/app_scenes.h).
AppDefinition ArmoryApp();

struct SessionOptions {
  // The durable store's folder. Empty: a fresh store in memory, so that a
  // scenario's trace is the same on every run; or, with `default_data_dir`,
  // the app's own folder (engine::DefaultDataDir()), as a person's player
  // keeps what they did.
  std::string data_dir;
  bool default_data_dir = false;
  std::string trace_path;  // JSON lines, one event a line; empty: none
  // In-process callers may take the JSON lines here instead of a file.
  std::ostream* json_lines = nullptr;
  // In the order given; several may fall in one frame.
  std::vector<desktop::ScreenshotAt> screenshots;
  // A JSON file of values for the simulated Remote Config server
  // (ReadRemoteValues); empty: none, the server holds nothing.
  std::string remote_values_path;
};

// One session of the app, shared by the player and the headless runner: the
// preference store, the trace file, the screenshot list, and the app's world
// with the simulated phone's services registered in it. The world can end
// and start again on the same store (a relaunch); the store and the trace
// file stay for the whole session.
class AppSession {
 public:
  explicit AppSession(AppDefinition app);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // Reads the remote values, checks the screenshot list, opens the trace
  // file and the store. False, after one line on `err`, when one of them
  // cannot be used; a bad values file is found before anything is opened.
  bool Open(const SessionOptions& options, std::ostream& err);

  const AppDefinition& App() const { return app_; }
  // The folder the store is kept in; empty when it is kept in memory.
  const std::string& DataDir() const { return data_dir_; }
  // Where the JSON lines go; null when nowhere.
  std::ostream* JsonLines() const { return json_; }
  // Empty while every line of the trace was written; otherwise the one line
  // that says why it could not be (a full disk, say), after which the run
  // must stop: a trace cut short would pass for a whole one.
  std::string TraceProblem() const;
  bool TraceFailed() const { return json_ && (json_file_.Error() != 0 || json_->bad()); }
  // In the order they fall due.
  const std::vector<desktop::ScreenshotAt>& Screenshots() const { return screenshots_; }

  // A new world on the session's store, the app's scenes registered, its
  // events going to `sink` (which outlives it), and a simulated phone of its
  // own registered in it, whose Remote Config server holds the session's
  // remote values. The app is not launched yet.
  engine::World& StartWorld(engine::TraceSink* sink);
  // Gives the phone's services back, then ends the world (flushing what it
  // stored). Nothing when no world runs.
  void EndWorld();

  engine::World* World() { return world_.get(); }
  sim::SimPlatform* Platform() { return platform_.get(); }
  // How many worlds this session has started.
  int Launches() const { return launches_; }

 private:
  AppDefinition app_;
  std::unique_ptr<engine::PrefBackend> store_;
  std::string data_dir_;
  std::string trace_path_;
  TraceFile json_file_;
  std::ostream* json_ = nullptr;
  std::vector<desktop::ScreenshotAt> screenshots_;
  RemoteValues remote_values_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<sim::SimPlatform> platform_;
  int launches_ = 0;
  // The data folder's lock while this session uses it; -1 when none.
  int folder_lock_ = -1;
};

}  // namespace armory
