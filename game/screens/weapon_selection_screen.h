#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/content/weapon_catalogue.h"
#include "game/selection/weapon_selection_key_data.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

class GameControllerScript;
class WeaponButton;
class WeaponSelectionScript;

// The main menu's weapon selection screens, built from the catalogue: the
// scrolling list of weapon buttons on the home screen and the skin
// dialogue, which opens over the gameplay screen, so that the player sees
// the weapon behind it while choosing how it looks.
namespace scenes {

// What sets one selection screen apart from the other: its names, its
// caption, its stored keys and the style its weapons are drawn in.
struct SelectionStyle {
  std::string screen_name;    // under the home screen
  std::string dialogue_name;  // under the gameplay screen
  std::string title;
  // The 3D screen's weapons stand lit on a pedestal, with a shadow under
  // them and a sheen on top; the 2D screen's lie flat on their buttons.
  bool shaded = false;
  WeaponSelectionKeyData keys;
  // Picture-name stem of the buttons' looks: STEM_locked, STEM_locked_cut, ...
  std::string button_stem;
};

// The 2D screen keeps the default stems. The 3D screen shows the same
// catalogue (so its indexes name the gameplay list's weapons as the 2D
// screen's do) as a second collection with its own stems: what a player
// unlocks on one is not unlocked on the other.
SelectionStyle Selection2D();
SelectionStyle Selection3D();

struct SelectionScreen {
  WeaponSelectionScript* script = nullptr;
  engine::GameObject* screen = nullptr;
  engine::GameObject* skin_dialogue = nullptr;
  std::vector<WeaponButton*> buttons;  // by catalogue index
};

// The screen under `home` (hidden) and its skin dialogue under `gameplay`
// (hidden), wired to `controller`.
SelectionScreen BuildWeaponSelection(engine::GameObject& home, engine::GameObject& gameplay,
                                     const WeaponCatalogue& catalogue, const SelectionStyle& style,
                                     GameControllerScript& controller);

// Where a weapon's drawing lies in its picture's unit square. The weapon
// pictures are made for the gameplay screen's weapon box (kWeaponRect), a
// gun's with room to its right for the muzzle flash; a picture stretched to
// a wide, low slot would show the weapon squashed and small. The whole square
// for a picture not listed.
engine::Rect WeaponDrawingIn(std::string_view picture);
// The rectangle to give a weapon's picture so that its drawing fills as much
// of `slot` as it can at the weapon's own proportions, centred in the slot.
engine::Rect WeaponPictureFor(std::string_view picture, engine::Rect slot);

// The list's geometry, in reference units: the view sits below the
// header and ends above the square banner the main menu asks for at the
// bottom; one row per weapon.
inline constexpr engine::Rect kListView{0, 190, 1080, 960};
inline constexpr float kRowStep = 210;
inline constexpr float kRowHeight = 190;
// Where the list puts the selected weapon's row: one row down from the
// view's top, so the weapon before it shows too.
inline constexpr float kSnapOffset = 220;

}  // namespace scenes
