#pragma once

#include <string_view>

#include "platform/engine/world.h"

namespace armory::demo {

// The engine demo that stands in for the game's scenes until they exist: a
// home screen that exercises input, timed sequences, delayed calls, templates,
// sounds, the preference store, time scale, sensors and scene loads, and a
// second scene to load and come back from.
inline constexpr std::string_view kHomeScene = "DemoHome";
inline constexpr std::string_view kOtherScene = "DemoOther";

void RegisterScenes(engine::World& world);

void BuildHome(engine::World& world);
void BuildOther(engine::World& world);

}  // namespace armory::demo
