#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace desktop {

// The control a touch at `point` (reference frame) lands on: of the shown
// objects with a RectTransform whose rectangle holds the point, the one drawn
// last that has a control (Button, Toggle, Slider, PointerEvents) and takes
// touches (engine::Interactable). Pictures and texts without a control let
// the touch through, as do controls that refuse it. Null when none.
engine::GameObject* HitTest(const engine::World& world, engine::Vec2 point);

// Whether a dialogue is on the screen: an app's (a shown picture the art
// marks as a dialog's panel) or a phone service's (the consent form, the
// notification prompt). The player's own notes wait while one is up.
bool DialogueShown(const engine::World& world);

// The value a slider takes with the pointer at reference x: its range laid
// along its rectangle, left to right, kept within the range.
float SliderValueAt(const engine::Slider& slider, const engine::Rect& rect, float x);

// One thing a pointer does to a control, as engine::Input does it.
struct PointerAction {
  enum class Kind { kDown, kUp, kClick, kSlide, kScroll };
  Kind kind = Kind::kDown;
  engine::Ref<engine::GameObject> target;
  std::string path;  // the target's, when the action was made
  float value = 0;   // kSlide: the value; kScroll: reference pixels the content moves up
  friend bool operator==(const PointerAction& a, const PointerAction& b) {
    return a.kind == b.kind && a.target == b.target && a.path == b.path && a.value == b.value;
  }
};

// The trace's name of an action: down, up, click, slide, scroll.
std::string_view ActionName(PointerAction::Kind kind);

// Does it now, and records it as the headless runner does: `input` {action,
// path, value for a slide, result}, with result "gone" when the target was
// destroyed since. Meant for the world's input step (World::Post).
engine::Input::Result ApplyPointerAction(engine::World& world, const PointerAction& action);

// Turns pointers (the mouse, each finger) going down, moving and coming up
// into actions on controls. A pointer belongs to the control it went down on
// until it comes up: a slider follows it wherever it goes, and a button or
// toggle acts only when it comes up on the same control. In a list (a
// scroll view), a pointer that goes more than kDragStart up or down drags
// the list instead: the control it went down on is let go without a click,
// and the list follows the pointer.
class PointerRouter {
 public:
  using PointerId = int64_t;

  std::vector<PointerAction> Down(const engine::World& world, PointerId pointer, engine::Vec2 point);
  std::vector<PointerAction> Move(const engine::World& world, PointerId pointer, engine::Vec2 point);
  std::vector<PointerAction> Up(const engine::World& world, PointerId pointer, engine::Vec2 point);
  // The mouse wheel over `point`: the list under it scrolls by `dy`
  // reference pixels (its content moves up). Nothing when no list is there.
  std::vector<PointerAction> Wheel(const engine::World& world, engine::Vec2 point, float dy);
  // How far, in reference pixels, a pointer goes before it drags a list.
  static constexpr float kDragStart = 24;
  // Every pointer lets go where it is, with no click: the window lost the
  // mouse or the touches were cancelled, and a held fire button must stop.
  std::vector<PointerAction> CancelAll();
  bool Holding(PointerId pointer) const { return held_.count(pointer) != 0; }

 private:
  struct Held {
    engine::Ref<engine::GameObject> target;
    std::string path;
    bool slider = false;
    float last_value = 0;
    // The list the pointer went down in, if any, and the drag of it.
    engine::Ref<engine::GameObject> list;
    std::string list_path;
    float start_y = 0, last_y = 0;
    bool dragging = false;
  };
  std::map<PointerId, Held> held_;
};

}  // namespace desktop
