#pragma once

#include <string_view>

#include "game/content/weapon_catalogue.h"
#include "platform/engine/world.h"

namespace scenes {

// The scene that holds the gameplay screen (gameplay_screen.h), showing the
// stored selection.
inline constexpr std::string_view kHomeScene = "Home";

// "Home" with the shipped catalogue.
void BuildHome(engine::World& world);
// "Home" with the given catalogue. When the app configuration object is not
// there (the scene opened on its own), it is made first, as the first scene
// would have.
void BuildHome(engine::World& world, const WeaponCatalogue& catalogue);

// The shell, then "Home" at the end of the frame, with no start-up between:
// a first scene for tests and benchmarks of what "Home" does once the app is
// up.
void BuildShellAndHome(engine::World& world);

}  // namespace scenes
