#pragma once

#include <vector>

#include "platform/engine/world.h"

namespace desktop {

// How the screen stacks the scene's active roots, bottom to top: each
// layer's backdrop, then the camera's things (a root with a body: the
// weapon), then the layers' widgets, then what survives every scene (the
// app's own panels: loading, permission, no internet). Layers keep the
// order they were made in. The renderer draws in this order and a touch
// finds its control by it, so what is seen on top is what is touched.
struct DrawOrder {
  std::vector<engine::GameObject*> layers, camera_things, survivors;
};
DrawOrder StackRoots(const engine::World& world);

// A layer's backdrop: its first child, when that is a picture over the whole
// reference frame; null otherwise.
engine::GameObject* Backdrop(const engine::GameObject& layer);

// How the camera draws one of its things: larger by `zoom` about (x, y) of
// the reference frame, as its focus clips leave it. The renderer draws by it
// and a touch is found by it, so the weapon's own controls (a time bomb's)
// are touched where they are seen.
struct CameraZoom {
  float zoom = 1, x = 0, y = 0;
  engine::Vec2 Unzoomed(engine::Vec2 p) const { return {x + (p.x - x) / zoom, y + (p.y - y) / zoom}; }
};
CameraZoom CameraZoomOf(const engine::World& world, const engine::GameObject& thing);

}  // namespace desktop
