#pragma once

#include <string_view>

#include "mediation/ads/common/reward_event.h"
#include "platform/engine/guarded.h"

namespace engine {
class World;
}

namespace adapter_kit {

// Hands an earned reward to the game: every callback held in `callbacks`
// is called (one whose owner has gone is skipped by the event), then all
// are removed, so a second reward event for the same advert finds none. A
// callback that raises stops the rest and is reported as `prefix` followed
// by its failure's text (`unknown` for a throw that is not a
// std::exception): the "Error In" line and the error event.
void GrantReward(engine::World& world, RewardEvent& callbacks, std::string_view prefix,
                 std::string_view unknown = engine::kUnknownFailure);

}  // namespace adapter_kit
