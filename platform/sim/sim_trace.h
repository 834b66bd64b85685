#pragma once

#include <string_view>

#include "platform/engine/trace.h"

// The trace events of what drives the simulated phone from outside: a
// scenario's steps, the input a scenario or the player's pointer gives, and
// the object tree a scenario asks for.
namespace sim::trace {

inline constexpr std::string_view kStep = "step";
using engine::trace::kInput;
inline constexpr std::string_view kTree = "tree";
// A scenario set the engine's time scale (`timescale`): game time runs at
// `scale` times real time from the next frame.
inline constexpr std::string_view kTimeScale = "time_scale";

namespace field {
using namespace engine::trace::field;
inline constexpr std::string_view kLine = "line";
inline constexpr std::string_view kObjects = "objects";
inline constexpr std::string_view kActive = "active";
inline constexpr std::string_view kComponents = "components";
inline constexpr std::string_view kScale = "scale";
}  // namespace field

using engine::trace::kGone;

}  // namespace sim::trace
