#pragma once

#include <string_view>

#include "app/session/app_session.h"
#include "platform/engine/world.h"

namespace armory::demo {

// The engine demo, played by tests and benchmarks only: a home screen that exercises input, timed sequences, delayed calls, templates,
// sounds, the preference store, time scale, sensors and scene loads, and a
// second scene to load and come back from.
inline constexpr std::string_view kHomeScene = "DemoHome";
inline constexpr std::string_view kOtherScene = "DemoOther";

void RegisterScenes(engine::World& world);

void BuildHome(engine::World& world);
void BuildOther(engine::World& world);

// The app's scenes with the demo's beside them, so a scenario may open
// either (`launch DemoHome`); the app's first and gameplay scenes stay.
armory::AppDefinition EngineDemoApp();

}  // namespace armory::demo
