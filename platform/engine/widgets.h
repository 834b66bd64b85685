#pragma once

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace engine {

// Screens are laid out in a portrait reference frame of this size; the player
// scales it to its window.
constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // top-left corner, y downwards
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a widget sits, relative to its parent's rectangle (or the reference
// frame for a top-level widget).
class RectTransform : public Component {
 public:
  RectTransform() = default;
  explicit RectTransform(Rect r) : rect(r) {}
  Rect rect;
  // The rectangle in the reference frame.
  Rect ScreenRect() const;
};

class Image : public Component {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial };
  Image() = default;
  explicit Image(std::string picture, Color c = {}) : sprite_(std::move(picture)), color_(c) {}

  const std::string& Sprite() const { return sprite_; }
  // A change of picture on a live screen is recorded as a `picture` event.
  void SetSprite(std::string picture);
  const Color& GetColor() const { return color_; }
  void SetColor(Color c);
  // Drawn filled to this fraction; kept within 0..1 as the engine does.
  float FillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);
  FillMethod fill_method = FillMethod::Horizontal;
  bool filled = false;  // whether the fill amount applies
  bool raycast_target = true;
  // When set, every change of colour is recorded in the trace under this
  // type with the path and r, g, b, a (the full-screen flash uses it).
  std::string trace_color_as;

 private:
  std::string sprite_;
  Color color_;
  float fill_amount_ = 1.0f;
};

class Text : public Component {
 public:
  enum class Align { Left, Center, Right };
  Text() = default;
  explicit Text(std::string value, int size = 48) : font_size(size), text_(std::move(value)) {}
  const std::string& Value() const { return text_; }
  void SetText(std::string value);
  int font_size = 48;
  Color color{1, 1, 1, 1};
  Align align = Align::Center;

 private:
  std::string text_;
};

// A group whose opacity and interactivity apply to every widget under it.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool interactable = true;
  bool blocks_raycasts = true;

 private:
  float alpha_ = 1.0f;
};

class Button : public Component {
 public:
  bool interactable = true;
  Event<> onClick;
  bool Pressed() const { return pressed_; }

 private:
  friend class Input;
  bool pressed_ = false;
};

class Toggle;

// Pointer-down and pointer-up bindings of a control (the fire button).
class PointerEvents : public Component {
 public:
  Event<> onPointerDown;
  Event<> onPointerUp;
  // While this toggle is on the control does nothing (the fire button in the
  // shake-to-fire mode), and is drawn so: a look only, it still hears touches.
  Ref<Toggle> idle_while;
};

// A view that its content scrolls through, vertically: the content is a
// child whose RectTransform is taller than the view's own. Where the
// content sits is its rectangle's y in the view (0: its top at the view's
// top; the view's height less the content's: its bottom at the view's
// bottom), so a component may also place it directly (a list snapping to a
// button). The normalised position reads that place as 1 at the top and 0
// at the bottom, as the phone engine's scroll views do.
class ScrollView : public Component {
 public:
  Ref<GameObject> content;
  bool horizontal = false;
  bool vertical = true;
  // 1 at the top, 0 at the bottom (x is always 0: the lists scroll
  // vertically only); (0, 1) with nothing to scroll.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  // Moves the content up by `dy` reference pixels (down for a negative
  // one), kept within its range, as a drag or the wheel would. True when it
  // moved.
  bool ScrollBy(float dy);
  Event<Vec2> onValueChanged;
  // A place set directly past either end (a snap to the first or the last
  // button) is brought back within the range before the frame is drawn,
  // as the phone engine's clamped scroll views do.
  void LateUpdate() override;

 private:
  // The content's rectangle and how far it can go up (0 when it fits the
  // view), or null when the view has no content or either lacks its
  // RectTransform.
  RectTransform* Content(float* range) const;
};

class Slider : public Component {
 public:
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  bool interactable = true;
  float Value() const { return value_; }
  // Clamped to the range (and rounded for whole numbers); listeners hear of
  // a change only.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  Event<float> onValueChanged;

 private:
  float Clamp(float v) const;
  float value_ = 0;
};

class ToggleGroup : public Component {
 public:
  bool allow_switch_off = false;
};

class Toggle : public Component {
 public:
  bool interactable = true;
  Ref<ToggleGroup> group;
  bool IsOn() const { return is_on_; }
  // Turning a grouped toggle on turns the others of its group off; the last
  // one on stays on unless the group allows none.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { is_on_ = on; }
  // A hidden or disabled toggle leaves its group until shown again.
  bool InGroup(const ToggleGroup* g) const { return g && group.Get() == g && ActiveAndEnabled(); }
  Event<bool> onValueChanged;

 private:
  bool is_on_ = false;
};

// Whether a pointer on this object reaches it: shown, and no group above it
// or control on it refuses interaction.
bool Interactable(const GameObject& object);

// Pointer input on a control, as a touch or a click gives it.
class Input {
 public:
  enum class Result { kHandled, kHidden, kNotInteractable, kNoControl };
  static Result PointerDown(GameObject& target);
  static Result PointerUp(GameObject& target);
  // Press and release inside: a button clicks, a toggle toggles.
  static Result Click(GameObject& target);
  static Result SetSlider(GameObject& target, float value);
  // A drag or the wheel over a scroll view: its content moves up by `dy`.
  static Result Scroll(GameObject& target, float dy);
  static const char* ResultName(Result r);
};

}  // namespace engine
