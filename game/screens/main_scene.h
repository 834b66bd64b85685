#pragma once

#include <string_view>

#include "platform/engine/world.h"

namespace scenes {

// What LoadScene::LoadMainScene opens: the app's name on a plain screen.
inline constexpr std::string_view kMainScene = "MainScene";
void BuildMainScene(engine::World& world);

}  // namespace scenes
