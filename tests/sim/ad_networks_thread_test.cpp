// The ad networks' worker threads under load: thousands of loads and shows
// whose handlers hand every answer to the main thread through a locked
// queue, as the app's dispatcher does. The ThreadSanitizer run watches the
// hand-overs; this checks nothing is lost, doubled or reordered.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using device::AdMobFormat;
using device::MaxAdFormat;

// The app's side: handlers only enqueue; the main thread drains.
class Inbox {
 public:
  // The push and the off-main count happen under one lock, so the count always matches the lines
  // queued so far, whichever worker calls.
  void Enqueue(std::string what) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(what));
    if (std::this_thread::get_id() != main_) ++off_main_;
  }
  // Swaps the queue for an empty one and hands the old one out, so the caller goes through the
  // lines without holding the lock and the workers can go on enqueuing. With nothing new queued it
  // returns an empty vector.
  std::vector<std::string> Drain() {
    std::lock_guard lock(mutex_);
    return std::exchange(queue_, {});
  }
  // A running total that Drain does not reset, so at the end it can be compared with all the lines
  // ever drained.
  int OffMain() {
    std::lock_guard lock(mutex_);
    return off_main_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> queue_;
  int off_main_ = 0;
  // The thread that constructs the inbox counts as the main one, so the inbox must be built on the
  // thread that drains it.
  const std::thread::id main_ = std::this_thread::get_id();
};

TEST(AdNetworksThreads, ThousandsOfLoadsAndShowsEnqueuedFromTheWorkersArriveInOrder) {
  engine::World world;
  SimPlatform phone(world);
  Inbox inbox;
  phone.AdUser().SetBehaviour(AdUserBehaviour::CloseAfter(0.05));
  phone.AdUser().SetBehaviour(AdUserBehaviour::RewardThenClose(0.02, 0.05), {}, "rewarded");
  // Makes the AdMob paid count expected below twice the number of shows, while every other event
  // is expected once.
  phone.AdMob().SetFault(AdFault::kPaidTwice, true);
  phone.Max().Subscribe(MaxAdFormat::Rewarded,
                        {.loaded = [&](const std::string&, const device::MaxAdInfo&) { inbox.Enqueue("max loaded"); },
                         .load_failed = [&](const std::string&, const device::MaxErrorInfo&) { inbox.Enqueue("max failed"); },
                         .display_failed = {},
                         .displayed = [&](const std::string&, const device::MaxAdInfo&) { inbox.Enqueue("max shown"); },
                         .clicked = {},
                         .hidden = [&](const std::string&, const device::MaxAdInfo&) { inbox.Enqueue("max hidden"); },
                         .received_reward = [&](const std::string&, const device::MaxReward&,
                                                const device::MaxAdInfo&) { inbox.Enqueue("max reward"); },
                         .revenue_paid = [&](const std::string&, const device::MaxAdInfo&) { inbox.Enqueue("max paid"); }});
  std::shared_ptr<device::AdMobFullScreenAd> held;
  constexpr int kRounds = 1500;
  int admob_rounds = 0, max_rounds = 0;
  std::vector<std::string> heard;
  for (int round = 0; round < kRounds; ++round) {
    // Rounds 3, 10, 17 and so on queue a no-fill for the next rewarded load: 214 of the 1500
    // rounds. That is why the MAX rounds are only held to more than half, 750, and not to the full
    // number.
    if (round % 7 == 3) phone.Max().QueueLoad("rewarded", AdLoadOutcome::NoFill(0.01));
    phone.AdMob().Load(AdMobFormat::Interstitial, "unit", [&](std::shared_ptr<device::AdMobFullScreenAd> ad, auto) {
      inbox.Enqueue("admob loaded");
      // Read by the main thread once the frame has waited for the worker.
      held = ad;
    });
    phone.Max().LoadRewardedAd("unit");
    engine::test::RunFrames(world, 20);
    // Lines are appended in drain order, so heard keeps the order of arrival across all rounds,
    // which the adjacency check at the end relies on.
    for (std::string& line : inbox.Drain()) heard.push_back(std::move(line));
    if (held && held->CanShowAd()) {
      // The handlers go on before Show, since each round brings a new advert and an event raised
      // before they were set would go uncounted.
      held->SetEvents({.closed = [&] { inbox.Enqueue("admob closed"); },
                       .failed_to_show = {},
                       .opened = [&] { inbox.Enqueue("admob opened"); },
                       .paid = [&](const device::AdMobAdValue&) { inbox.Enqueue("admob paid"); }});
      held->Show();
      ++admob_rounds;
      engine::test::RunFrames(world, 5);
    }
    if (phone.Max().IsRewardedAdReady("unit")) {
      phone.Max().ShowRewardedAd("unit");
      ++max_rounds;
    }
    engine::test::RunFrames(world, 5);
    // After the last round nothing drains again, so the events of its shows must have arrived
    // within the frames above for the counts below to hold.
    for (std::string& line : inbox.Drain()) heard.push_back(std::move(line));
  }
  EXPECT_EQ(admob_rounds, kRounds);
  EXPECT_GT(max_rounds, kRounds / 2);
  // One handler run on the main thread would leave this total below the lines heard, and one line
  // queued but never drained would put it above.
  EXPECT_EQ(inbox.OffMain(), static_cast<int>(heard.size()));
  // Every show's events, in the network's order, with nothing lost or doubled.
  int admob_opened = 0, admob_paid = 0, admob_closed = 0, max_shown = 0, max_reward = 0, max_hidden = 0;
  for (const std::string& line : heard) {
    admob_opened += line == "admob opened";
    admob_paid += line == "admob paid";
    admob_closed += line == "admob closed";
    max_shown += line == "max shown";
    max_reward += line == "max reward";
    max_hidden += line == "max hidden";
  }
  EXPECT_EQ(admob_opened, admob_rounds);
  EXPECT_EQ(admob_paid, 2 * admob_rounds);
  EXPECT_EQ(admob_closed, admob_rounds);
  EXPECT_EQ(max_shown, max_rounds);
  EXPECT_EQ(max_reward, max_rounds);
  EXPECT_EQ(max_hidden, max_rounds);
  // Writing the bound as i + 1 keeps an empty list from wrapping size() - 1 round to a huge
  // number, and keeps heard[i + 1] inside the list.
  for (size_t i = 0; i + 1 < heard.size(); ++i)
    if (heard[i] == "max reward") {
      // The scripted viewer is rewarded at 0.02 s and closes at 0.05 s, so any line between the
      // two, even a late paid one, fails here.
      EXPECT_EQ(heard[i + 1], "max hidden") << "at " << i;
    }
  EXPECT_EQ(phone.AdMob().Pending(), 0u);
}

}  // namespace
}  // namespace sim
