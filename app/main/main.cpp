// The armory executable: reads the command line, then plays the app in a
// window when there is a display, or a scenario headless.
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/stop_signal.h"
#include "app/headless/command_line.h"
#include "app/headless/runner.h"
#include "app/session/app_session.h"

#ifdef ARMORY_HAS_DESKTOP
#include "game/content/weapon_catalogue.h"
#include "game/screens/shell.h"
#include "platform/desktop/player/player.h"
#include "platform/desktop/player/player_input.h"
#include "platform/sim/device_profile.h"
#include "platform/sim/sim_permissions.h"
#endif

namespace {

#ifdef ARMORY_HAS_DESKTOP

// Every clip the catalogue and the shared click name, so the window's first
// shot is heard at once.
std::vector<std::string> ContentClipNames() {
  std::vector<std::string> names{std::string(scenes::kButtonClickClip)};
  for (const scenes::WeaponRecord& w : scenes::BuiltInCatalogue().weapons) {
    for (const std::string* clip : {&w.FireSound, &w.ReloadSound}) names.push_back(*clip);
    if (w.TimeBomb)
      for (const std::string* clip : {&w.TimeBomb->BombBtnValueClick, &w.TimeBomb->BombBtnStart,
                                      &w.TimeBomb->BombTimer, &w.TimeBomb->BombExplode})
        names.push_back(*clip);
  }
  std::erase_if(names, [](const std::string& n) { return n.empty(); });
  return names;
}

// The window plays the app's session: the app opens the store, the trace
// and the phone, the player draws it and takes the person's input.
class WindowSession : public desktop::PlayerSession {
 public:
  explicit WindowSession(armory::AppSession& session) : session_(session) {}
  // An EEA user must consent and finds a form to answer; elsewhere there is
  // nothing to consent to (the phone's defaults).
  void PlaceConsentUser(bool in_eea) override {
    if (!in_eea || !session_.Platform()) return;
    session_.Platform()->ConsentForm().SetUserStatus(device::ConsentStatus::Required);
    session_.Platform()->ConsentForm().SetFormAvailable(true);
  }
  std::ostream* JsonLines() override { return session_.JsonLines(); }
  std::string TraceProblem() const override { return session_.TraceProblem(); }
  std::filesystem::path DataDir() const override { return session_.DataDir(); }
  const std::vector<desktop::ScreenshotAt>& Screenshots() const override { return session_.Screenshots(); }
  engine::World& StartWorld(engine::TraceSink& sink) override {
    engine::World& world = session_.StartWorld(&sink);
    // The phone's UTC clock is the wall clock here (headless runs start every
    // run at the same instant, so their traces repeat).
    world.SetUtcStart(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    return world;
  }
  desktop::PermissionPrompts* Permissions() override { return &prompts_; }
  void Launch() override {
    engine::World& world = *session_.World();
    sim::DeviceProfile{}.ApplyTo(world);
    // The splash starts the services.
    world.Launch(session_.App().first_scene);
  }
  void EndWorld() override { session_.EndWorld(); }

 private:
  // The simulated phone's requests, answered at the window.
  class Prompts : public desktop::PermissionPrompts {
   public:
    explicit Prompts(armory::AppSession& session) : session_(session) {}
    size_t Pending() const override {
      return session_.Platform() ? session_.Platform()->Permissions().Pending() : 0;
    }
    void AnswerOldest(bool grant) override {
      if (session_.Platform())
        session_.Platform()->Permissions().AnswerOldest(grant ? sim::SimPermissions::Answer::kGrant
                                                              : sim::SimPermissions::Answer::kRefuse);
    }

   private:
    armory::AppSession& session_;
  };

  armory::AppSession& session_;
  Prompts prompts_{session_};
};

int PlayInWindow(const armory::headless::RunOptions& run) {
  armory::AppDefinition app = armory::ArmoryApp();
  if (!run.first_scene.empty()) app.first_scene = run.first_scene;
  armory::AppSession session(app);
  armory::SessionOptions options;
  options.data_dir = run.data_dir;
  // A person's player keeps what they did in the app's own folder.
  options.default_data_dir = true;
  options.trace_path = run.trace_path;
  options.screenshots = run.screenshots;
  options.remote_values_path = run.remote_values_path;
  if (!session.Open(options, std::cerr)) return armory::headless::kExitBadInput;
  WindowSession window(session);
  return desktop::RunPlayer(window, desktop::PlayerApp{ContentClipNames()}, desktop::PlayerOptions{}, std::cerr);
}

bool CanOpenWindow() { return desktop::DisplayAvailable(); }

#else

// Built without the desktop front end: every run is headless.
int PlayInWindow(const armory::headless::RunOptions&) { return -1; }
bool CanOpenWindow() { return false; }

#endif

}  // namespace

int main(int argc, char** argv) {
  using namespace armory::headless;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const CommandLine cl = ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::cerr << cl.error << '\n';
    return kExitBadInput;
  }
  if (cl.help) {
    std::cout << HelpText();
    return kExitOk;
  }
  if (cl.consent) return RunConsentCommand(*cl.consent, std::cout);
  if (cl.report) return armory::report::RunReportCommand(*cl.report, std::cout, std::cerr);
  // A scenario is a script for the simulated phone in virtual time; only the
  // app itself is played by hand.
  if (!cl.headless && cl.options.scenario_path.empty()) {
    if (CanOpenWindow()) {
      const int code = PlayInWindow(cl.options);
      if (code >= 0) return code;
    }
#ifdef ARMORY_HAS_DESKTOP
    std::cerr << "armory: no display; playing the demo headless\n";
#else
    std::cerr << "armory: this build has no window (it was built without SDL2); playing the demo headless\n";
#endif
  }
  RunOptions options = cl.options;
  // The demo's every event is for those who ask; a scenario's are what its
  // author wants to see.
  options.summary = options.scenario_path.empty() && !cl.verbose;
  // Only a person watching needs to know a long run is still going.
  if (isatty(STDERR_FILENO)) options.progress = &std::cerr;
  armory::InstallStopSignals();
  return RunHeadless(options, std::cout, std::cerr);
}
