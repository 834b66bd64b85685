// The armory executable: reads the command line and plays the scenario
// headless (there is no player window yet).
#include <iostream>
#include <string_view>
#include <vector>

#include "app/headless/command_line.h"
#include "app/headless/runner.h"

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
  if (!cl.headless) {
    std::cerr << "armory: no player window in this build yet; playing "
              << (cl.options.scenario_path.empty() ? "the demo" : "the scenario") << " headless\n";
  }
  return RunHeadless(cl.options, std::cout, std::cerr);
}
