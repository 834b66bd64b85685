// The main-thread dispatcher's two costs: what every frame pays for the drain
// when nothing is queued, and handing actions over from 1, 4 and 8 threads at
// once, beside a plain std::mutex + std::deque queue doing the same work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "bench_support.h"
#include "mediation/common/thread_dispatcher.h"
#include "platform/engine/world.h"

namespace {

// How many of its own enqueues thread 0 makes between two drains: often
// enough that the queue stays a few thousand actions long whatever the
// thread count, rarely enough that the drain is a small share of the figure.
constexpr int64_t kDrainEvery = 1024;

// A dispatcher in a fresh world, started, with whatever an earlier figure
// left queued drained; null if another world's dispatcher is still about.
ThreadDispatcher* StartDispatcher(engine::World& world) {
  ThreadDispatcher::Initialize(world);
  world.Frame(bench::kFrameStep);
  return world.FindObjectOfType<ThreadDispatcher>();
}

void BM_DispatcherDrainEmpty(benchmark::State& state) {
  engine::World world;
  ThreadDispatcher* dispatcher = StartDispatcher(world);
  if (!dispatcher) {
    state.SkipWithError("no dispatcher");
    return;
  }
  for (auto _ : state) dispatcher->Drain();
}
BENCHMARK(BM_DispatcherDrainEmpty);

// The actions only count themselves: the figure is the hand-over, not the
// work. Run by thread 0 alone (it drains), so a plain counter does.
int64_t actions_run = 0;

std::function<void()> CountingAction() {
  // One pointer, like the `this` most callbacks capture.
  int64_t* counter = &actions_run;
  return [counter] { ++*counter; };
}

// Both queues go through this: every thread enqueues once per iteration,
// thread 0 also drains every kDrainEvery of its own, and once after the loop.
// The drain is inside the figure, the same for both queues.
template <class Queue>
void EnqueueFromThreads(benchmark::State& state, Queue& queue) {
  const bool drains = state.thread_index() == 0;
  int64_t since_drain = 0;
  for (auto _ : state) {
    queue.Enqueue(CountingAction());
    if (drains && ++since_drain == kDrainEvery) {
      since_drain = 0;
      queue.Drain();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- ThreadDispatcher

struct DispatcherQueue {
  void Enqueue(std::function<void()> action) { ThreadDispatcher::Enqueue(std::move(action)); }
  void Drain() {
    if (dispatcher) dispatcher->Drain();
  }

  std::unique_ptr<engine::World> world;
  ThreadDispatcher* dispatcher = nullptr;
};
DispatcherQueue dispatcher_queue;

void BM_DispatcherEnqueue(benchmark::State& state) {
  // Thread 0 sets up before the loop, which no thread enters before all
  // have reached it; and leaves it only after every thread is done.
  if (state.thread_index() == 0) {
    dispatcher_queue.world = std::make_unique<engine::World>();
    dispatcher_queue.dispatcher = StartDispatcher(*dispatcher_queue.world);
    actions_run = 0;
    // Still into the loop, as the other threads wait for this one there.
    if (!dispatcher_queue.dispatcher) state.SkipWithError("no dispatcher");
  }
  EnqueueFromThreads(state, dispatcher_queue);
  if (state.thread_index() == 0) {
    dispatcher_queue.Drain();
    state.counters["actions_run"] = static_cast<double>(actions_run);
    dispatcher_queue.dispatcher = nullptr;
    dispatcher_queue.world.reset();
  }
}
BENCHMARK(BM_DispatcherEnqueue)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// ---- the plain queue it is measured against: the same FIFO of actions and
// the same drain (pop, then run, with the lock held), with a non-re-entrant
// lock and no "empty" flag.

struct MutexDequeQueue {
  void Enqueue(std::function<void()> action) {
    std::lock_guard<std::mutex> hold(lock);
    actions.push_back(std::move(action));
  }
  void Drain() {
    std::lock_guard<std::mutex> hold(lock);
    while (!actions.empty()) {
      std::function<void()> action = std::move(actions.front());
      actions.pop_front();
      if (action) action();
    }
  }

  std::mutex lock;
  std::deque<std::function<void()>> actions;
};
MutexDequeQueue mutex_deque_queue;

void BM_MutexDequeEnqueue(benchmark::State& state) {
  if (state.thread_index() == 0) actions_run = 0;
  EnqueueFromThreads(state, mutex_deque_queue);
  if (state.thread_index() == 0) {
    mutex_deque_queue.Drain();
    state.counters["actions_run"] = static_cast<double>(actions_run);
  }
}
BENCHMARK(BM_MutexDequeEnqueue)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
