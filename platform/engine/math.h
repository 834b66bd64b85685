#pragma once

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Four channels in which 1 is full intensity. Values outside 0..1 are kept as
// they are (the game stores 255 in places); whoever draws clamps them.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Position, rotation (Euler angles in degrees) and scale of a scene object,
// relative to its parent.
struct Transform {
  Vec3 position;
  Vec3 rotation;
  Vec3 scale{1, 1, 1};
};

}  // namespace engine
