#pragma once

#include <string_view>

#include "platform/engine/world.h"

namespace scenes {

// The ads test's start: the shell, then "AdsTestStart" with StartingScript,
// which opens kAdsTestingScene once the services are ready. Registered
// under kAdsTestStartScene, the name `armory --scene` and `launch` take.
inline constexpr std::string_view kAdsTestStartScene = "ads-test";
void BuildAdsTestStart(engine::World& world);

// The ads test's own scene: the ads test panel (TestAdsScript), every
// advert operation of both networks and what each service is doing.
inline constexpr std::string_view kAdsTestingScene = "AdsTestingScene";
void BuildAdsTestingScene(engine::World& world);

}  // namespace scenes
