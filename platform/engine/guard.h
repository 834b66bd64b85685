#pragma once

#include <string>
#include <string_view>

#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

namespace engine::detail {

// Runs one of a component's calls; a failure is written as an error line
// (whatever the log switch says) and never crosses to other components.
template <class F>
void Guard(World& world, Component& c, const char* moment, F&& f) {
  Guarded(std::forward<F>(f), [&](std::string_view failure) {
    world.LogFailure(c.TypeName() + "." + moment + " failed on " + c.Object().Path() + ": " + std::string(failure));
  });
}

}  // namespace engine::detail
