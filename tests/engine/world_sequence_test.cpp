/*
 * Each test starts coroutine sequences on a Recorder component, steps the World frame by frame,
 * and compares what the sequences wrote with the exact frames expected. Steps are written as
 * "name.<frame>", so one journal line proves both the order and the timing. Most tests share the
 * WorldSequences fixture, with its world, trace sink, journals and host; those that repeat under
 * several settings build a fresh World for each. Frame 0 means before the first Frame call, and a
 * sequence already runs there up to its first wait. The cases go from waits to stopping to
 * failures.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::Journal;
using test::Recorder;
using test::RunFrames;
using test::TraceKeeper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The frame in which a sequence got past each of its steps; -1 while not yet.
struct Marks {
  int64_t began = -1;
  int64_t resumed = -1;
};

// The coroutine frame copies the parameters but not what they point to, so the World and the Marks
// must outlive the sequence. Both marks hold frame numbers, so their difference is the length of
// the wait in frames.
Sequence WaitGame(World* w, float seconds, Marks* m) {
  m->began = w->FrameCount();
  co_await WaitSeconds{seconds};
  m->resumed = w->FrameCount();
}

// Differs from WaitGame only in the wait, so running both side by side shows the effect of the
// time scale alone.
Sequence WaitReal(World* w, float seconds, Marks* m) {
  m->began = w->FrameCount();
  co_await WaitRealSeconds{seconds};
  m->resumed = w->FrameCount();
}

// Writes "what.<frame>" into the journal.
void Note(World* w, Journal* steps, const std::string& what) {
  steps->push_back(what + "." + std::to_string(w->FrameCount()));
}

// Notes "name.<frame>" at every step, forever: once at the start and then
// each time `wait` lets it go on.
template <class Wait>
Sequence Ticker(World* w, Journal* steps, std::string name, Wait wait) {
  // The loop has no exit: a Ticker ends only when it is stopped, or when its object is hidden or
  // destroyed. `wait` has to suspend at some point, or the loop would spin inside one frame.
  for (;;) {
    Note(w, steps, name);
    co_await wait;
  }
}

// The host is created before any frame has run, so sequences started at the top of a test begin in
// frame 0. Its Awake and OnEnable are by then already in moments_.
class WorldSequences : public ::testing::Test {
 protected:
  WorldSequences() {
    world_.SetTraceSink(&trace_);
    host_ = &world_.CreateObject("Host").AddComponent<Recorder>("H", moments_);
  }
  template <class Wait>
  Sequence Tick(std::string name, Wait wait) {
    return Ticker(&world_, &steps_, std::move(name), std::move(wait));
  }

  World world_;
  TraceKeeper trace_;
  Journal moments_;  // the host's lifecycle calls
  Journal steps_;    // what the sequences did
  // Points to a component that lives in world_'s tree; the fixture does not own it.
  Recorder* host_;
};

// ---------------------------------------------------------------- waits

TEST(WorldSequenceWaits, AWaitOfSecondsResumesInTheFirstFrameAtOrPastIt) {
  struct Case {
    int fps;
    float seconds;
    // The seconds times the fps, rounded up, and at least 1: 0.04 s at 30 fps is 1.2 frames, so 2,
    // while 0 s still takes 1.
    int64_t frames;  // after the frame it began in
  };
  // Several cases fall exactly on a frame boundary, where rounding could cost a frame. As a float,
  // 0.1f is slightly more than 0.1, yet at 60 fps it must end after 6 frames and not 7.
  const Case cases[] = {{60, 0.5f, 30}, {60, 0.01f, 1}, {60, 0.0f, 1}, {60, 1.0f / 60, 1}, {60, 0.1f, 6},
                        {60, 0.25f, 15}, {60, 2.0f, 120}, {30, 0.5f, 15},  {30, 0.02f, 1},   {30, 0.04f, 2}};
  // A wait begun inside a running frame must count the same number of frames as one begun before
  // the first, so every case runs both ways.
  for (bool from_update : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.seconds << " s at " << c.fps << " fps, started "
                                        << (from_update ? "in an Update" : "before the first frame"));
      World world;
      Journal journal;
      auto& host = world.CreateObject("Host").AddComponent<Recorder>("H", journal);
      Marks m;
      if (from_update) {
        // Seven frames pass first, so the Update that starts the wait belongs to frame 8 and the
        // result can't lean on the count being zero.
        RunFrames(world, 7, c.fps);
        host.on_update = [&] {
          host.StartSequence(WaitGame(&world, c.seconds, &m));
          // The hook clears itself, so later frames don't start a second wait that would overwrite
          // the marks.
          host.on_update = nullptr;
        };
        world.Frame(1.0 / c.fps);
      } else {
        host.StartSequence(WaitGame(&world, c.seconds, &m));
      }
      // StartSequence has run the body up to its wait, so the first mark is set by now on either
      // path.
      ASSERT_NE(m.began, -1);
      // Stops one frame short of the expected end. For a case of 1 frame this runs none, and the
      // check below then shows that the wait didn't end in the frame it began.
      RunFrames(world, static_cast<int>(c.frames) - 1, c.fps);
      EXPECT_EQ(m.resumed, -1) << "one frame early";
      world.Frame(1.0 / c.fps);
      EXPECT_EQ(m.resumed - m.began, c.frames);
    }
  }
}

TEST_F(WorldSequences, AZeroWaitNeverEndsInTheFrameItBegan) {
  // Before the first frame, inside the sequence pass (each step of the
  // ticker) and in a LateUpdate, after the pass: each waits for the next frame.
  steps_.clear();
  host_->StartSequence(Tick("T", WaitSeconds{0}));
  host_->on_late_update = [&] {
    host_->StartSequence(Tick("L", WaitSeconds{0}));
    host_->on_late_update = nullptr;
  };
  RunFrames(world_, 3);
  // "L" starts in the LateUpdate of frame 1, after that frame's pass, so its second line carries
  // frame 2. From then on "T" comes before "L", the order in which they were started.
  EXPECT_THAT(steps_, ElementsAre("T.0", "T.1", "L.1", "T.2", "L.2", "T.3", "L.3"));
}

TEST_F(WorldSequences, ASequenceRunsAtOnceUpToItsFirstWait) {
  struct Seq {
    static Sequence Run(World* w, Journal* j) {
      Note(w, j, "first");
      Note(w, j, "second");
      co_await NextFrame{};
      Note(w, j, "after wait");
    }
  };
  // The sequence writes into the host's own journal, so its steps can be placed among the
  // lifecycle calls of the same frame.
  host_->StartSequence(Seq::Run(&world_, &moments_));
  EXPECT_THAT(moments_, ElementsAre("H.Awake", "H.OnEnable", "first.0", "second.0"));
  EXPECT_EQ(host_->RunningSequences(), 1);
  moments_.clear();
  world_.Frame(1.0 / 60);
  EXPECT_THAT(moments_, ElementsAre("H.Start", "H.Update", "after wait.1", "H.LateUpdate"));
  EXPECT_EQ(host_->RunningSequences(), 0);
}

TEST_F(WorldSequences, RealTimeWaitsIgnoreTheTimeScaleAndGameTimeWaitsStandStillAtZero) {
  Marks game, real;
  world_.SetTimeScale(0);
  host_->StartSequence(WaitGame(&world_, 0.25f, &game));
  host_->StartSequence(WaitReal(&world_, 0.25f, &real));
  RunFrames(world_, 60);
  // 0.25 s at 60 fps is 15 frames, counted although the scale is 0.
  EXPECT_EQ(real.resumed, 15);
  EXPECT_EQ(game.resumed, -1);
  EXPECT_EQ(world_.Time(), 0.0);

  world_.SetTimeScale(1);
  RunFrames(world_, 14);
  EXPECT_EQ(game.resumed, -1);
  world_.Frame(1.0 / 60);
  // Game time starts to move only after frame 60, so the full 15 frames of the wait are still to
  // come: 60 + 15 = 75.
  EXPECT_EQ(game.resumed, 75);
}

TEST_F(WorldSequences, BothWaitsResumeAfterTheTimeScaleComesBack) {
  Marks game, real;
  host_->StartSequence(WaitGame(&world_, 0.5f, &game));
  host_->StartSequence(WaitReal(&world_, 0.5f, &real));
  RunFrames(world_, 10);
  world_.SetTimeScale(0);
  RunFrames(world_, 10);
  world_.SetTimeScale(1);
  RunFrames(world_, 40);
  EXPECT_EQ(real.resumed, 30);
  // Ten frames stood still, so game time reaches 0.5 s ten frames late.
  EXPECT_EQ(game.resumed, 40);
}

TEST_F(WorldSequences, NextFrameResumesOncePerFrameBetweenUpdateAndLateUpdate) {
  // Calls Ticker directly because Tick writes to steps_, and the ticks have to land between the
  // host's Update and LateUpdate lines.
  host_->StartSequence(Ticker(&world_, &moments_, "T", NextFrame{}));
  RunFrames(world_, 2);
  EXPECT_THAT(moments_, ElementsAre("H.Awake", "H.OnEnable", "T.0", "H.Start", "H.Update", "T.1", "H.LateUpdate",
                                    "H.Update", "T.2", "H.LateUpdate"));
}

TEST_F(WorldSequences, WaitUntilIsTestedAtOnceAndThenOncePerFrame) {
  int tests = 0;
  bool ready = false;
  struct Seq {
    static Sequence Run(World* w, Journal* j, std::function<bool()> predicate) {
      co_await WaitUntil{std::move(predicate)};
      Note(w, j, "ready");
    }
  };
  // The predicate counts its own calls through a reference, so the test sees exactly when the
  // world evaluates it.
  host_->StartSequence(Seq::Run(&world_, &steps_, [&] {
    ++tests;
    return ready;
  }));
  // The first test happens inside StartSequence, before any frame.
  EXPECT_EQ(tests, 1);
  RunFrames(world_, 4);
  // One at the start and one in each of four frames. The next frame makes the sixth and last,
  // since a condition that has held isn't tested again.
  EXPECT_EQ(tests, 5);
  ready = true;
  world_.Frame(1.0 / 60);
  EXPECT_EQ(tests, 6);
  RunFrames(world_, 3);
  EXPECT_EQ(tests, 6);
  EXPECT_THAT(steps_, ElementsAre("ready.5"));
}

TEST_F(WorldSequences, AConditionThatAlreadyHoldsDoesNotWait) {
  struct Seq {
    static Sequence Run(World* w, Journal* j) {
      co_await WaitUntil{[] { return true; }};
      Note(w, j, "went on");
    }
  };
  host_->StartSequence(Seq::Run(&world_, &steps_));
  EXPECT_THAT(steps_, ElementsAre("went on.0"));
  // With nothing to suspend on, the sequence has already finished when StartSequence returns.
  EXPECT_EQ(host_->RunningSequences(), 0);
}

TEST_F(WorldSequences, ASequenceCanAwaitAnotherThatRunsInsideItToItsEnd) {
  struct Seq {
    static Sequence Inner(World* w, Journal* j) {
      Note(w, j, "inner begins");
      co_await WaitSeconds{0.1f};
      Note(w, j, "inner ends");
    }
    static Sequence Outer(World* w, Journal* j) {
      Note(w, j, "outer begins");
      co_await Inner(w, j);
      Note(w, j, "outer goes on");
      co_await NextFrame{};
      Note(w, j, "outer ends");
    }
  };
  host_->StartSequence(Seq::Outer(&world_, &steps_));
  EXPECT_THAT(steps_, ElementsAre("outer begins.0", "inner begins.0"));
  // The inner sequence counts as part of the outer one and not as a second running sequence.
  EXPECT_EQ(host_->RunningSequences(), 1);
  RunFrames(world_, 8);
  // 0.1 s is 6 frames, and the outer sequence goes on in the very frame the inner one ends. Its
  // own NextFrame then takes it to frame 7.
  EXPECT_THAT(steps_, ElementsAre("outer begins.0", "inner begins.0", "inner ends.6", "outer goes on.6",
                                  "outer ends.7"));
  EXPECT_EQ(host_->RunningSequences(), 0);
}

TEST_F(WorldSequences, AWaitKeptInAVariableCanBeAwaitedAgainAndAgain) {
  // Keeping one wait and awaiting it in a loop is the usual way to poll.
  int polls = 0;
  host_->StartSequence(Tick("seconds", WaitSeconds{1.0f / 60}));
  host_->StartSequence(Tick("real", WaitRealSeconds{1.0f / 60}));
  host_->StartSequence(Tick("frame", NextFrame{}));
  // True on every second call. In each frame one call lets the ticker go on and the next, made at
  // once by the new await, holds it; a predicate that stayed true would never suspend the loop.
  host_->StartSequence(Tick("until", WaitUntil{[&] { return ++polls % 2 == 0; }}));
  RunFrames(world_, 4);
  EXPECT_THAT(trace_.Errors(), IsEmpty());
  EXPECT_EQ(host_->RunningSequences(), 4);
  auto count = [&](const std::string& name) {
    // The dot is part of the prefix so that a name matches whole.
    return std::count_if(steps_.begin(), steps_.end(), [&](const std::string& s) { return s.starts_with(name + "."); });
  };
  // One line at the start and one for each of the four frames.
  EXPECT_EQ(count("seconds"), 5);
  EXPECT_EQ(count("real"), 5);
  EXPECT_EQ(count("frame"), 5);
  EXPECT_THAT(steps_, ::testing::Contains("until.4"));
}

TEST_F(WorldSequences, ASequenceThatHidesItsOwnObjectEndsAtItsNextWait) {
  struct Seq {
    static Sequence HideSelf(World* w, Journal* j, GameObject* obj) {
      co_await NextFrame{};
      obj->SetActive(false);
      // Hiding doesn't cut the running step short: the code up to the next co_await still runs, so
      // "hid" is written.
      Note(w, j, "hid");
      co_await NextFrame{};
      Note(w, j, "must not run");
    }
  };
  host_->StartSequence(Seq::HideSelf(&world_, &steps_, &host_->Object()));
  world_.Frame(1.0 / 60);
  // Showing the object again must not revive the sequence, which would otherwise write its last
  // line in the frames that follow.
  host_->Object().SetActive(true);
  RunFrames(world_, 3);
  EXPECT_THAT(steps_, ElementsAre("hid.1"));
  EXPECT_EQ(host_->RunningSequences(), 0);
}

// ---------------------------------------------------------------- stopping

TEST_F(WorldSequences, StopSequenceEndsOnlyThatOne) {
  Journal other_moments;
  auto& other = world_.CreateObject("Other").AddComponent<Recorder>("O", other_moments);
  SequenceId stopped = host_->StartSequence(Tick("A", NextFrame{}));
  host_->StartSequence(Tick("B", WaitSeconds{1.0f / 60}));
  other.StartSequence(Tick("O", NextFrame{}));
  // An id of another component's is not this component's to stop.
  other.StopSequence(stopped);
  EXPECT_EQ(host_->RunningSequences(), 2);

  host_->StopSequence(stopped);
  EXPECT_EQ(host_->RunningSequences(), 1);
  EXPECT_EQ(other.RunningSequences(), 1);
  RunFrames(world_, 2);
  // B and O keep their relative order after A is gone, and both go on ticking every frame.
  EXPECT_THAT(steps_, ElementsAre("A.0", "B.0", "O.0", "B.1", "O.1", "B.2", "O.2"));
}

TEST_F(WorldSequences, StopAllSequencesEndsEveryOneOfTheComponentEvenFromInsideOne) {
  struct Seq {
    static Sequence StopsAll(World* w, Journal* j, Recorder* r) {
      co_await NextFrame{};
      Note(w, j, "stopping");
      r->StopAllSequences();
      co_await NextFrame{};
      Note(w, j, "must not run");
    }
  };
  Journal other_moments;
  auto& other = world_.CreateObject("Other").AddComponent<Recorder>("O", other_moments);
  host_->StartSequence(Tick("A", WaitSeconds{0.05f}));
  host_->StartSequence(Seq::StopsAll(&world_, &steps_, host_));
  other.StartSequence(Tick("O", WaitSeconds{0.05f}));

  RunFrames(world_, 6);
  EXPECT_EQ(host_->RunningSequences(), 0);
  EXPECT_EQ(other.RunningSequences(), 1);
  // 0.05 s is 3 frames, so A would first tick again in frame 3 but is stopped in frame 1. O
  // belongs to another component and ticks in frames 3 and 6.
  EXPECT_THAT(steps_, ElementsAre("A.0", "O.0", "stopping.1", "O.3", "O.6"));

  // And from outside, between frames.
  other.StopAllSequences();
  EXPECT_EQ(other.RunningSequences(), 0);
  RunFrames(world_, 6);
  EXPECT_THAT(steps_, SizeIs(5));
}

TEST_F(WorldSequences, ASequenceCanStopAnotherWhileItRuns) {
  struct Seq {
    static Sequence Stopper(World* w, Journal* j, Recorder* r, SequenceId* victim) {
      co_await WaitSeconds{0.05f};
      r->StopSequence(*victim);
      Note(w, j, "stopped it");
    }
  };
  // `victim` is passed by address and read only when the stopper resumes in frame 3, so it has to
  // stay in scope until then.
  SequenceId victim = host_->StartSequence(Tick("V", NextFrame{}));
  host_->StartSequence(Seq::Stopper(&world_, &steps_, host_, &victim));
  RunFrames(world_, 6);
  // The victim comes first in the pass, so it still ticks in frame 3.
  EXPECT_THAT(steps_, ElementsAre("V.0", "V.1", "V.2", "V.3", "stopped it.3"));
  // The victim was stopped and the stopper ran to its end, so neither is left.
  EXPECT_EQ(host_->RunningSequences(), 0);
}

TEST(WorldSequenceEnds, HidingTheObjectOrAParentEndsItsSequencesForGood) {
  for (bool hide_parent : {false, true}) {
    SCOPED_TRACE(hide_parent ? "parent hidden" : "object hidden");
    World world;
    Journal moments, steps;
    GameObject& parent = world.CreateObject("Panel");
    GameObject& obj = world.CreateObject("Blinker", &parent);
    auto& r = obj.AddComponent<Recorder>("B", moments);
    r.StartSequence(Ticker(&world, &steps, "B", NextFrame{}));
    RunFrames(world, 2);
    // Hiding the parent must reach the sequences of a component on its child, just as hiding the
    // child itself does.
    GameObject& hidden = hide_parent ? parent : obj;
    hidden.SetActive(false);
    EXPECT_EQ(r.RunningSequences(), 0);
    RunFrames(world, 2);
    hidden.SetActive(true);
    RunFrames(world, 2);
    // Nothing is added after frame 2, neither while hidden nor in the two frames after the object
    // is shown again.
    EXPECT_THAT(steps, ElementsAre("B.0", "B.1", "B.2"));
    EXPECT_EQ(r.RunningSequences(), 0);
  }
}

TEST_F(WorldSequences, DestroyingTheObjectEndsItsSequences) {
  Journal doomed_moments;
  auto& r = world_.CreateObject("Doomed").AddComponent<Recorder>("D", doomed_moments);
  r.StartSequence(Tick("D", NextFrame{}));
  host_->StartSequence(Tick("H", NextFrame{}));
  world_.Frame(1.0 / 60);
  world_.Destroy(r.Object());
  RunFrames(world_, 3);
  EXPECT_EQ(world_.Find("Doomed"), nullptr);
  // Destroyed between frames 1 and 2. The test leaves open whether D still ticks in frame 2 and
  // rules out only the frame after; H.4 shows that the world itself ran on.
  EXPECT_THAT(steps_, ::testing::Not(::testing::Contains("D.3")));
  EXPECT_THAT(steps_, ::testing::Contains("H.4"));
}

TEST_F(WorldSequences, ASequenceStartedOnAHiddenObjectDoesNotRun) {
  GameObject& obj = world_.CreateObject("Hidden");
  auto& r = obj.AddComponent<Recorder>("X", moments_);
  obj.SetActive(false);
  // An id of 0 tells the caller that nothing was started.
  EXPECT_EQ(r.StartSequence(Tick("X", NextFrame{})), 0u);
  EXPECT_EQ(r.RunningSequences(), 0);
  obj.SetActive(true);
  RunFrames(world_, 3);
  EXPECT_THAT(steps_, IsEmpty());
  // The refusal is reported once, as a warning that names the object, and showing the object later
  // doesn't start the sequence after all.
  auto logs = trace_.OfType("log");
  ASSERT_THAT(logs, SizeIs(1));
  EXPECT_EQ(logs[0]["level"], "warning");
  EXPECT_THAT(logs[0]["text"].get<std::string>(), HasSubstr("Hidden"));
}

// ---------------------------------------------------------------- failures

TEST_F(WorldSequences, AFailureInsideASequenceIsLoggedAndEndsOnlyThatSequence) {
  struct Seq {
    static Sequence FailsAtOnce() {
      throw std::runtime_error("jammed at once");
      // Never reached, but it makes this function a coroutine. Without it the exception would
      // leave the call itself, before StartSequence had a sequence to run.
      co_return;
    }
    static Sequence FailsLater() {
      co_await NextFrame{};
      throw std::runtime_error("jammed later");
    }
    static Sequence InnerFails() {
      co_await NextFrame{};
      co_await NextFrame{};
      throw std::runtime_error("jammed inside");
    }
    static Sequence OuterOfFailing(World* w, Journal* j) {
      // The inner exception passes through this await and ends the outer sequence too, so the note
      // below is never written.
      co_await InnerFails();
      Note(w, j, "must not run");
    }
    static Sequence Condition(int* calls) {
      co_await WaitUntil{[calls] {
        // The calls are one at the start and one per frame, so the fourth, in frame 3, throws.
        if (++*calls > 3) throw std::runtime_error("jammed condition");
        return false;
      }};
    }
  };
  int calls = 0;
  host_->StartSequence(Tick("T", NextFrame{}));
  host_->StartSequence(Seq::FailsAtOnce());
  host_->StartSequence(Seq::FailsLater());
  host_->StartSequence(Seq::OuterOfFailing(&world_, &steps_));
  host_->StartSequence(Seq::Condition(&calls));
  // The first failure is logged during StartSequence, which returns normally, so the later
  // sequences can still be started.
  EXPECT_THAT(trace_.Errors(), ElementsAre(HasSubstr("jammed at once")));
  RunFrames(world_, 5);

  // In order of frames: 0, 1, 2 and 3.
  EXPECT_THAT(trace_.Errors(), ElementsAre(HasSubstr("jammed at once"), HasSubstr("jammed later"),
                                           HasSubstr("jammed inside"), HasSubstr("jammed condition")));
  for (const std::string& e : trace_.Errors()) EXPECT_THAT(e, HasSubstr("Host"));
  EXPECT_EQ(host_->RunningSequences(), 1);
  // The healthy ticker misses no frame, and the host's Update ran in all five, so a failure
  // doesn't disturb its neighbours.
  EXPECT_THAT(steps_, ElementsAre("T.0", "T.1", "T.2", "T.3", "T.4", "T.5"));
  EXPECT_THAT(test::Only(moments_, "Update"), SizeIs(5));
}

}  // namespace
}  // namespace engine
