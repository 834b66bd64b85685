/*
 * Records each impact in the world's trace, under its kind's name.
 */
#include "platform/sim/sim_haptics.h"

#include "platform/device/device_trace.h"

namespace sim {

void SimHaptics::Impact(device::HapticImpact kind) { world_.Trace(device::trace::kHaptic, {{device::trace::field::kKind, device::HapticName(kind)}}); }

}  // namespace sim
