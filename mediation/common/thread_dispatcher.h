#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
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
// enqueued while none exists wait for the first one to drain; but it is the
// world's (see engine::AppStatics), so what one world left queued never
// runs in the next.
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
  // Nothing waits for a drain. Exact once no other thread is enqueuing
  // (the end of a run); a passing glance otherwise.
  static bool QueueEmpty();

  void LateUpdate() override;
  void OnDisable() override;

  // Runs every queued action, on the calling (main) thread. Public so the
  // cost of a frame with nothing queued can be measured on its own.
  void Drain();

  // What the last world to go leaves behind, and the first one made finds:
  // nothing queued, no dispatcher (see engine::AppStatics).
  static void ForgetAll();

 private:
  using Actions = std::deque<std::function<void()>>;

  // The waiting actions together with the lock that guards them, so that
  // locking the queue is literally what the code does: it meets the
  // standard's BasicLockable (hence lock/unlock in lower case) and goes
  // straight into std::lock_guard. The lock is held only to put an action
  // in or take the whole queue out, never while an action runs: an action
  // may wait for a worker that is itself enqueuing.
  class ActionQueue {
   public:
    void lock() { lock_.lock(); }
    void unlock() { lock_.unlock(); }
    // The rest only while locked.
    void Push(std::function<void()> action) { actions_.push_back(std::move(action)); }
    bool Empty() const { return actions_.empty(); }
    // Everything queued, in order; the queue is left empty.
    Actions TakeAll() {
      Actions all;
      all.swap(actions_);
      return all;
    }

   private:
    std::mutex lock_;
    Actions actions_;
  };

  // Where a failing action is told about.
  void ReportFailure(std::string_view message);

  static ActionQueue adEventsQueue;
  // "Nothing queued", read without the lock so that an idle frame costs one
  // load; written only with it held.
  static std::atomic<bool> adEventsQueueEmpty;
  // Main thread only.
  static bool isInitialized;
  // The actions of the drain running on this thread, if one is: an action
  // that enqueues from the draining thread adds to them, so its action runs
  // in the same drain, after those already taken.
  static thread_local Actions* drainingNow;

  // This is the dispatcher whose existence isInitialized tells of, so its
  // end clears the flag; one from another world, or one disabled and
  // replaced already, leaves it alone.
  bool holds_initialized_ = false;
};
