#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Where other threads leave work for a world's main thread. It is shared:
// whoever may answer later (a platform worker, a callback kept by an outside
// service) holds it rather than the world, and the world closes it as it
// goes. From then on a post is dropped, so an answer that arrives late finds
// a closed door instead of freed memory.
class Inbox {
 public:
  Inbox() = default;
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;

  // Any thread. False, and the action dropped, once the world has gone.
  bool Post(std::function<void()> action) {
    std::unique_lock<std::mutex> hold(lock_);
    if (closed_) {
      hold.unlock();
      return false;  // the action goes here, outside the lock
    }
    actions_.push_back(std::move(action));
    waiting_.store(true);
    return true;
  }
  bool Closed() const {
    std::lock_guard<std::mutex> hold(lock_);
    return closed_;
  }

  // The owning world's main thread: moves what is waiting onto `into`.
  // Costs one load when nothing is.
  void TakeInto(std::vector<std::function<void()>>& into) {
    if (!waiting_.load()) return;
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& action : actions_) into.push_back(std::move(action));
    actions_.clear();
    waiting_.store(false);
  }
  // The world is going: nothing posted from now on will run, and what
  // waits is let go of.
  void Close() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    dropped.swap(actions_);
    waiting_.store(false);
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::function<void()>> actions_;  // guarded by the lock
  bool closed_ = false;                         // guarded by the lock
  std::atomic<bool> waiting_{false};            // lets a frame skip the lock
};

}  // namespace engine
