#pragma once

#include <string_view>

#include "game/screens/shell.h"
#include "platform/engine/world.h"

namespace scenes {

// The app's first scene: it makes the shell (shell.h: the app-wide
// configuration object and the mediation root), then the splash, which
// starts the services and goes on to "Home" once they are ready
// (splash_scene.h).
inline constexpr std::string_view kStartupScene = "Startup";

void BuildStartup(engine::World& world);

}  // namespace scenes
