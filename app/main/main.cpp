// The armory executable: reads the command line, then plays the app in a
// window when there is a display, or a scenario headless.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_scenes.h"
#include "app/headless/command_line.h"
#include "app/headless/runner.h"
#include "game/screens/startup_scene.h"
#include "game/screens/weapon_catalogue.h"
#include "platform/desktop/player/player.h"

namespace {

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

int PlayInWindow(const armory::headless::RunOptions& run) {
  desktop::PlayerApp app{armory::RegisterAppScenes, std::string(armory::FirstScene()), ContentClipNames()};
  desktop::PlayerOptions options;
  options.data_dir = run.data_dir;
  options.trace_path = run.trace_path;
  options.screenshots = run.screenshots;
  return desktop::RunPlayer(app, options, std::cerr);
}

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
  // A scenario is a script for the simulated phone in virtual time; only the
  // app itself is played by hand.
  if (!cl.headless && cl.options.scenario_path.empty()) {
    if (desktop::DisplayAvailable()) {
      const int code = PlayInWindow(cl.options);
      if (code >= 0) return code;
    }
    std::cerr << "armory: no display; playing the demo headless\n";
  }
  return RunHeadless(cl.options, std::cout, std::cerr);
}
