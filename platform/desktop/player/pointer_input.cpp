#include "platform/desktop/player/pointer_input.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/render/art.h"
#include "platform/desktop/render/draw_order.h"
#include "platform/device/service_prompts.h"
#include "platform/engine/media.h"
#include "platform/engine/trace.h"

namespace desktop {

namespace {

using engine::GameObject;

bool HasControl(const GameObject& object) {
  return object.GetComponent<engine::Button>() || object.GetComponent<engine::Toggle>() ||
         object.GetComponent<engine::Slider>() || object.GetComponent<engine::PointerEvents>() ||
         object.GetComponent<engine::ScrollView>();
}

// The list (scroll view) the object is in, itself included, or null.
GameObject* ListOf(GameObject* object) {
  for (; object; object = object->Parent())
    if (object->GetComponent<engine::ScrollView>()) return object;
  return nullptr;
}

// Whether a release on the control does anything beyond ending the press.
bool Clicks(const GameObject& object) {
  return object.GetComponent<engine::Button>() || object.GetComponent<engine::Toggle>();
}

// The last control under the point in one subtree, parents before children
// (so children on top), leaving out `skip` and what is under it.
void Visit(GameObject& object, engine::Vec2 point, const GameObject* skip, GameObject*& top) {
  if (!object.ActiveInTree() || &object == skip) return;
  // What a clip has left unseen (a drawer slid shut) takes no touch.
  if (const auto* animation = object.GetComponent<engine::Animation>(); animation && animation->Opacity() <= 0) return;
  // A dialogue shown holds the touches: what lies dimmed behind it takes none.
  if (const auto* image = object.GetComponent<engine::Image>();
      image && image->Enabled() && ArtLibrary::BuiltIn().IsDialog(image->Sprite()))
    top = nullptr;
  const auto* rect = object.GetComponent<engine::RectTransform>();
  const bool inside = rect && rect->ScreenRect().Contains(point.x, point.y);
  if (HasControl(object) && inside && engine::Interactable(object)) top = &object;
  // A list's rows are drawn only through its view, and touched only there.
  if (object.GetComponent<engine::ScrollView>() && rect && !inside) return;
  for (const auto& child : object.Children()) Visit(*child, point, skip, top);
}

bool HoldsADialogue(const GameObject& object) {
  if (!object.ActiveInTree()) return false;
  if (const auto* animation = object.GetComponent<engine::Animation>(); animation && animation->Opacity() <= 0)
    return false;
  if (const auto* image = object.GetComponent<engine::Image>();
      image && image->Enabled() && ArtLibrary::BuiltIn().IsDialog(image->Sprite()))
    return true;
  for (const auto& child : object.Children())
    if (HoldsADialogue(*child)) return true;
  return false;
}

}  // namespace

bool DialogueShown(const engine::World& world) {
  const auto* form = world.GetServices().Get<device::ConsentFormScreen>();
  const auto* prompt = world.GetServices().Get<device::NotificationPrompt>();
  if ((form && form->FormUp()) || (prompt && prompt->PromptUp())) return true;
  const DrawOrder order = StackRoots(world);
  for (const auto* roots : {&order.layers, &order.survivors})
    for (const GameObject* root : *roots)
      if (HoldsADialogue(*root)) return true;
  return false;
}

GameObject* HitTest(const engine::World& world, engine::Vec2 point) {
  // In the order the screen is drawn, so the control hit is the one seen on
  // top.
  const DrawOrder order = StackRoots(world);
  GameObject* top = nullptr;
  for (GameObject* layer : order.layers)
    if (GameObject* backdrop = Backdrop(*layer)) Visit(*backdrop, point, nullptr, top);
  for (GameObject* thing : order.camera_things)
    Visit(*thing, CameraZoomOf(world, *thing).Unzoomed(point), nullptr, top);
  for (GameObject* layer : order.layers) Visit(*layer, point, Backdrop(*layer), top);
  for (GameObject* layer : order.survivors) Visit(*layer, point, nullptr, top);
  return top;
}

float SliderValueAt(const engine::Slider& slider, const engine::Rect& rect, float x) {
  const float t = rect.width > 0 ? std::clamp((x - rect.x) / rect.width, 0.0f, 1.0f) : 0.0f;
  return slider.min_value + t * (slider.max_value - slider.min_value);
}

std::string_view ActionName(PointerAction::Kind kind) {
  switch (kind) {
    case PointerAction::Kind::kDown:
      return engine::trace::kDown;
    case PointerAction::Kind::kUp:
      return engine::trace::kUp;
    case PointerAction::Kind::kClick:
      return engine::trace::kClick;
    case PointerAction::Kind::kSlide:
      return engine::trace::kSlide;
    case PointerAction::Kind::kScroll:
      return engine::trace::kScroll;
  }
  return "?";
}

engine::Input::Result ApplyPointerAction(engine::World& world, const PointerAction& action) {
  using Kind = PointerAction::Kind;
  namespace trace = engine::trace;
  // What the input was and what it did, in that order; a slide says where
  // to before the result.
  auto record = [&](std::string_view result) {
    const engine::TraceField action_name{trace::field::kAction, ActionName(action.kind)};
    const engine::TraceField path{trace::field::kPath, action.path};
    const engine::TraceField outcome{trace::field::kResult, result};
    if (action.kind == Kind::kSlide || action.kind == Kind::kScroll)
      world.Trace(trace::kInput, {action_name, path, {trace::field::kValue, action.value}, outcome});
    else
      world.Trace(trace::kInput, {action_name, path, outcome});
  };
  GameObject* target = action.target.Get();
  if (!target) {
    record(trace::kGone);
    return engine::Input::Result::kHidden;
  }
  engine::Input::Result result = engine::Input::Result::kNoControl;
  switch (action.kind) {
    case Kind::kDown:
      result = engine::Input::PointerDown(*target);
      break;
    case Kind::kUp:
      result = engine::Input::PointerUp(*target);
      break;
    case Kind::kClick:
      result = engine::Input::Click(*target);
      break;
    case Kind::kSlide:
      result = engine::Input::SetSlider(*target, action.value);
      break;
    case Kind::kScroll:
      result = engine::Input::Scroll(*target, action.value);
      break;
  }
  record(engine::Input::ResultName(result));
  return result;
}

std::vector<PointerAction> PointerRouter::Down(const engine::World& world, PointerId pointer, engine::Vec2 point) {
  std::vector<PointerAction> actions;
  // A pointer that never came up (its release went to another window) lets
  // go of its control first, so nothing stays pressed.
  if (held_.count(pointer)) {
    const Held& old = held_[pointer];
    actions.push_back({PointerAction::Kind::kUp, old.target, old.path, 0});
    held_.erase(pointer);
  }
  GameObject* target = HitTest(world, point);
  if (!target) return actions;
  Held held{target, target->Path(), false, 0};
  if (GameObject* list = ListOf(target)) {
    held.list = list;
    held.list_path = list->Path();
    held.start_y = held.last_y = point.y;
  }
  actions.push_back({PointerAction::Kind::kDown, held.target, held.path, 0});
  if (const auto* slider = target->GetComponent<engine::Slider>()) {
    held.slider = true;
    held.last_value = SliderValueAt(*slider, target->GetComponent<engine::RectTransform>()->ScreenRect(), point.x);
    actions.push_back({PointerAction::Kind::kSlide, held.target, held.path, held.last_value});
  }
  held_[pointer] = std::move(held);
  return actions;
}

std::vector<PointerAction> PointerRouter::Move(const engine::World&, PointerId pointer, engine::Vec2 point) {
  auto it = held_.find(pointer);
  if (it == held_.end()) return {};
  Held& held = it->second;
  if (held.list && !held.slider) {
    std::vector<PointerAction> actions;
    if (!held.dragging) {
      if (std::abs(point.y - held.start_y) < kDragStart) return {};
      // A drag, not a touch: the control under the pointer is let go, and
      // its release will not click.
      held.dragging = true;
      if (held.target.Get() != held.list.Get()) actions.push_back({PointerAction::Kind::kUp, held.target, held.path, 0});
    }
    const float dy = held.last_y - point.y;
    held.last_y = point.y;
    if (dy != 0) actions.push_back({PointerAction::Kind::kScroll, held.list, held.list_path, dy});
    return actions;
  }
  if (!held.slider) return {};
  GameObject* target = held.target.Get();
  if (!target) return {};
  const auto* slider = target->GetComponent<engine::Slider>();
  const auto* rect = target->GetComponent<engine::RectTransform>();
  if (!slider || !rect) return {};
  const float value = SliderValueAt(*slider, rect->ScreenRect(), point.x);
  // The mouse reports every pixel; only a new value is worth a frame's input.
  if (value == held.last_value) return {};
  held.last_value = value;
  return {{PointerAction::Kind::kSlide, held.target, held.path, value}};
}

std::vector<PointerAction> PointerRouter::Up(const engine::World& world, PointerId pointer, engine::Vec2 point) {
  auto it = held_.find(pointer);
  if (it == held_.end()) return {};
  Held held = std::move(it->second);
  held_.erase(it);
  // A drag let go of its control when it began.
  if (held.dragging) {
    if (held.target.Get() == held.list.Get()) return {{PointerAction::Kind::kUp, held.target, held.path, 0}};
    return {};
  }
  std::vector<PointerAction> actions{{PointerAction::Kind::kUp, held.target, held.path, 0}};
  GameObject* target = held.target.Get();
  if (target && Clicks(*target) && HitTest(world, point) == target)
    actions.push_back({PointerAction::Kind::kClick, held.target, held.path, 0});
  return actions;
}

std::vector<PointerAction> PointerRouter::Wheel(const engine::World& world, engine::Vec2 point, float dy) {
  GameObject* list = ListOf(HitTest(world, point));
  if (!list || dy == 0) return {};
  return {{PointerAction::Kind::kScroll, list, list->Path(), dy}};
}

std::vector<PointerAction> PointerRouter::CancelAll() {
  std::vector<PointerAction> actions;
  for (auto& [pointer, held] : held_)
    if (!held.dragging || held.target.Get() == held.list.Get())
      actions.push_back({PointerAction::Kind::kUp, held.target, held.path, 0});
  held_.clear();
  return actions;
}

}  // namespace desktop
