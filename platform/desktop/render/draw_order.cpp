/*
 * Sorts a world's active roots into draw groups, finds a layer's full-frame picture, and works out
 * the camera's zoom for one object. The scene is only read, and the pointers handed back are
 * borrowed from it, so they must not outlive its objects.
 */
#include "platform/desktop/render/draw_order.h"

#include <cmath>

#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

namespace desktop {

DrawOrder StackRoots(const engine::World& world) {
  DrawOrder order;
  for (const auto& root : world.Roots()) {
    if (!root->ActiveInTree()) continue;
    // Tested before the renderer, so a surviving root that also has one still goes with the
    // survivors.
    if (root->SurvivesLoads())
      order.survivors.push_back(root.get());
    else if (root->GetComponent<engine::Renderer>())
      order.camera_things.push_back(root.get());
    else
      order.layers.push_back(root.get());
  }
  return order;
}

engine::GameObject* Backdrop(const engine::GameObject& layer) {
  if (layer.Children().empty()) return nullptr;
  engine::GameObject& first = *layer.Children().front();
  const auto* rect = first.GetComponent<engine::RectTransform>();
  if (!rect || !first.GetComponent<engine::Image>()) return nullptr;
  const engine::Rect r = rect->ScreenRect();
  // Covering is enough: a picture starting at x = -10 counts if it reaches the far edges, one
  // starting at x = 1 does not.
  const bool whole =
      r.x <= 0 && r.y <= 0 && r.x + r.width >= engine::kReferenceWidth && r.y + r.height >= engine::kReferenceHeight;
  return whole ? &first : nullptr;
}

CameraZoom CameraZoomOf(const engine::World& world, const engine::GameObject& thing) {
  CameraZoom at;
  const engine::Camera* camera = world.FindObjectOfType<engine::Camera>();
  if (!camera || !camera->Object().ActiveInTree()) return at;
  const auto* animation = camera->Object().GetComponent<engine::Animation>();
  const auto* rect = thing.GetComponent<engine::RectTransform>();
  if (!animation || !rect) return at;
  const float zoom = animation->Scale();
  // Unzoomed divides by this, so zero, negative, NaN and infinite scales give the default zoom of
  // 1, which moves no point.
  if (!(zoom > 0) || !std::isfinite(zoom)) return at;
  const engine::Rect r = rect->ScreenRect();
  return {zoom, r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace desktop
