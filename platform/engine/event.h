#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The listeners of a control ("on click", "on value changed"), called in the
// order they were added. A listener added while the event runs is called
// from the next time on.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& listener : snapshot) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
