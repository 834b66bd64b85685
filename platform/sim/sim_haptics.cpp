#include "platform/sim/sim_haptics.h"

namespace sim {

void SimHaptics::Impact(device::HapticImpact kind) { world_.Trace("haptic", {{"kind", device::HapticName(kind)}}); }

}  // namespace sim
