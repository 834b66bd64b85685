#include "platform/device/image_effects.h"

#include "platform/device/device_trace.h"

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
  GetWorld().Trace(trace::kFilter, {{trace::field::kName, name}, {trace::field::kEnabled, true}});
}

void ImageEffectFilter::OnDisable() {
  enabling_at_wake_ = false;
  GetWorld().Trace(trace::kFilter, {{trace::field::kName, name}, {trace::field::kEnabled, false}});
}

}  // namespace device
