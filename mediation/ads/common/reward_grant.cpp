/*
 * Runs the held reward callbacks under a guard and empties the list afterwards, even when one has
 * thrown, so a failed grant is not tried again.
 */
#include "mediation/ads/common/reward_grant.h"

#include <string>

#include "mediation/common/failure_report.h"

namespace adapter_kit {

void GrantReward(engine::World& world, RewardEvent& callbacks, std::string_view prefix, std::string_view unknown) {
  engine::Guarded([&] { callbacks.Invoke(); },
                  [&](std::string_view failure) {
                    mediation::ReportFailure(world, std::string(prefix) + std::string(failure));
                  },
                  unknown);
  callbacks.RemoveAllListeners();
}

}  // namespace adapter_kit
