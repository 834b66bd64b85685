#pragma once

#include <string_view>

namespace armory::demo {

// The built-in demo scenario, content/scenarios/demo.scn, built into the
// binary so that `armory --headless` needs no files.
inline constexpr std::string_view kScenarioName = "demo";
std::string_view ScenarioText();

}  // namespace armory::demo
