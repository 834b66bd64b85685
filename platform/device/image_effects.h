#pragma once

#include "platform/engine/media.h"

namespace device {

// The camera image-effect pack's three filters. Each is switched as a whole
// by enabling or disabling its component on the camera; every switch is
// recorded in the trace as a `filter` event.
class ImageEffectFilter : public engine::CameraFilter {
 public:
  using engine::CameraFilter::CameraFilter;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool enabling_at_wake_ = false;
};

class RainFilter : public ImageEffectFilter {
 public:
  RainFilter() : ImageEffectFilter("rain") {}
};

// The pack's 3D fog-and-smoke filter: the game's haze.
class FogFilter : public ImageEffectFilter {
 public:
  FogFilter() : ImageEffectFilter("fog") {}
};

class SnowFilter : public ImageEffectFilter {
 public:
  SnowFilter() : ImageEffectFilter("snow") {}
};

}  // namespace device
