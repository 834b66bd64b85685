#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::From;
using test::Journal;
using test::Only;
using test::Recorder;
using test::RunFrames;
using test::TraceKeeper;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---------------------------------------------------------------- hand-offs

TEST(WorldInbox, AnAnswerPostedAfterTheWorldHasGoneIsDroppedAndLetGo) {
  auto world = std::make_unique<World>();
  // Shared ownership lets the worker keep a valid inbox after the world is destroyed, which is
  // what makes a late Post possible at all.
  std::shared_ptr<Inbox> inbox = world->AnyThreadInbox();
  auto captured = std::make_shared<int>(0);
  world.reset();

  bool accepted = true;
  std::thread worker([&] { accepted = inbox->Post([captured] { ++*captured; }); });
  worker.join();
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(inbox->Closed());
  // A count of 1 means that only this test's pointer is left, so the refused action was destroyed
  // and not kept in the inbox.
  EXPECT_EQ(captured.use_count(), 1) << "the dropped action still holds what it captured";
  EXPECT_EQ(*captured, 0);
}

TEST(WorldInbox, WhatWaitsWhenTheWorldGoesIsNeverRun) {
  auto world = std::make_unique<World>();
  auto captured = std::make_shared<int>(0);
  std::thread worker([&, inbox = world->AnyThreadInbox()] { inbox->Post([captured] { ++*captured; }); });
  worker.join();
  // The action was posted while the world was alive and no frame has run since. Destroying the
  // world must free it without calling it.
  world.reset();
  EXPECT_EQ(captured.use_count(), 1);
  EXPECT_EQ(*captured, 0);
}

TEST(WorldInbox, PostsFromAnotherThreadRunAtTheNextFrameInTheOrderPosted) {
  World world;
  Journal journal;
  auto& host = world.CreateObject("Host").AddComponent<Recorder>("H", journal);
  std::thread worker([inbox = world.AnyThreadInbox(), &host] {
    for (int i = 0; i < 3; ++i) inbox->Post([&host, i] { host.Say("answer" + std::to_string(i)); });
  });
  // Joining first makes the outcome certain: all three posts are waiting before the frame begins.
  worker.join();
  EXPECT_THAT(Only(journal, "answer0"), IsEmpty());
  world.Frame(1.0 / 60);
  // The answers come before even the host's first Start, so posted actions run ahead of the
  // frame's lifecycle calls.
  EXPECT_THAT(From(journal, "H"), ElementsAre("H.Awake", "H.OnEnable", "H.answer0", "H.answer1", "H.answer2",
                                              "H.Start", "H.Update", "H.LateUpdate"));
}

// A worker that keeps answering while the main thread runs frames and then
// lets the world go: every answer either runs on the main thread, in a
// frame, or is dropped; none touches the world after it has gone (the
// sanitizer builds watch for that).
TEST(WorldInbox, AWorkerStillAnsweringAsTheWorldGoesNeverReachesIt) {
  auto world = std::make_unique<World>();
  std::atomic<int> ran{0};
  std::atomic<int> accepted{0};
  std::atomic<bool> started{false};
  std::thread worker([&, inbox = world->AnyThreadInbox()] {
    // Taken before `started` is set, and the main thread waits for that flag before it can reset
    // the world.
    World* w = world.get();  // read only on the main thread, inside the action
    for (;;) {
      bool ok = inbox->Post([&ran, w] {
        EXPECT_TRUE(w->OnMainThread());
        EXPECT_TRUE(w->InFrame());
        ++ran;
      });
      started = true;
      // A refused Post is the loop's only exit, so the world has to be reset before the join; the
      // other way round the test would hang.
      if (!ok) break;
      ++accepted;
    }
  });
  while (!started) std::this_thread::yield();
  RunFrames(*world, 5);
  world.reset();
  worker.join();
  // At least one post was accepted before the first frame, so at least one action has run.
  EXPECT_GT(ran.load(), 0);
  // Accepted actions that were still waiting when the world went are dropped, so fewer may run
  // than were accepted.
  EXPECT_LE(ran.load(), accepted.load());
}

// ---------------------------------------------------------------- main thread

TEST(WorldMainThread, TheThreadThatMadeTheWorldIsItsMainThread) {
  World world;
  EXPECT_TRUE(world.OnMainThread());
  bool elsewhere = true;
  std::thread([&] { elsewhere = world.OnMainThread(); }).join();
  EXPECT_FALSE(elsewhere);
}

// Makes a world on this thread and lets `prepare` lay it out, then runs
// what `prepare` returns on a worker thread: the program must stop with a
// line matching `line`.
void ExpectStopOnAWorker(const std::function<std::function<void()>(World&)>& prepare, const std::string& line) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto enter = [&] {
    World world;
    std::thread(prepare(world)).join();
  };
  EXPECT_DEATH(enter(), line);
}

class WorldMainThreadDeath : public ::testing::TestWithParam<const char*> {};

// Each operation that changes the tree or writes the trace, entered from a
// worker thread, stops the program with a line naming it.
TEST_P(WorldMainThreadDeath, AnOperationEnteredFromAnotherThreadStopsTheProgram) {
  if (!kThreadChecks) GTEST_SKIP() << "the main-thread checks are compiled out of this build";
  const std::string operation = GetParam();
  ExpectStopOnAWorker(
      [&](World& world) -> std::function<void()> {
        GameObject& object = world.CreateObject("Object");
        GameObject& other = world.CreateObject("Other");
        return [&world, &object, &other, operation] {
          if (operation == "World::CreateObject") world.CreateObject("Late");
          if (operation == "World::Destroy") world.Destroy(object);
          if (operation == "GameObject::SetActive") object.SetActive(false);
          if (operation == "World::SetParent") world.SetParent(object, &other);
          if (operation == "GameObject::AddComponent") object.AddComponent<Component>();
          if (operation == "World::Trace") world.Trace("note");
          if (operation == "World::Frame") world.Frame(1.0 / 60);
          if (operation == "World::Post") world.Post([] {});
          if (operation == "World::LoadScene") world.LoadScene("Anywhere");
          if (operation == "World::SetTimeScale") world.SetTimeScale(0.5f);
        };
      },
      operation + " called off the main thread");
}

INSTANTIATE_TEST_SUITE_P(Operations, WorldMainThreadDeath,
                         ::testing::Values("World::CreateObject", "World::Destroy", "GameObject::SetActive",
                                           "World::SetParent", "GameObject::AddComponent", "World::Trace",
                                           "World::Frame", "World::Post", "World::LoadScene",
                                           "World::SetTimeScale"));

// An outside service's callback keeps Refs on its own thread: copying one
// there, as itself or as a Ref to a base, reads nothing, and the copies read
// as the original on the main thread, also once the object has gone.
TEST(RefMainThread, CopiesMadeOnAnotherThreadReadOnTheMainThreadAsTheOriginal) {
  World world;
  GameObject& object = world.CreateObject("Object");
  Journal journal;
  Recorder& recorder = object.AddComponent<Recorder>("R", journal);
  const Ref<GameObject> ref = object;
  const Ref<Recorder> component = recorder;
  Ref<GameObject> copy;
  Ref<Component> as_base;
  std::thread([&] {
    copy = ref;
    as_base = component;
  }).join();
  EXPECT_EQ(copy.Get(), &object);
  EXPECT_EQ(as_base.Get(), &recorder);
  world.Destroy(object);
  world.Frame(1.0 / 60);
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_EQ(as_base.Get(), nullptr);
}

// A Ref to nothing belongs to no world: reading it anywhere is safe.
TEST(RefMainThread, AnEmptyRefReadsAsNullOnAnyThread) {
  const Ref<GameObject> empty;
  bool null_there = false;
  std::thread([&] { null_there = empty.Get() == nullptr && !empty; }).join();
  EXPECT_TRUE(null_there);
}

class RefMainThreadDeath : public ::testing::TestWithParam<const char*> {};

// Each way of reading a Ref, from a worker thread that holds a copy of it,
// stops the program with a line naming the read; so does reading one whose
// object has gone, as the worker could not know when it went.
TEST_P(RefMainThreadDeath, AReadFromAnotherThreadStopsTheProgram) {
  if (!kThreadChecks) GTEST_SKIP() << "the main-thread checks are compiled out of this build";
  const std::string read = GetParam();
  ExpectStopOnAWorker(
      [&](World& world) -> std::function<void()> {
        GameObject& object = world.CreateObject("Object");
        const Ref<GameObject> ref = object;
        if (read == "of a gone object") {
          world.Destroy(object);
          world.Frame(1.0 / 60);
        }
        return [ref, read] {
          if (read == "Get" || read == "of a gone object") (void)ref.Get();
          if (read == "->") (void)ref->Name();
          if (read == "*") (void)(*ref).Name();
          if (read == "bool") (void)static_cast<bool>(ref);
          if (read == "==") (void)(ref == nullptr);
        };
      },
      "Ref::Get \\(a read of an engine::Ref\\) called off the main thread");
}

INSTANTIATE_TEST_SUITE_P(Reads, RefMainThreadDeath,
                         ::testing::Values("Get", "->", "*", "bool", "==", "of a gone object"));

// ---------------------------------------------------------------- error lines

Sequence Failing() {
  // Waits a frame first, so the exception comes from the world resuming the sequence and not from
  // the Start that launched it.
  co_await NextFrame{};
  throw std::runtime_error("jammed");
}

// A component whose every step can be made to fail, once.
class Fragile : public Component {
 public:
  // Names the step that is to throw: a lifecycle method, "sequence" or "delayed call". Empty means
  // that nothing fails.
  std::string fail_in;
  void Awake() override { Fail("Awake"); }
  void Start() override {
    Fail("Start");
    if (fail_in == "sequence") StartSequence(Failing());
    if (fail_in == "delayed call") Invoke("later", 0, [] { throw std::runtime_error("jammed"); });
  }
  void Update() override { Fail("Update"); }

 private:
  void Fail(const std::string& moment) {
    if (fail_in != moment) return;
    // Has to come before the throw; otherwise Update would fail again in each later frame and
    // write a line every time.
    fail_in.clear();  // once, so that one failure gives one line
    throw std::runtime_error("jammed");
  }
};

class WorldFailureLines : public ::testing::TestWithParam<const char*> {};

TEST_P(WorldFailureLines, ACaughtFailureIsWrittenEvenWithTheLogSwitchedOff) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  world.SetLogEnabled(false);
  GameObject& object = world.CreateObject("Gun");
  // Hidden before the component is added, so that Awake waits until fail_in is set and can be made
  // to fail as well.
  object.SetActive(false);
  object.AddComponent<Fragile>().fail_in = GetParam();
  object.SetActive(true);
  world.Log("ordinary line");
  // Three frames leave room for the slower cases: the sequence started in frame 1 throws in frame
  // 2.
  RunFrames(world, 3);
  ASSERT_EQ(trace.Errors().size(), 1u) << GetParam();
  EXPECT_THAT(trace.Errors()[0], ::testing::HasSubstr("jammed"));
  EXPECT_THAT(trace.Errors()[0], ::testing::HasSubstr("Gun"));
  // The one entry is the failure itself, which is also of type "log"; "ordinary line" was left
  // out.
  EXPECT_EQ(trace.OfType("log").size(), 1u) << "the ordinary line obeys the switch";
}

INSTANTIATE_TEST_SUITE_P(Moments, WorldFailureLines,
                         ::testing::Values("Awake", "Start", "Update", "sequence", "delayed call"));

TEST(WorldFailureLines, AFailingInputActionIsWrittenEvenWithTheLogSwitchedOff) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  world.SetLogEnabled(false);
  world.Post([] { throw std::runtime_error("bad tap"); });
  world.Frame(1.0 / 60);
  // The exception doesn't leave Frame. A posted action belongs to no object, so the line carries
  // only a fixed prefix and the message.
  EXPECT_THAT(trace.Errors(), ElementsAre("Input action failed: bad tap"));
}

}  // namespace
}  // namespace engine
