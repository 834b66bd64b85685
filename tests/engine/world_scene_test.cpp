/*
 * Checks how a World launches, loads and replaces scenes, and what outlives the change. The
 * fixture registers builders that note their run in journal_ and count it in builds_. Launch runs
 * a builder at once, whereas LoadScene leaves a request that the end of a frame carries out: the
 * old scene is destroyed, then the new one is built. The tests therefore call LoadScene, step a
 * frame and look at the names, journals and object paths that result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::From;
using test::Journal;
using test::Recorder;
using test::RunFrames;
using test::TraceKeeper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Two scenes, each one root with a recorder named after the scene, and a
// count of how often each builder ran.
class WorldScenes : public ::testing::Test {
 protected:
  WorldScenes() {
    world_.SetTraceSink(&trace_);
    for (const char* name : {"Home", "MainScene", "AdsTestingScene"}) {
      // The builder runs later, when its scene is loaded, so it keeps its own copy of the name. It
      // notes the build before making objects, which puts that note ahead of the Awake of the
      // components it adds.
      world_.RegisterScene(name, [this, scene = std::string(name)](World& w) {
        journal_.push_back("build " + scene);
        ++builds_[scene];
        GameObject& root = w.CreateObject(scene + "Root");
        w.CreateObject("Panel", &root).AddComponent<Recorder>(scene, journal_);
      });
    }
  }
  // Returns null while the scene is not loaded. The result belongs to the current copy of the
  // scene, so it has to be fetched again after a load.
  Recorder* SceneRecorder(const std::string& scene) {
    GameObject* panel = world_.Find(scene + "Root/Panel");
    return panel ? panel->GetComponent<Recorder>() : nullptr;
  }

  World world_;
  TraceKeeper trace_;
  Journal journal_;
  std::map<std::string, int> builds_;
};

TEST_F(WorldScenes, LaunchBuildsTheFirstSceneAtOnce) {
  EXPECT_FALSE(world_.Launched());
  EXPECT_EQ(world_.LoadedSceneCount(), 0);
  world_.Launch("Home");
  EXPECT_TRUE(world_.Launched());
  EXPECT_THAT(journal_, ElementsAre("build Home", "Home.Awake", "Home.OnEnable"));
  EXPECT_EQ(world_.ActiveSceneName(), "Home");
  // The launch itself counts as a load, which is why one later LoadScene brings the count to 2 in
  // the tests below.
  EXPECT_EQ(world_.SceneLoads(), 1);
  EXPECT_EQ(world_.LoadedSceneCount(), 1);
  // The names come back in alphabetical order, not in the order the fixture registered them.
  EXPECT_THAT(world_.SceneNames(), ElementsAre("AdsTestingScene", "Home", "MainScene"));
}

TEST_F(WorldScenes, ALoadTakesEffectAtTheEndOfTheFrameAndTheRestOfTheFrameSeesTheOldScene) {
  world_.Launch("Home");
  world_.Frame(1.0 / 60);
  Recorder* home = SceneRecorder("Home");
  ASSERT_NE(home, nullptr);
  std::string scene_in_late_update;
  bool old_found_in_late_update = false;
  home->on_update = [&] {
    world_.LoadScene("MainScene");
    home->on_update = nullptr;
  };
  home->on_late_update = [&] {
    scene_in_late_update = world_.ActiveSceneName();
    old_found_in_late_update = world_.Find("HomeRoot/Panel") != nullptr && world_.Find("MainSceneRoot") == nullptr;
    home->on_late_update = nullptr;
  };
  journal_.clear();

  world_.Frame(1.0 / 60);
  EXPECT_EQ(scene_in_late_update, "Home");
  EXPECT_TRUE(old_found_in_late_update);
  EXPECT_THAT(journal_, ElementsAre("Home.Update", "Home.LateUpdate", "Home.OnDisable", "Home.OnDestroy",
                                    "build MainScene", "MainScene.Awake", "MainScene.OnEnable"));
  EXPECT_EQ(world_.ActiveSceneName(), "MainScene");
  EXPECT_EQ(world_.SceneLoads(), 2);
  EXPECT_EQ(world_.Find("HomeRoot"), nullptr);
  EXPECT_EQ(world_.Roots().size(), 1u);

  journal_.clear();
  world_.Frame(1.0 / 60);
  EXPECT_THAT(journal_, ElementsAre("MainScene.Start", "MainScene.Update", "MainScene.LateUpdate"));
  auto scenes = trace_.OfType("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "MainScene");
  // The first record comes from the launch, the second from the load. One frame ran before the
  // request, so the load took effect in frame 2.
  EXPECT_EQ(scenes[1]["frame"], 2);
}

TEST_F(WorldScenes, ReloadingTheSameSceneBuildsAFreshCopy) {
  world_.Launch("Home");
  // A Ref does not keep its component alive. After the reload it must read null, even though a new
  // recorder stands at the same path.
  Ref<Recorder> first = SceneRecorder("Home");
  world_.LoadScene("Home");
  world_.Frame(1.0 / 60);
  EXPECT_EQ(builds_["Home"], 2);
  EXPECT_EQ(world_.SceneLoads(), 2);
  EXPECT_EQ(world_.Roots().size(), 1u);
  EXPECT_THAT(From(journal_, "Home"), ElementsAre("Home.Awake", "Home.OnEnable", "Home.Start", "Home.Update",
                                                  "Home.LateUpdate", "Home.OnDisable", "Home.OnDestroy",
                                                  "Home.Awake", "Home.OnEnable"));
  EXPECT_FALSE(first);
  EXPECT_NE(SceneRecorder("Home"), nullptr);
}

TEST_F(WorldScenes, SurvivorsKeepTheirStateComponentsSequencesAndDelayedCalls) {
  world_.Launch("Home");
  GameObject& keeper = world_.CreateObject("Mediation");
  GameObject& child = world_.CreateObject("Ads", &keeper);
  Journal keeper_journal;
  auto& k = keeper.AddComponent<Recorder>("K", keeper_journal);
  auto& c = child.AddComponent<Recorder>("C", keeper_journal);
  int updates = 0;
  k.on_update = [&] { ++updates; };
  struct Seq {
    static Sequence Count(int* ticks) {
      for (;;) {
        co_await NextFrame{};
        ++*ticks;
      }
    }
  };
  int ticks = 0;
  k.StartSequence(Seq::Count(&ticks));
  bool called = false;
  c.Invoke("later", 0.5f, [&] { called = true; });
  // Marking the root covers the child too, so the delayed call armed on C survives along with K's
  // sequence.
  world_.DontDestroyOnLoad(keeper);
  RunFrames(world_, 5);

  world_.LoadScene("MainScene");
  RunFrames(world_, 30);
  EXPECT_EQ(world_.Find("Mediation"), &keeper);
  EXPECT_EQ(world_.Find("Mediation/Ads"), &child);
  EXPECT_EQ(keeper.GetComponent<Recorder>(), &k);
  // Five frames before the request and 30 after it make 35, so not one update or tick was lost.
  // The load happens at the end of frame 6 and the half-second call is due in frame 30, well after
  // it.
  EXPECT_EQ(updates, 35);
  EXPECT_EQ(ticks, 35);
  EXPECT_TRUE(called);
  EXPECT_THAT(keeper_journal, ::testing::Not(::testing::Contains("K.OnDestroy")));
  EXPECT_THAT(keeper_journal, ::testing::Not(::testing::Contains("K.OnDisable")));
  EXPECT_THAT(keeper_journal, ::testing::Not(::testing::Contains("C.OnDestroy")));
  EXPECT_EQ(world_.Find("HomeRoot"), nullptr);
  EXPECT_NE(world_.Find("MainSceneRoot/Panel"), nullptr);
}

TEST_F(WorldScenes, MarkingAChildKeepsItsWholeRoot) {
  world_.Launch("Home");
  GameObject& root = world_.CreateObject("Kept");
  GameObject& child = world_.CreateObject("Inner", &root);
  world_.DontDestroyOnLoad(child);
  world_.LoadScene("MainScene");
  world_.Frame(1.0 / 60);
  EXPECT_EQ(world_.Find("Kept/Inner"), &child);
}

TEST_F(WorldScenes, TheLastRequestOfAFrameWins) {
  world_.Launch("Home");
  world_.LoadScene("AdsTestingScene");
  world_.LoadScene("MainScene");
  world_.Frame(1.0 / 60);
  EXPECT_EQ(world_.ActiveSceneName(), "MainScene");
  // Only the last request is kept, so the replaced scene is never built, not even for a moment.
  // Looking up a missing key in the map gives 0.
  EXPECT_EQ(builds_["AdsTestingScene"], 0);
  EXPECT_EQ(builds_["MainScene"], 1);
  EXPECT_EQ(world_.SceneLoads(), 2);
}

TEST_F(WorldScenes, AnUnknownSceneIsLoggedAndIgnored) {
  world_.Launch("Home");
  world_.LoadScene("MainScene");
  // An unknown name is turned down when it is asked for, not at the end of the frame: the error is
  // read before any frame runs, and the waiting request is left as it was.
  world_.LoadScene("Nowhere");
  auto errors = trace_.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Nowhere"));
  world_.Frame(1.0 / 60);
  // The earlier request still stands.
  EXPECT_EQ(world_.ActiveSceneName(), "MainScene");

  world_.LoadScene("Nowhere");
  world_.Frame(1.0 / 60);
  EXPECT_EQ(world_.ActiveSceneName(), "MainScene");
  EXPECT_EQ(world_.SceneLoads(), 2);
  EXPECT_NE(world_.Find("MainSceneRoot"), nullptr);
  EXPECT_FALSE(world_.HasScene("Nowhere"));
}

TEST_F(WorldScenes, LaunchingAnUnknownSceneLaunchesNothing) {
  EXPECT_FALSE(world_.Launch("Nowhere"));
  EXPECT_FALSE(world_.Launched());
  EXPECT_THAT(trace_.Errors(), ElementsAre(HasSubstr("Nowhere")));
  // The failed launch leaves the world unlaunched, so another Launch can still succeed.
  EXPECT_TRUE(world_.Launch("Home"));
  EXPECT_EQ(world_.ActiveSceneName(), "Home");
}

TEST_F(WorldScenes, ALoadAskedForWhileASceneIsBuiltWaitsForTheNextFrame) {
  world_.RegisterScene("Splash", [&](World& w) {
    journal_.push_back("build Splash");
    w.CreateObject("SplashRoot");
    // Asked for while Launch is still building Splash. The request must not replace the scene
    // under construction, so Splash is active until the next frame ends.
    w.LoadScene("Home");
  });
  world_.Launch("Splash");
  EXPECT_EQ(world_.ActiveSceneName(), "Splash");
  world_.Frame(1.0 / 60);
  EXPECT_EQ(world_.ActiveSceneName(), "Home");
  EXPECT_THAT(journal_, ElementsAre("build Splash", "build Home", "Home.Awake", "Home.OnEnable"));
}

TEST_F(WorldScenes, SceneLoadedListenersHearTheNameAfterTheBuild) {
  std::vector<std::string> heard;
  world_.AddSceneLoadedListener([&](const std::string& name) {
    // Looks up the root at the moment of the call, so a listener told before the build would note
    // "missing".
    heard.push_back(name + (world_.Find(name + "Root") ? " built" : " missing"));
  });
  world_.Launch("Home");
  world_.LoadScene("MainScene");
  world_.Frame(1.0 / 60);
  EXPECT_THAT(heard, ElementsAre("Home built", "MainScene built"));
}

TEST_F(WorldScenes, RefsToDestroyedObjectsAndComponentsReadNull) {
  world_.Launch("Home");
  Ref<GameObject> scene_object = world_.Find("HomeRoot/Panel");
  Ref<Recorder> scene_component = SceneRecorder("Home");
  Ref<Component> as_base = scene_component;
  // Lone goes through Destroy and the scene objects through a scene change, so both ways of dying
  // are covered by one frame.
  GameObject& lone = world_.CreateObject("Lone");
  Ref<GameObject> lone_ref = lone;
  ASSERT_TRUE(scene_object);
  ASSERT_TRUE(scene_component);

  world_.Destroy(lone);
  // Still there until the end of the frame.
  EXPECT_EQ(lone_ref.Get(), &lone);
  world_.LoadScene("MainScene");
  world_.Frame(1.0 / 60);
  EXPECT_FALSE(lone_ref);
  EXPECT_FALSE(scene_object);
  EXPECT_FALSE(scene_component);
  EXPECT_EQ(as_base, nullptr);
  EXPECT_EQ(scene_component.Get(), nullptr);
  EXPECT_TRUE(Ref<Recorder>(SceneRecorder("MainScene")));
}

}  // namespace
}  // namespace engine
