#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The listeners of a control ("on click", "on value changed"), called in the
// order they were added. The listeners are taken when the event starts: one
// added or removed while it runs counts from the next time on.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    listeners_.push_back({next_id_, std::move(listener)});
    return next_id_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& entry : snapshot) entry.listener(args...);
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int next_id_ = 1;
};

}  // namespace engine
