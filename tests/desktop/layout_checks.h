#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/player/viewport.h"
#include "platform/desktop/render/text_renderer.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

// The checks a screen's layout is held to, whatever the screen: what the
// player sees of its controls and captions, drawn as the player draws them
// at the shapes of phone its window takes.
namespace layout_checks {

// The phone shapes the player's window is checked at: the common 9:16, a
// tall 9:19.5 and a wide 3:4 (a tablet's).
struct PhoneShape {
  const char* name;
  int width, height;
};
inline constexpr PhoneShape kPhoneShapes[] = {{"9:16", 540, 960}, {"9:19.5", 540, 1170}, {"3:4", 720, 960}};

// Every text the renderer sets, with the box it is set in, handed on to the
// real font so the screen is drawn as the player draws it.
class CheckedText : public desktop::TextRenderer {
 public:
  explicit CheckedText(desktop::TextRenderer& real) : real_(real) {}
  struct Call {
    std::string text;
    float x, y, w, h, pixel_size;
  };
  void Draw(desktop::Canvas& canvas, std::string_view text, float x, float y, float w, float h, float pixel_size,
            engine::Text::Align align, engine::Color color, float opacity) override;
  Fitted Fit(std::string_view text, float w, float h, float pixel_size) override;
  std::vector<Call> calls;

 private:
  desktop::TextRenderer& real_;
};

// The machine's font; a failed expectation when there is none.
std::unique_ptr<desktop::TextRenderer> Font();

// A control as the screen shows it: where it is seen in the reference frame.
struct SeenControl {
  const engine::GameObject* object;
  engine::Rect rect;
};

// Shown: active, and not faded out by a group or a clip above it.
bool Shown(const engine::GameObject& object);
// Takes touches of its own.
bool IsControl(const engine::GameObject& o);
// `object` is `root` or lies under it.
bool Within(const engine::GameObject& object, const engine::GameObject& root);
bool Overlap(const engine::Rect& a, const engine::Rect& b);

// The dialogue shown, or null: its panel's picture is one the art names a
// dialogue's.
const engine::GameObject* ShownDialogue(const engine::World& world);

// Where an object is seen in the reference frame: the weapon's own as the
// camera's zoom places them.
engine::Rect SeenRect(const engine::World& world, const engine::GameObject& o);

// The shown controls, placed as the camera's zoom places the weapon's own,
// and cut to the lists they scroll in (a row scrolled out of its list is not
// seen). Those drawn over are left out: all a screen with an opaque backdrop
// of its own covers (a list over the main menu), and a control wholly under
// an opaque one (the skin dialogue over the fire button). With a dialogue
// open only its controls count: the rest lies dimmed behind.
std::vector<SeenControl> ShownControls(const engine::World& world);

// What a screen shows in one of its states, checked at each phone shape: no
// two controls overlap, each lies inside the screen, a dialogue panel lies
// clear of the controls it leaves in sight behind it (one over a backdrop of
// its own that dims the whole screen leaves none), and every caption fits its
// box at a size close to the one asked.
//
// With ARMORY_LAYOUT_PICTURES naming a folder, each picture checked is also
// saved there as a PNG file named after the state and the shape, to be
// looked at.
void CheckScreen(const engine::World& world, desktop::TextRenderer& font, const std::string& state);

// The square banner as the screen shows it now, in the reference frame.
std::optional<engine::Rect> SquareBanner(const engine::World& world);

// Where a rectangle of the reference frame lands on a canvas, as the
// renderer maps the screens and the adverts alike.
engine::Rect OnCanvas(const desktop::Viewport& view, const engine::Rect& r);

// The square banner is up, and no shown control, which would take a touch
// meant for it or be hidden by it, lies under it at any phone shape.
void CheckNoControlUnderTheSquareBanner(const engine::World& world, const std::string& state);

// A dialogue the game shows with the square banner keeps every text and
// button of its own out from under the advert, and so does every control
// a touch can reach meanwhile, at each phone shape.
void CheckClearOfTheSquareBanner(const engine::World& world, desktop::TextRenderer& font, const std::string& state);

}  // namespace layout_checks
