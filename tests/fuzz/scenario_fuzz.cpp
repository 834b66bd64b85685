// Any text handed to the scenario reader gets a parsed scenario or one error
// line, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_scenes.h"
#include "app/headless/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> scenes = armory::AppSceneNames();
  static const std::string gameplay(armory::GameplayScene());
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const armory::headless::ParsedScenario parsed =
      armory::headless::ParseScenario("fuzz.scn", text, scenes, gameplay);
  if (!parsed.error.empty()) {
    // A refusal is one line that says where: the runner prints it as it is.
    if (parsed.error.find('\n') != std::string::npos || parsed.error.rfind("fuzz.scn:", 0) != 0) {
      std::fprintf(stderr, "scenario error is not one located line: %s\n", parsed.error.c_str());
      std::abort();
    }
  }
  return 0;
}
