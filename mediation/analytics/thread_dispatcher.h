#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <queue>
#include <string_view>

#include "platform/engine/scene_object.h"

namespace engine {
class World;
}

// The hand-over point between the outside services and the app. Ad networks
// and the consent form call back on threads of their own, while every bit of
// app state belongs to the engine's main thread; so a callback wraps its real
// handling in an action and enqueues it, and the dispatcher runs the actions
// on the main thread after each frame's updates (its LateUpdate), in the
// order they were enqueued.
//
// The queue is static: it outlives any dispatcher object, and actions
// enqueued while none exists wait for the first one to drain.
class ThreadDispatcher : public engine::Component {
 public:
  ~ThreadDispatcher() override;

  // Any thread.
  static void Enqueue(std::function<void()> action);

  // Main thread. Makes the dispatcher's object ("Thread Dispatcher", a root
  // kept out of the tree dump and through scene loads) unless one exists.
  // The world is passed because this engine has no global one.
  static void Initialize(engine::World& world);
  // A dispatcher made by Initialize exists and has not been disabled since.
  static bool IsInitialized() { return isInitialized; }

  void LateUpdate() override;
  void OnDisable() override;

  // Runs every queued action, on the calling (main) thread. Public so the
  // cost of a frame with nothing queued can be measured on its own.
  void Drain();

 private:
  // The waiting actions together with the lock that guards them, so that
  // locking the queue is literally what the code does: it meets the
  // standard's BasicLockable (hence lock/unlock in lower case) and goes
  // straight into std::lock_guard. The lock is re-entrant so that an action
  // run by the drain, which holds it, can enqueue from the main thread.
  class ActionQueue {
   public:
    void lock() { lock_.lock(); }
    void unlock() { lock_.unlock(); }
    // The rest only while locked.
    void Push(std::function<void()> action) { actions_.push(std::move(action)); }
    bool Empty() const { return actions_.empty(); }
    std::function<void()> Pop() {
      std::function<void()> first = std::move(actions_.front());
      actions_.pop();
      return first;
    }

   private:
    std::recursive_mutex lock_;
    std::queue<std::function<void()>> actions_;
  };

  // Where a failing action is told about.
  void ReportFailure(std::string_view message);

  static ActionQueue adEventsQueue;
  // "Nothing queued", read without the lock so that an idle frame costs one
  // load; written only with it held.
  static std::atomic<bool> adEventsQueueEmpty;
  // Main thread only.
  static bool isInitialized;

  // This is the dispatcher whose existence isInitialized tells of, so its
  // end clears the flag; one from another world, or one disabled and
  // replaced already, leaves it alone.
  bool holds_initialized_ = false;
};
