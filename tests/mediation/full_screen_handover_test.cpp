// One full-screen advert handing the screen to the next: the on-screen
// flag's release a second after an advert ends belongs to that advert, and
// a reward callback to the advert it was shown with. The simulated networks
// answer on their worker threads, handed to the main thread as on a phone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads_phone.h"
#include "mediation/ads/common/full_screen_flag.h"

namespace {

using mediation_test::NetworkPhone;
using ::testing::ElementsAre;

struct Counter {
  int calls = 0;
  std::function<void()> Callback() {
    return [this] { ++calls; };
  }
};

// ---------------------------------------------------------------- the flag's takes

TEST(FullScreenFlag, AReleaseActsOnlyForTheLatestTake) {
  struct Case {
    const char* name;
    std::function<void()> steps;
    bool showing;
  };
  const Case cases[] = {
      {"a take released", [] { FullScreenFlag::ReleaseScreen(FullScreenFlag::TakeScreen()); }, false},
      {"an older take released after a newer one",
       [] {
         const FullScreenFlag::Take first = FullScreenFlag::TakeScreen();
         FullScreenFlag::TakeScreen();
         FullScreenFlag::ReleaseScreen(first);
       },
       true},
      {"both released, older last",
       [] {
         const FullScreenFlag::Take first = FullScreenFlag::TakeScreen();
         FullScreenFlag::ReleaseScreen(FullScreenFlag::TakeScreen());
         FullScreenFlag::ReleaseScreen(first);
       },
       false},
      {"the same take released twice, a newer one in between",
       [] {
         const FullScreenFlag::Take first = FullScreenFlag::TakeScreen();
         FullScreenFlag::ReleaseScreen(first);
         FullScreenFlag::TakeScreen();
         FullScreenFlag::ReleaseScreen(first);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullScreenFlag::ClearFlags();
    c.steps();
    EXPECT_EQ(AdsManager::IsAdShowing, c.showing);
  }
  FullScreenFlag::ClearFlags();
}

// ---------------------------------------------------------------- one advert after another

// A rewarded format and the network that fills it here.
struct Rewarded {
  const char* name;
  AdNetworks networks;
  const char* network;
  const char* format;
  void (AdsManager::*request)(const std::string&, engine::OwnedCallback);
  RewardEvent AdsManager::*callbacks;
};

const Rewarded kRewarded[] = {
    {"rewarded video", AdNetworks::Max, "max", "rewarded", &AdsManager::ShowRewardedVideo,
     &AdsManager::RewardedVideoCallBack},
    {"rewarded interstitial", AdNetworks::AdMob, "admob", "rewarded_interstitial",
     &AdsManager::ShowRewardedInterstitial, &AdsManager::RewardedIntersititialCallBack},
};

// Each viewer earns the reward a second in and closes the advert a second
// later; the network has the next advert 0.3 s after a close.
void Loaded(NetworkPhone& phone, const Rewarded& r) {
  phone.Start(r.networks);
  if (r.networks == AdNetworks::Max)
    phone.LoadMax();
  else
    phone.LoadAdMob();
  phone.platform.AdUser().SetBehaviour(sim::AdUserBehaviour::RewardThenClose(1, 2));
}

TEST(FullScreenHandover, AnAdvertShownWithinASecondOfTheLastOnesCloseKeepsTheScreenAndItsReward) {
  for (const Rewarded& r : kRewarded) {
    SCOPED_TRACE(r.name);
    NetworkPhone phone;
    Loaded(phone, r);
    Counter a, b, c;
    (phone.ads->*r.request)("A", a.Callback());
    phone.Seconds(2 + 0.6);  // A rewarded at 1 s, closed at 2 s; the next advert is in
    (phone.ads->*r.request)("B", b.Callback());
    phone.Seconds(0.6);  // a second after A's close: A's release is due and past
    EXPECT_TRUE(AdsManager::IsAdShowing) << "A's release took B's screen";
    (phone.ads->*r.request)("C", c.Callback());
    const std::string shown = std::string(": shown / ") + r.network;
    EXPECT_THAT(phone.Requests(),
                ElementsAre(std::string(r.format) + " A" + shown, std::string(r.format) + " B" + shown,
                            std::string(r.format) + " C: busy"));
    EXPECT_EQ((phone.ads->*r.callbacks).Count(), 1u) << "C's refusal leaves B's callback";
    phone.Seconds(3);  // B rewarded at 1 s (granted half a second later), closed at 2 s
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1) << "B's reward went elsewhere";
    EXPECT_EQ(c.calls, 0);
    EXPECT_FALSE(AdsManager::IsAdShowing) << "B's own release still clears the screen";
    EXPECT_EQ(phone.trace.OfType("ad_show").size(), 2u);
  }
}

TEST(FullScreenHandover, ARequestFindingNothingLoadedLeavesTheLastAdvertsCallback) {
  for (const Rewarded& r : kRewarded) {
    SCOPED_TRACE(r.name);
    NetworkPhone phone;
    Loaded(phone, r);
    // A is closed unearned at 1 s, and the load its close asks for fails,
    // so there is nothing to show until the retry two seconds later.
    phone.platform.AdUser().SetBehaviour(sim::AdUserBehaviour::CloseBeforeReward(1));
    sim::SimAdNetwork& network = r.networks == AdNetworks::Max
                                     ? static_cast<sim::SimAdNetwork&>(phone.platform.Max())
                                     : static_cast<sim::SimAdNetwork&>(phone.platform.AdMob());
    network.QueueLoad(r.format, sim::AdLoadOutcome::NoFill(0.1));
    Counter a, b;
    (phone.ads->*r.request)("A", a.Callback());
    phone.Seconds(2.3);
    ASSERT_FALSE(AdsManager::IsAdShowing);
    (phone.ads->*r.request)("B", b.Callback());
    EXPECT_EQ(phone.LastOutcome(), "nothing loaded");
    EXPECT_EQ((phone.ads->*r.callbacks).Count(), 1u) << "B emptied A's callback with nothing shown";
    phone.Seconds(3);
    EXPECT_EQ(a.calls + b.calls, 0);
  }
}

}  // namespace
