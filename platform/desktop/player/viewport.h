#pragma once

#include "platform/engine/math.h"

namespace desktop {

// Where the portrait reference frame sits in a window: scaled to fit whole,
// centred, with bars on the two sides that are too long.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  float scale = 0;  // window units per reference unit
};

// The largest reference-shaped area of a width x height surface. A surface
// with no area gives an empty viewport.
Viewport FitReference(int width, int height);

// A point of the window (its units) in the reference frame; points on the
// bars land outside 0..1080 x 0..1920, where no widget is.
engine::Vec2 ToReference(const Viewport& viewport, float window_x, float window_y);

}  // namespace desktop
