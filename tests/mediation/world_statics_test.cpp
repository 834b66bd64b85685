/*
 * Checks that the static state of the mediation services lives no longer than the engine world it
 * was set in. FillWorld leaves instances, flags, a dispatcher and a queued action behind; the
 * first test destroys that world and looks for remains before and after making another. The second
 * test sets the flags while no world exists, so there it is the making of a world that has to
 * clear them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mediation/common/thread_dispatcher.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/game_links.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/loading_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/sdk_manager.h"
#include "support/recorder.h"

namespace {

using engine::test::RunFrames;

// True if even one of the seven flags is left over. InternetChecker's flag is not among them, so
// the tests check it separately.
bool AnyFlagSet() {
  return PluginsInitializerScript::AllSDKInitialized || PluginsInitializerScript::GDPRInitialization ||
         PluginsInitializerScript::FirebaseInitialized || PluginsInitializerScript::AdmobIsInitialized ||
         PluginsInitializerScript::MaxMediationIsInitialized ||
         PluginsInitializerScript::GameAnalyticsInitialization || PluginsInitializerScript::AdjustInitialization;
}

// Must cover the same flags as AnyFlagSet, or a new one would go unchecked.
void SetEveryFlag() {
  PluginsInitializerScript::AllSDKInitialized = PluginsInitializerScript::GDPRInitialization =
      PluginsInitializerScript::FirebaseInitialized = PluginsInitializerScript::AdmobIsInitialized =
          PluginsInitializerScript::MaxMediationIsInitialized =
              PluginsInitializerScript::GameAnalyticsInitialization =
                  PluginsInitializerScript::AdjustInitialization = true;
  InternetChecker::StartCheckingInternetConnection = true;
}

// What one world sets, as the app would: instances, status flags, a
// dispatcher and a queued action.
struct Leftovers {
  bool action_ran = false;
};

void FillWorld(engine::World& world, std::shared_ptr<Leftovers> left) {
  engine::GameObject& root = world.CreateObject("KelvrinMediation");
  SDKManager::Instance = &root.AddComponent<SDKManager>();
  CustomAdsScript::Instance = &root.AddComponent<CustomAdsScript>();
  GameLinks::Instance = &root.AddComponent<GameLinks>();
  KelvrinMediation::LoadingScript::Instance = &root.AddComponent<KelvrinMediation::LoadingScript>();
  SetEveryFlag();
  ThreadDispatcher::Initialize(world);
  // The lambda holds its own copy of the pointer, so the use count shows whether the action still
  // exists. No frame runs here, so it stays queued.
  ThreadDispatcher::Enqueue([left] { left->action_ran = true; });
}

TEST(WorldStatics, TwoWorldsInSequenceTheSecondStartsClean) {
  auto left = std::make_shared<Leftovers>();
  {
    engine::World first;
    FillWorld(first, left);
    // Guards against an empty pass: the checks after the scope mean something only if the state
    // was really set.
    ASSERT_TRUE(AnyFlagSet());
    ASSERT_TRUE(ThreadDispatcher::IsInitialized());
  }
  // Gone with the world, not only once a second one is made.
  EXPECT_FALSE(AnyFlagSet());
  EXPECT_FALSE(InternetChecker::StartCheckingInternetConnection);
  EXPECT_FALSE(ThreadDispatcher::IsInitialized());
  // Only the test's own pointer remains, so the queue has destroyed the action, not just skipped
  // it.
  EXPECT_EQ(left.use_count(), 1) << "the first world's queued action was dropped with it";

  engine::World second;
  EXPECT_FALSE(AnyFlagSet());
  ThreadDispatcher::Initialize(second);
  // Gives the second dispatcher frames to drain in, where a surviving action would run.
  RunFrames(second, 2);
  EXPECT_FALSE(left->action_ran) << "an action of the first world ran in the second";
}

TEST(WorldStatics, FlagsSetWithNoWorldAliveDoNotReachTheNextWorld) {
  SetEveryFlag();
  engine::World world;
  EXPECT_FALSE(AnyFlagSet());
  EXPECT_FALSE(InternetChecker::StartCheckingInternetConnection);
}

}  // namespace
