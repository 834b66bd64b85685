#include "mediation/common/thread_dispatcher.h"

#include <string>

#include "mediation/common/failure_report.h"
#include "mediation/common/print.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

// Made with the rest of this file's statics, before anything in this file
// is used. The flags are constant-initialized, so even code that runs before
// that (another file's statics) finds them in their first state.
ThreadDispatcher::ActionQueue ThreadDispatcher::adEventsQueue;
// Read without the lock, so atomic; and sequentially consistent, a full
// barrier on every read and write, so nothing is reordered across it: a
// drain that sees "not empty" sees the action that was queued before it, and
// each frame reads the flag afresh rather than reusing an older value. The
// lock still guards the queue itself; the flag only says whether to take it.
// A stale read costs at most a frame (the actions run in the next drain) or a
// look at an empty queue, never an action. On x86 and ARMv8 such a read is
// a plain load, so the idle frame stays one load; the price (a locked
// exchange) falls on Enqueue, which takes the lock anyway.
constinit std::atomic<bool> ThreadDispatcher::adEventsQueueEmpty{true};
constinit bool ThreadDispatcher::isInitialized = false;
constinit thread_local ThreadDispatcher::Actions* ThreadDispatcher::drainingNow = nullptr;

namespace {
const engine::AppStatic kForgetAll(&ThreadDispatcher::ForgetAll);
}  // namespace

void ThreadDispatcher::ForgetAll() {
  Actions dropped;
  {
    std::lock_guard<ActionQueue> hold(adEventsQueue);
    dropped = adEventsQueue.TakeAll();
    adEventsQueueEmpty.store(true, std::memory_order_seq_cst);
  }
  isInitialized = false;
  // `dropped` goes here, outside the lock: what the actions hold may enqueue
  // as it is destroyed.
}

ThreadDispatcher::~ThreadDispatcher() {
  // A world's teardown frees its components without OnDisable, and the next
  // world must be able to make its own dispatcher.
  if (holds_initialized_) isInitialized = false;
}

void ThreadDispatcher::Enqueue(std::function<void()> action) {
  if (drainingNow) {
    // From an action of the drain running on this thread: it runs in that
    // same drain, after what the drain has already taken.
    drainingNow->push_back(std::move(action));
    return;
  }
  std::lock_guard<ActionQueue> hold(adEventsQueue);
  adEventsQueue.Push(std::move(action));
  adEventsQueueEmpty.store(false, std::memory_order_seq_cst);
}

bool ThreadDispatcher::QueueEmpty() {
  std::lock_guard<ActionQueue> hold(adEventsQueue);
  return adEventsQueue.Empty();
}

void ThreadDispatcher::Initialize(engine::World& world) {
  if (isInitialized) return;
  isInitialized = true;
  engine::GameObject& object = world.CreateObject("Thread Dispatcher");
  ThreadDispatcher& dispatcher = object.AddComponent<ThreadDispatcher>();
  dispatcher.holds_initialized_ = true;
  // Housekeeping that belongs to no screen: no one should see it in the tree,
  // and it has to go on dispatching whichever scene is loaded.
  object.SetHiddenFromTree(true);
  world.DontDestroyOnLoad(object);
}

void ThreadDispatcher::LateUpdate() { Drain(); }

void ThreadDispatcher::OnDisable() {
  // Lets a later Initialize make a dispatcher that will actually run.
  if (!holds_initialized_) return;
  holds_initialized_ = false;
  isInitialized = false;
}

void ThreadDispatcher::Drain() {
  // Nearly every frame has nothing queued; it must not pay for the lock.
  if (adEventsQueueEmpty.load(std::memory_order_seq_cst)) return;
  // A drain started by an action of a drain on this thread: the outer one
  // runs everything, in order.
  if (drainingNow) return;
  // The actions touch app state that only the main thread may.
  GetWorld().CheckMainThread("ThreadDispatcher::Drain");
  Actions batch;
  {
    // The lock covers only taking the queue: an action runs without it, so
    // one that waits for a worker that enqueues cannot deadlock it. The
    // worker's action waits for a later drain; every action is taken once,
    // and each thread's in the order it enqueued them.
    std::lock_guard<ActionQueue> hold(adEventsQueue);
    batch = adEventsQueue.TakeAll();
    adEventsQueueEmpty.store(true, std::memory_order_seq_cst);
  }
  drainingNow = &batch;
  while (!batch.empty()) {
    // Off the batch before it runs, so a throwing action is not met again.
    std::function<void()> action = std::move(batch.front());
    batch.pop_front();
    if (!action) continue;
    engine::Guarded(action, [this](std::string_view failure) { ReportFailure(failure); }, "unknown failure");
  }
  drainingNow = nullptr;
}

void ThreadDispatcher::ReportFailure(std::string_view message) {
  // The log is where a developer sees a failed action.
  mediation::ReportFailure(GetWorld(), "ThreadDispatcher : " + std::string(message), mediation::ErrorEvent::kNone);
}
