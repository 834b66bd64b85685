/*
 * Fits the portrait reference frame into a surface and maps window points back into it through the
 * same offset and scale.
 */
#include "platform/desktop/player/viewport.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/widgets.h"

namespace desktop {

Viewport FitReference(int width, int height) {
  Viewport v;
  if (width <= 0 || height <= 0) return v;
  // The tighter side decides: 1920 x 1080 gives min(1.78, 0.5625), so a frame of 608 x 1080 at x =
  // 656.
  v.scale = std::min(width / engine::kReferenceWidth, height / engine::kReferenceHeight);
  // Rounded, and never past the surface, so the frame is whole pixels.
  v.width = std::clamp(static_cast<int>(std::lround(engine::kReferenceWidth * v.scale)), 1, width);
  v.height = std::clamp(static_cast<int>(std::lround(engine::kReferenceHeight * v.scale)), 1, height);
  v.x = (width - v.width) / 2;
  v.y = (height - v.height) / 2;
  return v;
}

engine::Vec2 ToReference(const Viewport& viewport, float window_x, float window_y) {
  // An empty viewport has scale 0; this avoids dividing by it.
  if (viewport.scale <= 0) return {-1, -1};
  return {(window_x - static_cast<float>(viewport.x)) / viewport.scale,
          (window_y - static_cast<float>(viewport.y)) / viewport.scale};
}

}  // namespace desktop
