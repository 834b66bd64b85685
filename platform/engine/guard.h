#pragma once

#include <exception>
#include <string>

#include "platform/engine/world.h"

namespace engine::detail {

// Runs one of a component's calls; a failure is written as an error line
// (whatever the log switch says) and never crosses to other components.
template <class F>
void Guard(World& world, Component& c, const char* moment, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    world.LogFailure(c.TypeName() + "." + moment + " failed on " + c.Object().Path() + ": " + e.what());
  } catch (...) {
    world.LogFailure(c.TypeName() + "." + moment + " failed on " + c.Object().Path() + ": unknown error");
  }
}

}  // namespace engine::detail
