#include "platform/device/image_effects.h"

#include "platform/engine/world.h"

namespace device {

// The scene lays the filters out switched on or off; only later switches are
// news, so the enabling that follows waking is not recorded.
void ImageEffectFilter::Awake() { enabling_at_wake_ = Enabled(); }

void ImageEffectFilter::OnEnable() {
  if (enabling_at_wake_) {
    enabling_at_wake_ = false;
    return;
  }
  GetWorld().Trace("filter", {{"name", name}, {"enabled", true}});
}

void ImageEffectFilter::OnDisable() {
  enabling_at_wake_ = false;
  GetWorld().Trace("filter", {{"name", name}, {"enabled", false}});
}

}  // namespace device
