#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"

namespace armory::headless {

// The existing object paths closest to `wanted`, at most `limit`, best first:
// an object of the same name comes first (a path that forgot a parent), then
// the smallest edit distance, then the longest shared prefix, then tree order.
std::vector<std::string> NearestPaths(const engine::World& world, std::string_view wanted, size_t limit = 3);

// The nearest paths for a message: "nearest: Canvas/FireButton, Canvas/Title",
// or "the scene has no objects".
std::string NearestPathsText(const engine::World& world, std::string_view wanted);

size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace armory::headless
