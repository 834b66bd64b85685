/*
 * Changes the state of the on-screen controls and decides whether pointer input reaches them.
 * Setters that record trace events or notify listeners compare the new value with the stored one
 * first, so setting the same value again stays silent, and they store it before anyone hears of
 * it. Image, Text and CanvasGroup trace only while the world is tracing and not building. Input's
 * functions test the target, then act on its control directly or through a setter such as SetIsOn,
 * SetValue or ScrollBy, and return a Result saying what became of the input.
 */
#include "platform/engine/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"

namespace engine {

// Adds up the offsets of the ancestors on each call, so a moved parent counts at once. A child at
// (10, 20) in a parent at (100, 200) comes out at (110, 220) with its own width and height.
// Ancestors without a RectTransform add nothing.
Rect RectTransform::ScreenRect() const {
  Rect r = rect;
  for (GameObject* p = Object().Parent(); p; p = p->Parent()) {
    if (auto* pr = p->GetComponent<RectTransform>()) {
      r.x += pr->rect.x;
      r.y += pr->rect.y;
    }
  }
  return r;
}

void Image::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  if (!trace_color_as.empty() && GetWorld().Tracing() && !GetWorld().Building())
    GetWorld().Trace(trace_color_as, {{trace::field::kPath, Object().Path()},
                                      {trace::field::kR, c.r},
                                      {trace::field::kG, c.g},
                                      {trace::field::kB, c.b},
                                      {trace::field::kA, c.a}});
}

void Image::SetSprite(std::string picture) {
  if (picture == sprite_) return;
  sprite_ = std::move(picture);
  World& w = GetWorld();
  // Reads sprite_ rather than picture, which has been moved from by now.
  if (w.Tracing() && !w.Building())
    w.Trace(trace::kPicture, {{trace::field::kPath, Object().Path()}, {trace::field::kValue, sprite_}});
}

void Image::SetFillAmount(float amount) { fill_amount_ = std::clamp(amount, 0.0f, 1.0f); }

void Text::SetText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  if (GetWorld().Tracing() && !GetWorld().Building())
    GetWorld().Trace(trace::kText, {{trace::field::kPath, Object().Path()}, {trace::field::kValue, text_}});
}

void CanvasGroup::SetAlpha(float alpha) {
  // Clamped before the comparison, so asking for 1.5 on a group already at 1 is no change and
  // records nothing.
  float a = std::clamp(alpha, 0.0f, 1.0f);
  if (a == alpha_) return;
  alpha_ = a;
  if (GetWorld().Tracing() && !GetWorld().Building())
    GetWorld().Trace(trace::kOpacity, {{trace::field::kPath, Object().Path()}, {trace::field::kValue, a}});
}

RectTransform* ScrollView::Content(float* range) const {
  GameObject* inner = content.Get();
  const auto* view = Object().GetComponent<RectTransform>();
  auto* place = inner ? inner->GetComponent<RectTransform>() : nullptr;
  // Returns without writing range, so callers set it to 0 themselves and test the pointer before
  // using either.
  if (!view || !place) return nullptr;
  *range = std::max(0.0f, place->rect.height - view->rect.height);
  return place;
}

Vec2 ScrollView::NormalizedPosition() const {
  float range = 0;
  const RectTransform* place = Content(&range);
  // Content that fits has a range of 0, which must not reach the division below. With a range of
  // 1800 and y at -450 the result is 1 - 0.25 = 0.75.
  if (!place || range <= 0) return {0, 1};
  return {0, std::clamp(1.0f + place->rect.y / range, 0.0f, 1.0f)};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  float range = 0;
  RectTransform* place = Content(&range);
  if (!place) return;
  // The inverse of NormalizedPosition: 0.75 with a range of 1800 gives y = -450. p.x is ignored.
  const float y = -(1.0f - std::clamp(p.y, 0.0f, 1.0f)) * range;
  if (y == place->rect.y) return;
  place->rect.y = y;
  onValueChanged.Invoke(NormalizedPosition());
}

// Only a correction notifies: content placed directly at a spot within the range raises no
// onValueChanged.
void ScrollView::LateUpdate() {
  float range = 0;
  RectTransform* place = Content(&range);
  if (!place) return;
  const float y = std::clamp(place->rect.y, -range, 0.0f);
  if (y == place->rect.y) return;
  place->rect.y = y;
  onValueChanged.Invoke(NormalizedPosition());
}

bool ScrollView::ScrollBy(float dy) {
  float range = 0;
  RectTransform* place = Content(&range);
  if (!place || !vertical) return false;
  // Up is negative y: from -450 a dy of 100 leads to -550, while from -1750 with a range of 1800
  // it stops at -1800.
  const float y = std::clamp(place->rect.y - dy, -range, 0.0f);
  if (y == place->rect.y) return false;
  place->rect.y = y;
  onValueChanged.Invoke(NormalizedPosition());
  return true;
}

float Slider::Clamp(float v) const {
  // The bounds are put in order because std::clamp requires low <= high; a slider whose min_value
  // is above its max_value still works.
  v = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
  // Halves go to the even number, as the engine's own rounding does.
  return whole_numbers ? std::nearbyint(v) : v;
}

void Slider::SetValue(float value) {
  float v = Clamp(value);
  // Compares the clamped value, so dragging on past an end the slider already rests at raises no
  // event.
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

void Toggle::SetIsOn(bool on) {
  if (on == is_on_) return;
  ToggleGroup* g = group.Get();
  if (!on && g && !g->allow_switch_off) {
    // Only the last one on is held on; scene data may start a group with more.
    bool another_on = false;
    // A group keeps no list of its members, so they are found by walking the world's objects.
    // InGroup leaves out hidden and disabled toggles, which therefore cannot stand in as the other
    // one that is on.
    GetWorld().ForEachObject([&](GameObject& o) {
      for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t != this && t->InGroup(g) && t->is_on_)
          another_on = true;
    });
    if (!another_on) return;
  }
  // Set before any listener runs, so a listener of a toggle switched off below already finds this
  // one on.
  is_on_ = on;
  if (on && g) {
    // Switch the others of the group off first, as the engine's groups do.
    GetWorld().ForEachObject([&](GameObject& o) {
      for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t != this && t->InGroup(g) && t->is_on_) {
          // Written directly, since SetIsOn would apply the group's rule again. With A on and B
          // turned on, A's listeners hear false first, then B's hear true.
          t->is_on_ = false;
          t->onValueChanged.Invoke(false);
        }
    });
  }
  onValueChanged.Invoke(on);
}

namespace {
template <class T>
bool Blocked(const GameObject& o) {
  // A missing component does not block, so this can be asked of any object whatever controls it
  // has.
  auto* c = o.GetComponent<T>();
  return c && !c->interactable;
}
}  // namespace

bool Interactable(const GameObject& object) {
  if (!object.ActiveInTree()) return false;
  // The control's own switch refuses as much as a group above it does.
  if (Blocked<Button>(object) || Blocked<Toggle>(object) || Blocked<Slider>(object)) return false;
  // Starts at the object itself, so a CanvasGroup on the control counts like one above it.
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && (!g->interactable || !g->blocks_raycasts)) return false;
  return true;
}

Input::Result Input::PointerDown(GameObject& target) {
  if (!target.ActiveInTree()) return Result::kHidden;
  if (!Interactable(target) || Blocked<Button>(target)) return Result::kNotInteractable;
  auto* events = target.GetComponent<PointerEvents>();
  auto* button = target.GetComponent<Button>();
  // A toggle or slider counts as handled though nothing happens to it here; Click and SetSlider do
  // their work.
  if (!events && !button && !target.GetComponent<Toggle>() && !target.GetComponent<Slider>())
    return Result::kNoControl;
  // Set before the binding runs, so a pointer-down listener already sees the button as pressed.
  if (button) button->pressed_ = true;
  if (events && events->Enabled()) events->onPointerDown.Invoke();
  return Result::kHandled;
}

Input::Result Input::PointerUp(GameObject& target) {
  auto* button = target.GetComponent<Button>();
  bool was_pressed = button && button->pressed_;
  if (button) button->pressed_ = false;
  // A release always ends a press, even on a control hidden or made
  // non-interactable since (the button stops looking pressed); its pointer-up
  // binding runs only while the control is shown.
  auto* events = target.GetComponent<PointerEvents>();
  // A hidden target that was pressed goes on and reports kHandled; only one with no press to end
  // reports kHidden.
  if (!target.ActiveInTree() && !was_pressed) return Result::kHidden;
  if (!events && !button && !target.GetComponent<Toggle>() && !target.GetComponent<Slider>())
    return Result::kNoControl;
  if (events && events->Enabled() && target.ActiveInTree()) events->onPointerUp.Invoke();
  return Result::kHandled;
}

// Leaves pressed_ alone and runs no pointer bindings; those belong to PointerDown and PointerUp.
// On an object with both a button and a toggle, the button takes the click.
Input::Result Input::Click(GameObject& target) {
  if (!target.ActiveInTree()) return Result::kHidden;
  if (!Interactable(target)) return Result::kNotInteractable;
  if (auto* button = target.GetComponent<Button>()) {
    if (!button->interactable || !button->Enabled()) return Result::kNotInteractable;
    button->onClick.Invoke();
    return Result::kHandled;
  }
  if (auto* toggle = target.GetComponent<Toggle>()) {
    if (!toggle->interactable || !toggle->Enabled()) return Result::kNotInteractable;
    toggle->SetIsOn(!toggle->IsOn());
    return Result::kHandled;
  }
  if (target.GetComponent<PointerEvents>()) return Result::kHandled;
  return Result::kNoControl;
}

Input::Result Input::SetSlider(GameObject& target, float value) {
  if (!target.ActiveInTree()) return Result::kHidden;
  auto* slider = target.GetComponent<Slider>();
  if (!slider) return Result::kNoControl;
  if (!Interactable(target) || !slider->interactable) return Result::kNotInteractable;
  slider->SetValue(value);
  return Result::kHandled;
}

Input::Result Input::Scroll(GameObject& target, float dy) {
  if (!target.ActiveInTree()) return Result::kHidden;
  auto* view = target.GetComponent<ScrollView>();
  if (!view) return Result::kNoControl;
  if (!Interactable(target)) return Result::kNotInteractable;
  // The outcome is not passed on: a view already at its end still reports kHandled.
  view->ScrollBy(dy);
  return Result::kHandled;
}

const char* Input::ResultName(Result r) {
  switch (r) {
    case Result::kHandled:
      return "handled";
    case Result::kHidden:
      return "hidden";
    case Result::kNotInteractable:
      return "not interactable";
    case Result::kNoControl:
      return "no control";
  }
  return "?";
}

}  // namespace engine
