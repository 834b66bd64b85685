#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/render/screenshots.h"
#include "platform/engine/world.h"

namespace desktop {

class PermissionPrompts;

// What the player plays. The app wires it (its store, its trace, the
// simulated phone, the screenshots asked for); the player draws it, plays
// its sound and takes the person's input.
class PlayerSession {
 public:
  virtual ~PlayerSession() = default;
  // The session's trace as JSON lines; null: none.
  virtual std::ostream* JsonLines() = 0;
  // Empty while the trace's lines are all written; otherwise the one line
  // that says why they could not be, and the player stops.
  virtual std::string TraceProblem() const { return {}; }
  // The folder the app keeps its data in, where the player keeps its own
  // settings beside the store.
  virtual std::filesystem::path DataDir() const = 0;
  // Pictures of what the screen shows, each rendered offscreen and saved at
  // the first frame at or past its game time, as headless runs save them;
  // in the order they fall due.
  virtual const std::vector<ScreenshotAt>& Screenshots() const = 0;
  // The app's world, its events going to `sink` from the first, the phone's
  // services in it; not launched yet.
  virtual engine::World& StartWorld(engine::TraceSink& sink) = 0;
  // The phone's permission requests, which the person answers on screen.
  virtual PermissionPrompts* Permissions() = 0;
  // Where the phone's user is for the consent-form service: in the EEA (must
  // consent, a form to answer) or elsewhere (nothing to consent to). Called
  // before Launch; a session without a consent service ignores it.
  virtual void PlaceConsentUser(bool in_eea) { (void)in_eea; }
  // Opens the app on its first scene.
  virtual void Launch() = 0;
  // Ends the world StartWorld made, keeping what it stored.
  virtual void EndWorld() = 0;
};

// What only the window needs of the app.
struct PlayerApp {
  // Every sound clip the content names, made before the first frame so the
  // first shot does not wait for its sound to be synthesized.
  std::vector<std::string> clip_names;
};

struct PlayerOptions {
  int window_width = 450, window_height = 800;
};

// The person at the window is in the EEA and answers the consent form,
// unless ARMORY_CONSENT_USER says "elsewhere". Reads the setting's value
// (null: not set); anything but "eea" or "elsewhere" is one line in
// `problem`, and the EEA.
inline constexpr const char* kConsentUserSetting = "ARMORY_CONSENT_USER";
bool ConsentUserInEea(const char* setting, std::string* problem);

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
int RunPlayer(PlayerSession& session, const PlayerApp& app, const PlayerOptions& options, std::ostream& err);

}  // namespace desktop
