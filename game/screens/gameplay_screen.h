#pragma once

#include <string_view>

#include "game/content/weapon_catalogue.h"
#include "platform/engine/world.h"

namespace scenes {

// The gameplay screen of "Home" (home_scene.h): the camera with the weather
// filters, and the layer "Gameplay" with the weapon manager, the controls,
// the scene panel, the reload and info dialogues and the screen flash. The
// weapon itself is made by the manager when the screen is first shown.
// Returns the layer.
engine::GameObject& BuildGameplayScreen(engine::World& world, const WeaponCatalogue& catalogue);

// Texts of the reload dialogue for guns (a tazer's are its own).
inline constexpr std::string_view kReloadLabel = "Out of ammo! Reload to keep firing.";
inline constexpr std::string_view kReloadCaption = "Reload";

// The trace event of the screen flash's colour: path, r, g, b, a.
inline constexpr std::string_view kFlashTrace = "flash";

// The slider of the tazer's flash colour runs over six colour bands.
inline constexpr float kColourSliderMax = 1530;

}  // namespace scenes
