// armory_engine_demo: the headless runner of the armory executable with the
// engine demo's scenes beside the app's, for the scenario files and the
// benchmarks that exercise the engine on its own.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/command_line.h"
#include "app/headless/runner.h"
#include "tests/support/engine_demo/demo_scenes.h"

int main(int argc, char** argv) {
  using namespace armory::headless;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  CommandLine cl = ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::cerr << cl.error << '\n';
    return kExitBadInput;
  }
  if (cl.help) {
    std::cout << HelpText();
    return kExitOk;
  }
  if (cl.consent) return RunConsentCommand(*cl.consent, std::cout);
  // No window: every run is headless, --headless or not.
  const AppDefinition app = armory::demo::EngineDemoApp();
  cl.options.app = &app;
  return RunHeadless(cl.options, std::cout, std::cerr);
}
