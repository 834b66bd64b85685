#pragma once

#include <string_view>

#include "game/content/weapon_catalogue.h"
#include "platform/engine/world.h"

namespace scenes {

// The home scene: the main menu ("HomeScreen", MainMenuHandler) with the 2D
// and 3D weapon selection screens, the automatic unlock panel and the
// remove-ads dialogue; the gameplay screen ("Gameplay", gameplay_screen.h)
// with the two skin dialogues over it; and the switch between the two
// ("GameController", GameControllerScript). It opens on the main menu, or,
// when a hand-over to gameplay reloaded it, on the gameplay screen.
inline constexpr std::string_view kHomeScene = "Home";

// "Home" with the shipped catalogue.
void BuildHome(engine::World& world);
// "Home" with the given catalogue. When the app configuration object is not
// there (the scene opened on its own), it is made first, as the first scene
// would have.
void BuildHome(engine::World& world, const WeaponCatalogue& catalogue);

// "Home" opened straight on its gameplay screen, its main menu hidden and
// never started: for tests and benchmarks of the gameplay screen in its
// scene, which reach it without the touches a person makes to get there.
void BuildHomeOnGameplay(engine::World& world);
void BuildHomeOnGameplay(engine::World& world, const WeaponCatalogue& catalogue);

// Puts the gameplay screen of the "Home" loaded now up through its
// controller (HomeToGameplay), as touching an owned weapon does. False when
// it is up already, or there is no such controller.
bool OpenHomeGameplay(engine::World& world);

// The shell, then "Home" at the end of the frame, with no start-up between:
// a first scene for tests and benchmarks of what "Home" does once the app is
// up.
void BuildShellAndHome(engine::World& world);

}  // namespace scenes
