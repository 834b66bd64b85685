#include "mediation/common/thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/main_thread.h"
#include "platform/engine/world.h"
#include "support/recorder.h"

namespace {

using engine::test::Journal;
using engine::test::Recorder;
using engine::test::RunFrames;

constexpr const char* kObjectName = "Thread Dispatcher";

// The dispatchers of a world that would drain in its next frame.
int LiveDispatchers(const engine::World& world) {
  int live = 0;
  world.ForEachObject([&](engine::GameObject& object) {
    for (const auto& component : object.Components())
      if (dynamic_cast<ThreadDispatcher*>(component.get()) && component->ActiveAndEnabled()) ++live;
  });
  return live;
}

int RootsNamed(const engine::World& world, const std::string& name) {
  int count = 0;
  for (const auto& root : world.Roots())
    if (root->Name() == name) ++count;
  return count;
}

// Every test starts with no dispatcher: the previous test's world, and with
// it its dispatcher, is gone.
class ThreadDispatcherTest : public ::testing::Test {
 protected:
  ThreadDispatcherTest() { world_.SetTraceSink(&trace_); }

  void SetUp() override { ASSERT_FALSE(ThreadDispatcher::IsInitialized()) << "a dispatcher outlived its test"; }

  void TearDown() override {
    // A test that failed half way may have left actions queued. They point
    // at this test's data, so they run now, while it is alive, rather than
    // in whichever test drains next.
    ThreadDispatcher::Initialize(world_);
    RunFrames(world_, 1);
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    for (const auto& event : trace_.OfType("log")) lines.push_back(event.value("text", std::string()));
    return lines;
  }

  // Declared first so that it outlives the world that writes into it.
  engine::test::TraceKeeper trace_;
  engine::World world_;
  Journal journal_;
};

TEST_F(ThreadDispatcherTest, WorkerActionsRunInOrderAfterTheUpdatesOfTheFrameTheyWereQueuedIn) {
  Recorder& watcher = world_.CreateObject("Watcher").AddComponent<Recorder>("Watcher", journal_);
  ThreadDispatcher::Initialize(world_);
  world_.CreateObject("Late").AddComponent<Recorder>("Late", journal_);
  RunFrames(world_, 1);  // every Start done

  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::thread::id> ran_on;
  std::vector<int64_t> ran_in_frame;
  bool armed = true;
  watcher.on_update = [&] {
    if (!armed) return;
    armed = false;
    std::thread worker([&] {
      for (int i = 1; i <= 3; ++i)
        ThreadDispatcher::Enqueue([&, i] {
          journal_.push_back("Action." + std::to_string(i));
          ran_on.push_back(std::this_thread::get_id());
          ran_in_frame.push_back(world_.FrameCount());
        });
    });
    worker.join();
    watcher.Say("enqueued");
  };

  journal_.clear();
  RunFrames(world_, 1);
  const int64_t frame = world_.FrameCount();

  EXPECT_EQ(journal_, (Journal{"Watcher.Update", "Watcher.enqueued", "Late.Update", "Watcher.LateUpdate", "Action.1",
                               "Action.2", "Action.3", "Late.LateUpdate"}));
  EXPECT_EQ(ran_on, std::vector<std::thread::id>(3, main_thread));
  EXPECT_EQ(ran_in_frame, std::vector<int64_t>(3, frame));

  RunFrames(world_, 2);
  EXPECT_EQ(ran_on.size(), 3u) << "an action ran again in a later frame";
  watcher.on_update = nullptr;  // TearDown runs frames after this body's locals are gone
}

struct FailureCase {
  const char* what;
  std::function<void()> action;
  std::optional<std::string> line;  // the log line it must give, if any
};

TEST_F(ThreadDispatcherTest, AFailingActionIsLoggedWithTheLogSwitchedOff) {
  ThreadDispatcher::Initialize(world_);
  RunFrames(world_, 1);
  world_.SetLogEnabled(false);
  ThreadDispatcher::Enqueue([] { throw std::runtime_error("ad network gone"); });
  RunFrames(world_, 1);
  world_.SetLogEnabled(true);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Error In : ThreadDispatcher : ad network gone"}));
}

TEST_F(ThreadDispatcherTest, AFailingActionIsLoggedAndTheActionsBehindItStillRun) {
  const FailureCase cases[] = {
      {"runtime_error", [] { throw std::runtime_error("ad network gone"); },
       "Error In : ThreadDispatcher : ad network gone"},
      {"deeper std::exception", [] { throw std::out_of_range("no placement 7"); },
       "Error In : ThreadDispatcher : no placement 7"},
      {"int", [] { throw 42; }, "Error In : ThreadDispatcher : unknown failure"},
      {"C string", [] { throw "consent form closed"; }, "Error In : ThreadDispatcher : unknown failure"},
      // An empty std::function is no action at all, not a call that fails.
      {"empty action", nullptr, std::nullopt},
  };
  ThreadDispatcher::Initialize(world_);
  RunFrames(world_, 1);

  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    journal_.clear();
    trace_.Clear();
    std::thread worker([&] {
      ThreadDispatcher::Enqueue([&] { journal_.push_back("before"); });
      ThreadDispatcher::Enqueue(c.action);
      ThreadDispatcher::Enqueue([&] { journal_.push_back("after"); });
    });
    worker.join();
    RunFrames(world_, 1);

    EXPECT_EQ(journal_, (Journal{"before", "after"}));
    std::vector<std::string> expected;
    if (c.line) expected.push_back(*c.line);
    EXPECT_EQ(LogLines(), expected);
    // The failure is the action's own, not a failed LateUpdate of the engine.
    EXPECT_TRUE(trace_.Errors().empty());

    RunFrames(world_, 1);
    EXPECT_EQ(LogLines(), expected) << "the failing action ran again";
  }
}

TEST_F(ThreadDispatcherTest, AnActionEnqueuedByAnActionRunsInTheSameDrain) {
  ThreadDispatcher::Initialize(world_);
  RunFrames(world_, 1);
  std::vector<int64_t> frames;
  auto note = [&](const char* name) {
    journal_.push_back(name);
    frames.push_back(world_.FrameCount());
  };

  ThreadDispatcher::Enqueue([&] {
    note("A");
    ThreadDispatcher::Enqueue([&] {
      note("C");
      ThreadDispatcher::Enqueue([&] { note("D"); });
    });
  });
  ThreadDispatcher::Enqueue([&] { note("B"); });
  RunFrames(world_, 1);

  // Appended behind what was already queued, and still taken in this drain.
  EXPECT_EQ(journal_, (Journal{"A", "B", "C", "D"}));
  EXPECT_EQ(frames, std::vector<int64_t>(4, world_.FrameCount()));
  RunFrames(world_, 1);
  EXPECT_EQ(journal_.size(), 4u);
}

TEST_F(ThreadDispatcherTest, InitializeMakesOneHiddenDispatcherThatSurvivesSceneLoads) {
  world_.RegisterScene("Menu", [](engine::World& w) { w.CreateObject("Menu Canvas"); });
  world_.RegisterScene("Gameplay", [](engine::World& w) { w.CreateObject("Gameplay Canvas"); });
  ASSERT_TRUE(world_.Launch("Menu"));

  ThreadDispatcher::Initialize(world_);
  ThreadDispatcher::Initialize(world_);
  EXPECT_TRUE(ThreadDispatcher::IsInitialized());
  EXPECT_EQ(RootsNamed(world_, kObjectName), 1);
  EXPECT_EQ(LiveDispatchers(world_), 1);
  engine::GameObject* object = world_.Find(kObjectName);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Parent(), nullptr);
  EXPECT_TRUE(object->HiddenFromTree());
  EXPECT_TRUE(object->SurvivesLoads());
  EXPECT_NE(object->GetComponent<ThreadDispatcher>(), nullptr);
  engine::Ref<engine::GameObject> kept(object);

  world_.LoadScene("Gameplay");
  RunFrames(world_, 1);
  ASSERT_EQ(world_.ActiveSceneName(), "Gameplay");
  EXPECT_EQ(world_.Find("Menu Canvas"), nullptr);
  EXPECT_EQ(kept.Get(), object) << "the dispatcher went with the scene";
  ThreadDispatcher::Initialize(world_);
  EXPECT_EQ(RootsNamed(world_, kObjectName), 1);

  bool ran = false;
  ThreadDispatcher::Enqueue([&] { ran = true; });
  RunFrames(world_, 1);
  EXPECT_TRUE(ran);
}

struct DisableCase {
  const char* how;
  std::function<void(engine::World&, engine::GameObject&)> disable;
  int old_objects_left;
};

TEST_F(ThreadDispatcherTest, ADisabledDispatcherLetsInitializeMakeAnother) {
  const DisableCase cases[] = {
      {"component switched off",
       [](engine::World&, engine::GameObject& o) { o.GetComponent<ThreadDispatcher>()->SetEnabled(false); }, 1},
      {"object hidden", [](engine::World&, engine::GameObject& o) { o.SetActive(false); }, 1},
      {"object destroyed", [](engine::World& w, engine::GameObject& o) { w.Destroy(o); }, 0},
  };
  for (const DisableCase& c : cases) {
    SCOPED_TRACE(c.how);
    engine::World world;
    ThreadDispatcher::Initialize(world);
    RunFrames(world, 1);
    engine::GameObject* old_object = world.Find(kObjectName);
    ASSERT_NE(old_object, nullptr);

    c.disable(world, *old_object);
    RunFrames(world, 1);  // a destruction happens at the end of the frame
    EXPECT_FALSE(ThreadDispatcher::IsInitialized());
    EXPECT_EQ(LiveDispatchers(world), 0);

    ThreadDispatcher::Initialize(world);
    EXPECT_TRUE(ThreadDispatcher::IsInitialized());
    EXPECT_EQ(RootsNamed(world, kObjectName), c.old_objects_left + 1);
    EXPECT_EQ(LiveDispatchers(world), 1);

    int runs = 0;
    ThreadDispatcher::Enqueue([&] { ++runs; });
    RunFrames(world, 2);
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(ThreadDispatcherTest, ANewWorldCanInitializeAfterTheOldOneIsGone) {
  {
    engine::World first;
    ThreadDispatcher::Initialize(first);
    ASSERT_TRUE(ThreadDispatcher::IsInitialized());
  }
  EXPECT_FALSE(ThreadDispatcher::IsInitialized());

  engine::World second;
  ThreadDispatcher::Initialize(second);
  EXPECT_EQ(RootsNamed(second, kObjectName), 1);
  bool ran = false;
  ThreadDispatcher::Enqueue([&] { ran = true; });
  RunFrames(second, 1);
  EXPECT_TRUE(ran);
}

TEST_F(ThreadDispatcherTest, OnlyTheDispatcherThatSetTheFlagClearsIt) {
  auto first = std::make_unique<engine::World>();
  ThreadDispatcher::Initialize(*first);
  auto* replaced = first->Find(kObjectName)->GetComponent<ThreadDispatcher>();
  replaced->SetEnabled(false);
  ThreadDispatcher::Initialize(world_);
  ASSERT_EQ(RootsNamed(world_, kObjectName), 1);

  // The replaced one coming and going again says nothing about world_'s.
  replaced->SetEnabled(true);
  replaced->SetEnabled(false);
  EXPECT_TRUE(ThreadDispatcher::IsInitialized());
  first.reset();
  EXPECT_TRUE(ThreadDispatcher::IsInitialized());

  ThreadDispatcher::Initialize(world_);
  EXPECT_EQ(RootsNamed(world_, kObjectName), 1);
}

TEST_F(ThreadDispatcherTest, ActionsQueuedWithNoDispatcherRunAtTheFirstDrainAfterInitialize) {
  std::thread worker([&] {
    ThreadDispatcher::Enqueue([&] { journal_.push_back("first"); });
    ThreadDispatcher::Enqueue([&] { journal_.push_back("second"); });
  });
  worker.join();
  RunFrames(world_, 5);
  EXPECT_TRUE(journal_.empty());

  ThreadDispatcher::Initialize(world_);
  RunFrames(world_, 1);
  EXPECT_EQ(journal_, (Journal{"first", "second"}));
}

// As an ad callback may: an action hands work to a worker and waits for it,
// and the worker reports back through the queue. The drain must not hold
// the queue while the action waits, or the worker never gets in.
TEST_F(ThreadDispatcherTest, AnActionThatWaitsForAnEnqueuingWorkerDoesNotHangTheDrain) {
  struct Seen {
    bool waited = false;
    int64_t waited_in = -1;
    int64_t worker_ran_in = -1;
    int worker_runs = 0;
    int64_t after_first_drain = -2;
  } seen;
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  // The whole run on a thread of its own, so that a hang is caught here
  // instead of stopping the suite.
  std::thread driver([&] {
    engine::World world;
    ThreadDispatcher::Initialize(world);
    RunFrames(world, 1);
    ThreadDispatcher::Enqueue([&] {
      std::thread worker([&] {
        ThreadDispatcher::Enqueue([&] {
          ++seen.worker_runs;
          seen.worker_ran_in = world.FrameCount();
        });
      });
      worker.join();
      seen.waited = true;
      seen.waited_in = world.FrameCount();
    });
    RunFrames(world, 1);
    seen.after_first_drain = seen.worker_runs;
    RunFrames(world, 2);
    done.set_value();
  });
  if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the drain hung: an action waiting for an enqueuing worker deadlocked it";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  driver.join();
  EXPECT_TRUE(seen.waited);
  EXPECT_EQ(seen.after_first_drain, 0) << "another thread's action runs in a later drain";
  EXPECT_EQ(seen.worker_runs, 1);
  EXPECT_EQ(seen.worker_ran_in, seen.waited_in + 1);
}

// What the stress test's actions write: touched by the main thread only,
// since that is where actions run.
struct RunLog {
  std::vector<std::vector<int>> sequences;  // per thread, in the order run
  std::thread::id main_thread;
  int64_t off_main_thread = 0;

  int64_t Total() const {
    int64_t total = 0;
    for (const auto& s : sequences) total += static_cast<int64_t>(s.size());
    return total;
  }
};

TEST_F(ThreadDispatcherTest, EveryActionOfEightBusyThreadsRunsOnceAndInItsThreadsOrder) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 100'000;
  constexpr int64_t kAll = int64_t{kThreads} * kPerThread;
  ThreadDispatcher::Initialize(world_);
  RunFrames(world_, 1);

  RunLog log;
  log.sequences.resize(kThreads);
  for (auto& s : log.sequences) s.reserve(kPerThread);
  log.main_thread = std::this_thread::get_id();

  std::latch start(kThreads + 1);
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      start.arrive_and_wait();
      RunLog* into = &log;
      for (int seq = 0; seq < kPerThread; ++seq)
        ThreadDispatcher::Enqueue([into, t, seq] {
          if (std::this_thread::get_id() != into->main_thread) ++into->off_main_thread;
          into->sequences[t].push_back(seq);
        });
      finished.fetch_add(1);
    });

  // Frames go on while the threads enqueue, so drains and enqueues overlap.
  start.arrive_and_wait();
  int64_t busy_frames = 0;
  while (finished.load() < kThreads) {
    RunFrames(world_, 1);
    ++busy_frames;
  }
  for (auto& w : workers) w.join();

  // Everything is queued by now, so one drain should take the rest.
  constexpr int kFramesToFinish = 3;
  for (int i = 0; i < kFramesToFinish && log.Total() < kAll; ++i) RunFrames(world_, 1);
  ASSERT_EQ(log.Total(), kAll) << "actions run after " << busy_frames << " frames while enqueuing and "
                               << kFramesToFinish << " after";
  EXPECT_EQ(log.off_main_thread, 0);
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    const std::vector<int>& seen = log.sequences[t];
    ASSERT_EQ(seen.size(), static_cast<size_t>(kPerThread));
    for (int seq = 0; seq < kPerThread; ++seq)
      if (seen[seq] != seq) {
        ADD_FAILURE() << "position " << seq << " holds action " << seen[seq];
        break;
      }
  }
}

}  // namespace

namespace {

// The drain runs actions that touch the app's state; a drain from another
// thread would race the frame, so a checked build stops it at once.
TEST(ThreadDispatcherDeath, ADrainFromAnotherThreadStopsTheProgram) {
  if (!engine::kThreadChecks) GTEST_SKIP() << "the main-thread checks are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto drain_elsewhere = [] {
    engine::World world;
    ThreadDispatcher::Initialize(world);
    ThreadDispatcher* dispatcher = world.FindObjectOfType<ThreadDispatcher>();
    ASSERT_NE(dispatcher, nullptr);
    ThreadDispatcher::Enqueue([] {});
    std::thread([&] { dispatcher->Drain(); }).join();
  };
  EXPECT_DEATH(drain_elsewhere(), "ThreadDispatcher::Drain called off the main thread");
}

}  // namespace
