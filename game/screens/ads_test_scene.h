#pragma once

#include <string_view>

#include "platform/engine/world.h"

namespace scenes {

// The ads test's start: the shell, then "AdsTestStart" with StartingScript,
// which opens kAdsTestingScene once the services are ready. Registered
// under kAdsTestStartScene, the name `armory --scene` and `launch` take.
inline constexpr std::string_view kAdsTestStartScene = "ads-test";
void BuildAdsTestStart(engine::World& world);

// The ads test's own scene; a title until the test panel comes.
inline constexpr std::string_view kAdsTestingScene = "AdsTestingScene";
void BuildAdsTestingScene(engine::World& world);

}  // namespace scenes
