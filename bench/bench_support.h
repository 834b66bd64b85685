#pragma once

#include <string>

#include "platform/engine/world.h"

namespace bench {

// The frame step of a 60 fps phone, the rate every figure is quoted at.
inline constexpr double kFrameStep = 1.0 / 60.0;

// `count` top-level objects with one T each, one frame run so that every T
// has had its Start and sits in the update passes like a live scene's.
template <class T>
void Populate(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) world.CreateObject("Object" + std::to_string(i)).AddComponent<T>();
  world.Frame(kFrameStep);
}

}  // namespace bench
