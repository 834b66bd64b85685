#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/owned_callback.h"

// The ads manager's holder of the game's reward callback for one rewarded
// format: an ordered list with remove-all, add and invoke, as the engine's
// event objects have. The manager only ever holds one callback in each.
class RewardEvent {
 public:
  void RemoveAllListeners() { listeners_.clear(); }
  void AddListener(engine::OwnedCallback callback) { listeners_.push_back(std::move(callback)); }
  // Calls each callback in the order added, skipping those whose owner has
  // gone. A callback that throws stops the rest, as the engine's events do;
  // the caller catches. Returns how many were called.
  size_t Invoke() const {
    size_t called = 0;
    // A copy: a callback may ask for the next advert, which replaces these.
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
      if (listener()) ++called;
    return called;
  }
  size_t Count() const { return listeners_.size(); }
  bool Empty() const { return listeners_.empty(); }

 private:
  std::vector<engine::OwnedCallback> listeners_;
};
