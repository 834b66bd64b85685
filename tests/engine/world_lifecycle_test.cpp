/*
 * Fixes the order in which a World wakes, starts, updates and destroys components, and what
 * happens when game code changes things or throws in the middle. Recorder components write each
 * moment to a shared Journal and run optional hooks such as on_update, through which a test acts
 * from inside a lifecycle call. A typical test builds objects, clears the journal to drop the
 * waking notes, steps a frame and compares the whole list, so an extra or missing call fails as
 * surely as a wrong order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <string>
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
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// ---------------------------------------------------------------- waking

TEST(WorldLifecycle, AwakeAndOnEnableRunInsideAddComponentOnAnActiveObject) {
  World world;
  Journal journal;
  GameObject& obj = world.CreateObject("Manager");
  obj.AddComponent<Recorder>("A", journal);
  // The very next line already sees a woken component: a weapon made by the
  // manager has found the manager before the manager goes on.
  EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable"));

  journal.clear();
  world.Frame(1.0 / 60);
  EXPECT_THAT(journal, ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
}

TEST(WorldLifecycle, AComponentOnAHiddenObjectWakesInsideTheFirstShow) {
  struct Case {
    const char* what;
    bool hide_parent;  // otherwise the object itself is hidden
  };
  for (const Case& c : {Case{"object hidden", false}, Case{"parent hidden", true}}) {
    SCOPED_TRACE(c.what);
    World world;
    Journal journal;
    GameObject& parent = world.CreateObject("Panel");
    GameObject& child = world.CreateObject("Weapon", &parent);
    // With the parent hidden, the child's own flag stays on. Both cases must behave alike, because
    // waking depends on the object being active in the tree, not on its own flag.
    GameObject& hidden = c.hide_parent ? parent : child;
    hidden.SetActive(false);
    child.AddComponent<Recorder>("A", journal);
    RunFrames(world, 3);
    EXPECT_THAT(journal, IsEmpty());

    hidden.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable"));
    journal.clear();
    world.Frame(1.0 / 60);
    EXPECT_THAT(journal, ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
  }
}

TEST(WorldLifecycle, StartRunsOnceAtTheStartOfTheNextFrameBeforeAnyUpdate) {
  World world;
  Journal journal;
  world.CreateObject("First").AddComponent<Recorder>("A", journal);
  world.Frame(1.0 / 60);
  // A had its Start in the first frame, so B is the only one with a Start still pending when the
  // second frame begins.
  world.CreateObject("Second").AddComponent<Recorder>("B", journal);
  journal.clear();

  world.Frame(1.0 / 60);
  // B's Start comes before A's Update even though A is older.
  EXPECT_THAT(journal, ElementsAre("B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"));
  journal.clear();
  world.Frame(1.0 / 60);
  EXPECT_THAT(Only(journal, "Start"), IsEmpty());
}

TEST(WorldLifecycle, OneFrameRunsItsStepsInTheDocumentedOrder) {
  World world;
  Journal journal;
  GameObject& obj = world.CreateObject("Obj");
  auto& a = obj.AddComponent<Recorder>("A", journal);
  world.SetRenderHook([&](World&) { journal.push_back("render"); });
  world.Post([&] { journal.push_back("posted"); });
  a.Invoke("call", 0, [&] { journal.push_back("delayed"); });
  struct Seq {
    // A static function with a pointer parameter, because a coroutine copies its parameters into
    // its own frame. The captures of a lambda would stay in the lambda object, which may be gone
    // when the sequence resumes.
    static Sequence Run(Journal* j) {
      co_await NextFrame{};
      j->push_back("sequence");
    }
  };
  a.StartSequence(Seq::Run(&journal));
  // Destroying from LateUpdate, the last component call of the frame, shows that destruction is
  // carried out after it but still before the render hook of the same frame.
  a.on_late_update = [&] { world.Destroy(obj); };
  journal.clear();

  world.Frame(1.0 / 60);
  EXPECT_THAT(journal, ElementsAre("posted", "A.Start", "A.Update", "sequence", "delayed", "A.LateUpdate",
                                   "A.OnDisable", "A.OnDestroy", "render"));
}

TEST(WorldLifecycle, AFailingPostedActionIsLoggedAndTheFrameGoesOn) {
  // A tap is posted; the listeners it reaches are game code that may fail.
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  Journal journal;
  world.CreateObject("Obj").AddComponent<Recorder>("A", journal);
  // The failing action is posted first, so the second tap and the component calls prove that the
  // exception stops neither the rest of the queue nor the frame.
  world.Post([] { throw std::runtime_error("tap went wrong"); });
  world.Post([&] { journal.push_back("second tap"); });
  journal.clear();
  world.Frame(1.0 / 60);
  EXPECT_THAT(journal, ElementsAre("second tap", "A.Start", "A.Update", "A.LateUpdate"));
  EXPECT_THAT(trace.Errors(), ElementsAre(HasSubstr("tap went wrong")));
  // The flag must be cleared even though an action threw, or the world would still count as being
  // inside a frame.
  EXPECT_FALSE(world.InFrame());
}

// ---------------------------------------------------------------- frame calls

TEST(WorldLifecycle, ActionsPostedFromOtherThreadsRunOnTheNextFrameInTheirOrder) {
  World world;
  Journal journal;
  auto& a = world.CreateObject("A").AddComponent<Recorder>("A", journal);
  std::thread worker([&] {
    world.PostFromAnyThread([&] { a.Say("first"); });
    world.PostFromAnyThread([&] { a.Say("second"); });
  });
  // Joining before the frame makes sure both actions are queued by then. Without it the result
  // would depend on thread timing.
  worker.join();
  // Posted last but expected first: actions from Post run before those from PostFromAnyThread, and
  // each of the two groups keeps its own order.
  world.Post([&] { a.Say("main"); });
  EXPECT_THAT(From(journal, "A"), ElementsAre("A.Awake", "A.OnEnable"));
  world.Frame(1.0 / 60);
  // Both reach the frame's input step, before any Start or Update.
  EXPECT_THAT(From(journal, "A"), ElementsAre("A.Awake", "A.OnEnable", "A.main", "A.first", "A.second", "A.Start",
                                              "A.Update", "A.LateUpdate"));
}

TEST(WorldLifecycle, UpdateAndLateUpdateFollowCreationOrderNotStartOrder) {
  World world;
  Journal journal;
  GameObject& first = world.CreateObject("First");
  GameObject& late_shown = world.CreateObject("LateShown");
  late_shown.SetActive(false);
  first.AddComponent<Recorder>("A", journal);
  late_shown.AddComponent<Recorder>("B", journal);
  world.CreateObject("Third").AddComponent<Recorder>("C", journal);
  // D sits on the first object but was added after C, so it is updated after C. What counts is
  // when the component was made, not the place of its object.
  first.AddComponent<Recorder>("D", journal);
  world.Frame(1.0 / 60);
  EXPECT_THAT(Only(journal, "Update"), ElementsAre("A.Update", "C.Update", "D.Update"));

  // B starts last but was made second, so it is updated second.
  late_shown.SetActive(true);
  journal.clear();
  world.Frame(1.0 / 60);
  EXPECT_THAT(Only(journal, "Update"), ElementsAre("A.Update", "B.Update", "C.Update", "D.Update"));
  EXPECT_THAT(Only(journal, "LateUpdate"),
              ElementsAre("A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "D.LateUpdate"));
}

TEST(WorldLifecycle, HidingCallsOnDisableAndShowingCallsOnEnableDownTheTree) {
  World world;
  Journal journal;
  GameObject& parent = world.CreateObject("Panel");
  GameObject& child = world.CreateObject("Button", &parent);
  GameObject& off_child = world.CreateObject("Spare", &parent);
  parent.AddComponent<Recorder>("P", journal);
  child.AddComponent<Recorder>("C", journal);
  off_child.AddComponent<Recorder>("S", journal);
  // S has already woken and is now disabled before its first Start. It must stay silent through
  // the rest of the test, whatever its parent does.
  off_child.SetActive(false);
  world.Frame(1.0 / 60);
  journal.clear();

  parent.SetActive(false);
  // The parent hears first, then its child. S is missing because it was already disabled, and a
  // second OnDisable would break the pairing with OnEnable.
  EXPECT_THAT(journal, ElementsAre("P.OnDisable", "C.OnDisable"));
  // Hiding the parent changes what the child is in the tree but not the child's own flag. That
  // flag is what lets the later show bring C back and leave S hidden.
  EXPECT_FALSE(child.ActiveInTree());
  EXPECT_TRUE(child.ActiveSelf());
  journal.clear();
  world.Frame(1.0 / 60);
  EXPECT_THAT(journal, IsEmpty());

  // Showing again neither wakes nor starts a second time, and a child that
  // is hidden itself stays hidden.
  parent.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("P.OnEnable", "C.OnEnable"));
  EXPECT_FALSE(off_child.ActiveInTree());
  journal.clear();
  world.Frame(1.0 / 60);
  EXPECT_THAT(journal, ElementsAre("P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"));
}

TEST(WorldLifecycle, OnEnableAndOnDisableAlwaysComeInPairsEvenWhenAwakeChangesThings) {
  // A component that is switched off or hidden while it wakes was never
  // enabled, so there is nothing to disable; one hidden and shown again
  // inside its Awake is enabled once.
  struct Case {
    const char* what;
    // Plain function pointers are enough here because the lambdas in the table capture nothing;
    // they get the component as an argument.
    void (*in_awake)(Recorder&);
    void (*afterwards)(Recorder&);
    std::vector<std::string> at_wake;
    std::vector<std::string> then;  // after `afterwards` and one frame
  };
  const Case cases[] = {
      {"switches itself off", [](Recorder& r) { r.SetEnabled(false); }, [](Recorder& r) { r.SetEnabled(true); },
       {"A.Awake"}, {"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
      {"hides its object", [](Recorder& r) { r.Object().SetActive(false); },
       [](Recorder& r) { r.Object().SetActive(true); }, {"A.Awake"},
       {"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
      {"hides and shows its object",
       [](Recorder& r) {
         r.Object().SetActive(false);
         r.Object().SetActive(true);
       },
       [](Recorder&) {}, {"A.Awake", "A.OnEnable"}, {"A.Start", "A.Update", "A.LateUpdate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Journal journal;
    GameObject& holder = world.CreateObject("Holder");
    // The holder is hidden before the component is added. On an active object Awake would run
    // inside AddComponent, before on_awake could be set.
    holder.SetActive(false);
    auto& a = holder.AddComponent<Recorder>("A", journal);
    a.on_awake = [&a, &c] {
      a.on_awake = nullptr;
      c.in_awake(a);
    };
    holder.SetActive(true);
    // In the first two cases Awake ends with the component off, so no OnEnable follows. In the
    // third, hiding and showing inside Awake must give one OnEnable after it, with no OnDisable
    // for the hidden moment.
    EXPECT_EQ(journal, c.at_wake);

    journal.clear();
    c.afterwards(a);
    world.Frame(1.0 / 60);
    EXPECT_EQ(journal, c.then);
  }
}

TEST(WorldLifecycle, AComponentHiddenBeforeItsStartKeepsItPendingUntilShown) {
  struct Case {
    const char* what;
    void (*hide)(GameObject&, Component&);
    void (*show)(GameObject&, Component&);
  };
  const Case cases[] = {
      {"object hidden", [](GameObject& o, Component&) { o.SetActive(false); },
       [](GameObject& o, Component&) { o.SetActive(true); }},
      {"component disabled", [](GameObject&, Component& c) { c.SetEnabled(false); },
       [](GameObject&, Component& c) { c.SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Journal journal;
    GameObject& obj = world.CreateObject("Obj");
    auto& a = obj.AddComponent<Recorder>("A", journal);
    // No frame has run yet, so the component is awake and enabled but its Start is still pending
    // when it is hidden.
    c.hide(obj, a);
    RunFrames(world, 5);
    EXPECT_THAT(Only(journal, "Start"), IsEmpty());

    c.show(obj, a);
    journal.clear();
    // Two frames are run so that the list shows Start in the first and its absence in the second:
    // the pending Start is used up once.
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_THAT(journal, ElementsAre("A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"));
  }
}

TEST(WorldLifecycle, ADisabledComponentGetsNoFrameCallsButItsSequencesAndDelayedCallsGoOn) {
  World world;
  Journal journal;
  auto& a = world.CreateObject("Obj").AddComponent<Recorder>("A", journal);
  world.Frame(1.0 / 60);
  struct Seq {
    static Sequence Tick(Recorder* r) {
      // The loop never ends by itself. It is suspended at NextFrame between frames, which is why
      // the sequence still counts as running at the end of the test.
      for (;;) {
        co_await NextFrame{};
        r->Say("tick");
      }
    }
  };
  a.StartSequence(Seq::Tick(&a));
  // At 60 frames a second 0.05 s is three frames, so the call is due in the last of the three
  // below. It is noted after that frame's tick because sequences are resumed before delayed calls
  // run.
  a.Invoke("later", 0.05f, [&] { a.Say("delayed"); });
  a.SetEnabled(false);
  journal.clear();

  RunFrames(world, 3);
  EXPECT_THAT(journal, ElementsAre("A.tick", "A.tick", "A.tick", "A.delayed"));
  EXPECT_EQ(a.RunningSequences(), 1);
}

// ---------------------------------------------------------------- destruction

TEST(WorldLifecycle, DestroyWaitsForTheEndOfTheFrameAndTheObjectIsStillFoundAndUpdated) {
  World world;
  Journal journal;
  GameObject& killer_obj = world.CreateObject("Killer");
  GameObject& victim = world.CreateObject("Victim");
  GameObject& child = world.CreateObject("Part", &victim);
  auto& k = killer_obj.AddComponent<Recorder>("K", journal);
  victim.AddComponent<Recorder>("V", journal);
  child.AddComponent<Recorder>("C", journal);
  world.Frame(1.0 / 60);

  bool found_in_late_update = false;
  k.on_update = [&] {
    world.Destroy(victim);
    k.on_update = nullptr;
  };
  k.on_late_update = [&] {
    // Destroyed() is already true while Find still returns the child. Code running later in the
    // frame can meet an object that is marked but not yet gone.
    found_in_late_update = world.Find("Victim/Part") == &child && victim.Destroyed();
    k.on_late_update = nullptr;
  };
  journal.clear();
  world.Frame(1.0 / 60);

  EXPECT_TRUE(found_in_late_update);
  // V and C come after K in the update order and still get their full frame although K destroyed
  // them first. At the end the whole subtree is disabled, parent first, before any OnDestroy runs.
  EXPECT_THAT(journal, ElementsAre("K.Update", "V.Update", "C.Update", "K.LateUpdate", "V.LateUpdate",
                                   "C.LateUpdate", "V.OnDisable", "C.OnDisable", "V.OnDestroy", "C.OnDestroy"));
  EXPECT_EQ(world.Find("Victim"), nullptr);
  EXPECT_EQ(world.Find("Victim/Part"), nullptr);
  EXPECT_EQ(world.Roots().size(), 1u);
}

TEST(WorldLifecycle, OnlyComponentsThatWokeHearOfTheirDestruction) {
  World world;
  Journal journal;
  GameObject& shown = world.CreateObject("Shown");
  GameObject& never_shown = world.CreateObject("NeverShown");
  never_shown.SetActive(false);
  shown.AddComponent<Recorder>("S", journal);
  never_shown.AddComponent<Recorder>("N", journal);
  // W wakes on being added and hears OnDisable when hidden; both notes are cleared below. It
  // therefore differs from N, which never woke and must hear nothing at all.
  GameObject& was_shown = world.CreateObject("WasShown");
  was_shown.AddComponent<Recorder>("W", journal);
  was_shown.SetActive(false);
  journal.clear();

  world.Destroy(shown);
  world.Destroy(never_shown);
  world.Destroy(was_shown);
  world.Frame(1.0 / 60);
  // A hidden one is destroyed without a second OnDisable.
  EXPECT_THAT(From(journal, "N"), IsEmpty());
  EXPECT_THAT(From(journal, "W"), ElementsAre("W.OnDestroy"));
  EXPECT_THAT(Only(journal, "OnDestroy"), ElementsAre("S.OnDestroy", "W.OnDestroy"));
  EXPECT_TRUE(world.Roots().empty());
}

// ---------------------------------------------------------------- mid-frame changes

TEST(WorldLifecycle, AnObjectMadeDuringUpdateStartsAndUpdatesFromTheNextFrame) {
  World world;
  Journal journal;
  auto& a = world.CreateObject("Spawner").AddComponent<Recorder>("A", journal);
  world.Frame(1.0 / 60);
  a.on_update = [&] {
    world.CreateObject("Spawned").AddComponent<Recorder>("N", journal);
    // Said after the spawn, so its place in the journal shows that N woke inside AddComponent, in
    // the middle of A's Update.
    a.Say("made");
    a.on_update = nullptr;
  };
  journal.clear();

  world.Frame(1.0 / 60);
  // N is awake and enabled but gets no LateUpdate in this frame, because frame calls wait until
  // its Start has run in the next one.
  EXPECT_THAT(journal, ElementsAre("A.Update", "N.Awake", "N.OnEnable", "A.made", "A.LateUpdate"));
  journal.clear();
  world.Frame(1.0 / 60);
  EXPECT_THAT(journal, ElementsAre("N.Start", "A.Update", "N.Update", "A.LateUpdate", "N.LateUpdate"));
}

TEST(WorldLifecycle, AnObjectShownMidFrameIsUpdatedOnlyIfItComesAfterTheOneShowingIt) {
  World world;
  Journal journal;
  GameObject& o1 = world.CreateObject("Shower1");
  GameObject& o2 = world.CreateObject("Later");
  GameObject& o3 = world.CreateObject("Earlier");
  GameObject& o4 = world.CreateObject("Shower2");
  auto& s1 = o1.AddComponent<Recorder>("S1", journal);
  o2.AddComponent<Recorder>("L", journal);
  o3.AddComponent<Recorder>("E", journal);
  auto& s2 = o4.AddComponent<Recorder>("S2", journal);
  // Starting everyone first matters: a component without its Start would sit out the frame for
  // that reason, and the test would say nothing about update order.
  world.Frame(1.0 / 60);  // everyone started
  o2.SetActive(false);
  o3.SetActive(false);
  s1.on_update = [&] { o2.SetActive(true); };  // shows one that comes after it
  s2.on_update = [&] { o3.SetActive(true); };  // shows one that comes before it
  journal.clear();

  world.Frame(1.0 / 60);
  // The order is S1, L, E, S2. S1 shows L while L's turn is still to come, so L is updated. S2
  // shows E after E's turn has passed, and the pass does not go back.
  EXPECT_THAT(Only(journal, "Update"), ElementsAre("S1.Update", "L.Update", "S2.Update"));
  // LateUpdate comes after every Update, so both are in it.
  EXPECT_THAT(Only(journal, "LateUpdate"), ElementsAre("S1.LateUpdate", "L.LateUpdate", "E.LateUpdate",
                                                       "S2.LateUpdate"));
}

// ---------------------------------------------------------------- templates

// Scene data that a component of the same copy reads while it wakes.
class Magazine : public Component {
 public:
  int bullets = 0;
};

// Notes in Awake what is already in place around it. For bullets_seen, -2 means Awake never ran,
// -1 that there was no Magazine, 0 that the Magazine was not filled yet, and 7 that the builder
// had finished with it.
class Gun : public Component {
 public:
  void Awake() override {
    auto* magazine = Object().GetComponent<Magazine>();
    bullets_seen = magazine ? magazine->bullets : -1;
    barrel_seen = Object().Find("Barrel") != nullptr;
    position_seen = Object().transform.position;
    name_seen = Object().Name();
  }
  int bullets_seen = -2;
  bool barrel_seen = false;
  Vec3 position_seen;
  std::string name_seen;
};

TEST(WorldLifecycle, InstantiateBuildsTheWholeCopyBeforeAnyOfItWakes) {
  World world;
  Journal journal;
  const Template gun_template{"Pistol", [&](GameObject& root) {
                                // Gun is added before the Magazine and the Barrel on purpose. If
                                // it woke inside AddComponent, as on an ordinary active object, it
                                // would find neither and bullets_seen would be -1.
                                root.AddComponent<Gun>();
                                root.AddComponent<Magazine>().bullets = 7;
                                world.CreateObject("Barrel", &root).AddComponent<Recorder>("Barrel", journal);
                                journal.push_back("built");
                              }};
  GameObject& holder = world.CreateObject("Holder");

  GameObject& copy = world.Instantiate(gun_template, &holder, {1, 2, 3}, {0, 90, 0});
  EXPECT_THAT(journal, ElementsAre("built", "Barrel.Awake", "Barrel.OnEnable"));
  auto* gun = copy.GetComponent<Gun>();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->bullets_seen, 7);
  EXPECT_TRUE(gun->barrel_seen);
  EXPECT_EQ(gun->position_seen, (Vec3{1, 2, 3}));
  // The name with its suffix and the passed position must be set before Awake, not merely before
  // Instantiate returns, since Gun read both while waking.
  EXPECT_EQ(gun->name_seen, "Pistol(Clone)");
  EXPECT_EQ(copy.transform.rotation, (Vec3{0, 90, 0}));
  EXPECT_EQ(copy.Parent(), &holder);
  EXPECT_EQ(world.Find("Holder/Pistol(Clone)/Barrel"), copy.Find("Barrel"));

  // A second copy is a copy of its own.
  GameObject& second = world.Instantiate(gun_template);
  EXPECT_NE(&second, &copy);
  EXPECT_EQ(second.Parent(), nullptr);
  EXPECT_EQ(second.GetComponent<Gun>()->bullets_seen, 7);
}

TEST(WorldLifecycle, ACopyKeepsTheBuildersPlaceUnlessOneIsPassed) {
  World world;
  const Template placed{"Needle", [](GameObject& root) { root.transform.position = {5, 6, 0}; }};
  EXPECT_EQ(world.Instantiate(placed).transform.position, (Vec3{5, 6, 0}));
  // A passed position of zero counts as a position and replaces the builder's {5, 6, 0}. Zero must
  // not be taken to mean that none was given.
  EXPECT_EQ(world.Instantiate(placed, nullptr, {0, 0, 0}, {0, 0, 0}).transform.position, (Vec3{0, 0, 0}));
}

TEST(WorldLifecycle, ACopyMadeUnderAHiddenParentWakesWhenTheParentIsShown) {
  World world;
  Journal journal;
  GameObject& holder = world.CreateObject("Holder");
  holder.SetActive(false);
  // The Template is a temporary that is gone before the holder is shown, so the later waking
  // cannot rely on it.
  world.Instantiate(Template{"Bomb", [&](GameObject& root) { root.AddComponent<Recorder>("B", journal); }},
                    &holder);
  EXPECT_THAT(journal, IsEmpty());
  holder.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("B.Awake", "B.OnEnable"));
}

// ---------------------------------------------------------------- failures

TEST(WorldLifecycle, AFailureInALifecycleCallIsLoggedAndTheOthersStillRun) {
  struct Case {
    const char* moment;
    // A pointer to a Recorder member picks the hook to fail in, so one test body serves all seven
    // moments.
    std::function<void()> Recorder::*hook;
  };
  const Case cases[] = {
      {"Awake", &Recorder::on_awake},           {"OnEnable", &Recorder::on_enable},
      {"Start", &Recorder::on_start},           {"Update", &Recorder::on_update},
      {"LateUpdate", &Recorder::on_late_update}, {"OnDisable", &Recorder::on_disable},
      {"OnDestroy", &Recorder::on_destroy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    World world;
    TraceKeeper trace;
    world.SetTraceSink(&trace);
    Journal journal;
    GameObject& bad_obj = world.CreateObject("Bad");
    // Kept hidden until the hook is set, since otherwise Awake and OnEnable would be over before
    // they could fail.
    bad_obj.SetActive(false);
    auto& bad = bad_obj.AddComponent<Recorder>("X", journal);
    bool thrown = false;
    bad.*c.hook = [&] {
      // Throws once only. Update and LateUpdate are reached in both frames, and a second throw
      // would log a second error and break the count of one below.
      if (thrown) return;
      thrown = true;
      throw std::runtime_error("boom in " + bad.Name());
    };
    GameObject& good_obj = world.CreateObject("Good");
    good_obj.AddComponent<Recorder>("G", journal);
    bad_obj.SetActive(true);
    world.Frame(1.0 / 60);
    world.Destroy(bad_obj);
    world.Destroy(good_obj);
    world.Frame(1.0 / 60);

    EXPECT_TRUE(thrown);
    // G is newer than X, so in the frame passes it comes after the failing component. The second
    // Update and LateUpdate belong to the frame at whose end both objects are destroyed.
    EXPECT_THAT(From(journal, "G"), ElementsAre("G.Awake", "G.OnEnable", "G.Start", "G.Update", "G.LateUpdate",
                                                "G.Update", "G.LateUpdate", "G.OnDisable", "G.OnDestroy"));
    ASSERT_EQ(trace.Errors().size(), 1u);
    EXPECT_THAT(trace.Errors()[0], HasSubstr(c.moment));
    EXPECT_THAT(trace.Errors()[0], HasSubstr("boom in X"));
    EXPECT_THAT(trace.Errors()[0], HasSubstr("Bad"));
  }
}

}  // namespace
}  // namespace engine
