/*
 * Fires the fake MAX SDK's events from worker threads while the main thread runs frames, then
 * checks what reached the analytics journal, the log and the reward callback. MAX is started
 * before the firing workers are launched, and the final comparisons wait until those workers are
 * joined. Workers touch the rig only through the fake's Fire calls and share atomics with the
 * test; frames, journal reads and the destruction of objects stay on the main thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "max_rig.h"
#include "mediation/services/plugins_initializer_script.h"

// The MAX SDK calls back on threads of its own; these fire the fake's events
// from worker threads while the main thread runs frames, as on the phone.
namespace {

using mediation_test::kBannerUnit;
using mediation_test::kInterstitialUnit;
using mediation_test::kRewardedUnit;
using mediation_test::kSquareUnit;
using mediation_test::MaxRig;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs frames on this (main) thread until every worker has finished.
void RunWhileWorkersFire(MaxRig& rig, std::vector<std::thread>& workers, std::atomic<int>& running) {
  while (running.load() > 0) rig.Frames(1);
  // The count reaches zero just before a worker's function returns, so the join is still needed;
  // destroying a joinable std::thread ends the program.
  for (auto& worker : workers) worker.join();
  // An event fired after the loop's last frame but before the count dropped is handled in these
  // extra frames.
  rig.Frames(2);
}

TEST(MaxThreads, EventsFromManyWorkerThreadsAreEachHandledOnceOnTheMainThread) {
  MaxRig rig;
  rig.max->InitializeMaxMediation();
  {
    std::thread starter([&] { rig.sdk.FireStarted(); });
    starter.join();
  }
  rig.Frames(1);
  ASSERT_TRUE(PluginsInitializerScript::MaxMediationIsInitialized);
  // Throws away the start-up lines, so the count at the end covers only what the workers caused.
  rig.NewLogs();

  constexpr int kWorkers = 4;
  constexpr int kEach = 50;
  // Holds the full count before the first thread starts, so the frame loop cannot see zero while
  // threads are still being made.
  std::atomic<int> running{kWorkers};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&rig, &running, w] {
      for (int i = 0; i < kEach; ++i) {
        switch (w) {
          case 0: rig.sdk.FireRevenuePaid(device::MaxAdFormat::Banner, kBannerUnit); break;
          case 1: rig.sdk.FireRevenuePaid(device::MaxAdFormat::MRec, kSquareUnit); break;
          case 2: rig.sdk.FireRevenuePaid(device::MaxAdFormat::Interstitial, kInterstitialUnit); break;
          default: rig.sdk.FireRevenuePaid(device::MaxAdFormat::Rewarded, kRewardedUnit); break;
        }
      }
      running.fetch_sub(1);
    });
  }
  RunWhileWorkersFire(rig, workers, running);

  const auto& lines = rig.analytics->lines;
  for (const std::string kind : {"banner ", "mrec ", "interstitial ", "rewarded "})
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(kind, 0) == 0; }),
              kEach)
        << kind;
  EXPECT_EQ(rig.NewLogs().size(), static_cast<size_t>(kWorkers * kEach));
}

TEST(MaxThreads, ARewardFromAWorkerThreadIsGivenOnceOnTheMainThread) {
  MaxRig rig;
  rig.Start();
  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::thread::id> given_on;
  rig.ads->RewardedVideoCallBack.AddListener(
      engine::OwnedCallback(std::function<void()>([&] { given_on.push_back(std::this_thread::get_id()); })));
  rig.sdk.SetReady(kRewardedUnit, true);
  rig.max->ShowRewardedAd();

  std::atomic<int> running{2};
  std::vector<std::thread> workers;
  // Two workers report the reward and the closing of the same single show, and only one grant may
  // come of it.
  for (int w = 0; w < 2; ++w)
    workers.emplace_back([&] {
      rig.sdk.FireReward(device::MaxAdFormat::Rewarded, kRewardedUnit);
      rig.sdk.FireHidden(device::MaxAdFormat::Rewarded, kRewardedUnit);
      running.fetch_sub(1);
    });
  RunWhileWorkersFire(rig, workers, running);
  rig.Seconds(2);
  // Checks the number of grants and their thread at once.
  EXPECT_THAT(given_on, ElementsAre(main_thread));
  EXPECT_FALSE(AdsManager::IsAdShowing);
}

TEST(MaxThreads, EventsThatArriveAfterTheAdaptersAreGoneDoNothing) {
  MaxRig rig;
  rig.Start();
  rig.NewLogs();
  std::atomic<bool> stop{false};
  std::atomic<int> fired{0};
  std::thread worker([&] {
    while (!stop.load()) {
      rig.sdk.FireLoadFailed(device::MaxAdFormat::Interstitial, kInterstitialUnit);
      rig.sdk.FireRevenuePaid(device::MaxAdFormat::Banner, kBannerUnit);
      rig.sdk.FireReward(device::MaxAdFormat::Rewarded, kRewardedUnit);
      fired.fetch_add(1);
      std::this_thread::yield();
    }
  });
  while (fired.load() < 20) rig.Frames(1);
  // A scene load takes the adapters while the network keeps calling.
  rig.phone.world.Destroy(*rig.phone.world.Find("KelvrinMediation/AdsManager/Max"));
  rig.Frames(1);
  const size_t reports = rig.analytics->lines.size();
  // At least twenty more rounds must be fired at the destroyed adapters before the worker is
  // stopped.
  const int fired_at_end = fired.load();
  while (fired.load() < fired_at_end + 20) rig.Frames(1);
  stop.store(true);
  worker.join();
  rig.sdk.ClearCalls();
  rig.Seconds(70);  // retries scheduled by the gone adapter went with it
  EXPECT_EQ(rig.analytics->lines.size(), reports);
  EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
  // Shows that banner events did arrive before the destruction; without it, a run that reported
  // nothing at all would pass.
  EXPECT_GT(reports, 0u);
  EXPECT_THAT(rig.analytics->lines, Each(::testing::StartsWith("banner ")));
}

}  // namespace
