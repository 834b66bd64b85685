#include "platform/desktop/render/draw_order.h"

#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

namespace desktop {

DrawOrder StackRoots(const engine::World& world) {
  DrawOrder order;
  for (const auto& root : world.Roots()) {
    if (!root->ActiveInTree()) continue;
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
  const bool whole =
      r.x <= 0 && r.y <= 0 && r.x + r.width >= engine::kReferenceWidth && r.y + r.height >= engine::kReferenceHeight;
  return whole ? &first : nullptr;
}

}  // namespace desktop
