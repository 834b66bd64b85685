#include "platform/engine/ping.h"

#include "platform/engine/world.h"

namespace engine {

Ping::Ping(const World& world, std::string address, std::optional<int32_t> answer_ms)
    : world_(world), address_(std::move(address)), started_(world.UnscaledTime()), answer_ms_(answer_ms) {}

bool Ping::isDone() const {
  // The same tolerance as a timed wait, so an answer due at a frame's time
  // is seen in that frame.
  return answer_ms_ && world_.UnscaledTime() - started_ >= *answer_ms_ / 1000.0 - 1e-5;
}

int32_t Ping::time() const { return isDone() ? *answer_ms_ : -1; }

}  // namespace engine
