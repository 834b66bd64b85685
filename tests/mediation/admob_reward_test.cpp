/*
 * Puts both rewarded adverts, video and interstitial, through the same scenarios, so that their
 * two adapters are held to one behaviour. A table of lambdas hides which adapter is in use, and
 * OnScreen takes an advert from request to showing with a callback registered. The tests then fire
 * events on the fake advert, let Drain deliver them, and move game time on with Advance to see
 * when the delayed effects land. Each round of a loop builds a new phone, but the started and
 * showing flags are static members, not part of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "admob_phone.h"
#include "mediation/services/plugins_initializer_script.h"

namespace admob_test {
namespace {

// A screen that hands over a reward callback and may be gone by the reward.
class Screen : public engine::Component {};

// One of the two rewarded adapters as the tests drive it.
struct Rewarded {
  const char* name;
  AdMobFormat format;
  std::function<void(AdMobPhone&)> load;
  std::function<void(AdMobPhone&)> show;
  std::function<RewardEvent&(AdMobPhone&)> callbacks;
  std::function<engine::Component&(AdMobPhone&)> adapter;
  // Spells out a reward of 2.5 gems, so it matches only when the test fires exactly that reward.
  const char* reward_line;
  const char* error_prefix;
};

// Built once, on the first call. The lambdas capture nothing and take the phone as an argument, so
// one table serves a new phone in each round. A lambda returns by value unless told otherwise,
// hence the written-out reference types: callers must get the phone's own event and component.
const std::vector<Rewarded>& Both() {
  static const std::vector<Rewarded> both = {
      {"rewarded video", AdMobFormat::Rewarded, [](AdMobPhone& p) { p.admob->RequestRewardBasedVideo(); },
       [](AdMobPhone& p) { p.admob->ShowRewardBasedVideo(); },
       [](AdMobPhone& p) -> RewardEvent& { return p.ads->RewardedVideoCallBack; },
       [](AdMobPhone& p) -> engine::Component& { return *p.rewarded; },
       "Ads Server CallBack : Admob Rewarded Video Rewarded event received for  : 2.5 : gems", "GiveReward_Admob : "},
      {"rewarded interstitial", AdMobFormat::RewardedInterstitial,
       [](AdMobPhone& p) { p.admob->LoadRewardedInterstitial(); },
       [](AdMobPhone& p) { p.admob->ShowRewardedInterstitial(); },
       [](AdMobPhone& p) -> RewardEvent& { return p.ads->RewardedIntersititialCallBack; },
       [](AdMobPhone& p) -> engine::Component& { return *p.rewardedInter; },
       "Ads Server CallBack : Admob Rewarded Interstitial Rewarded event received for  : 2.5 : gems",
       "GiveRewardInterstitial_Admob : "},
  };
  return both;
}

// A rewarded advert on screen with the game's callback registered, as the
// ads manager leaves it.
std::shared_ptr<support::FakeAdMobSdk::Ad> OnScreen(AdMobPhone& phone, const Rewarded& r,
                                                     engine::OwnedCallback callback) {
  // Set by hand in place of a real start, because the rewarded video request is not sent while
  // this is false.
  PluginsInitializerScript::AdmobIsInitialized = true;
  r.load(phone);
  auto ad = phone.sdk.Fill(r.format);
  phone.Drain();
  // Makes the new callback the sole listener, so a count of 1 means that this one ran once.
  r.callbacks(phone).RemoveAllListeners();
  r.callbacks(phone).AddListener(std::move(callback));
  r.show(phone);
  EXPECT_EQ(ad->Shows(), 1);
  return ad;
}

// Counting from the reward, the checks fall at about 0.4, 0.6 and 1.1 s: the callback has not run
// at the first, has run at the second, and the flag is down by the third.
TEST(AdMobReward, TheCallbackRunsHalfASecondAfterTheRewardTheFlagClearsASecondAfterItAndAgainAfterTheClose) {
  for (const Rewarded& r : Both()) {
    SCOPED_TRACE(r.name);
    AdMobPhone phone;
    int rewards = 0;
    auto ad = OnScreen(phone, r, std::function<void()>([&] { ++rewards; }));
    ad->Reward({"gems", 2.5});
    phone.Drain();
    EXPECT_TRUE(phone.Logged(r.reward_line));
    phone.Advance(0.4);
    EXPECT_EQ(rewards, 0);
    EXPECT_LE(phone.ads->AdTimeExtraForDebug(), 0) << "the countdown is reset with the reward, not before";
    phone.Advance(0.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_GT(phone.ads->AdTimeExtraForDebug(), 19.0);
    EXPECT_TRUE(r.callbacks(phone).Empty());
    EXPECT_TRUE(AdsManager::IsAdShowing);
    phone.Advance(0.5);
    // Cleared though the advert is still on screen: its close may never come.
    EXPECT_FALSE(AdsManager::IsAdShowing);

    phone.Advance(2.0);
    ad->Close();
    phone.Drain();
    EXPECT_EQ(phone.sdk.PendingOf(r.format), 1) << "the next advert is asked for at the close";
    // The flag is already false from the reward, so reading it after the wait cannot show that the
    // close scheduled a clearing of its own. The pending call can.
    EXPECT_TRUE(r.adapter(phone).IsInvoking("DisableAdsShowingBool"));
    phone.Advance(1.1);
    EXPECT_FALSE(AdsManager::IsAdShowing);
    EXPECT_EQ(rewards, 1);

    // The same again with the next advert taking the screen within that
    // second: the close's clearing is not for it.
    ad = OnScreen(phone, r, std::function<void()>([] {}));
    ad->Close();
    phone.Drain();
    FullScreenFlag::TakeScreen();  // the next advert, from another adapter
    // Runs past the close's one-second delay, so a clearing that ignored who holds the screen now
    // would be seen.
    phone.Advance(1.1);
    EXPECT_TRUE(AdsManager::IsAdShowing);
  }
}

TEST(AdMobReward, AnAdvertClosedWithoutARewardCallsNothingAndLeavesTheCountdownAndTheCallback) {
  for (const Rewarded& r : Both()) {
    SCOPED_TRACE(r.name);
    AdMobPhone phone;
    int rewards = 0;
    auto ad = OnScreen(phone, r, std::function<void()>([&] { ++rewards; }));
    ad->Close();
    phone.Drain();
    EXPECT_EQ(phone.sdk.PendingOf(r.format), 1);
    // Longer than the half-second reward delay and the one-second clearing, so a late effect of
    // either would show.
    phone.Advance(2);
    EXPECT_EQ(rewards, 0);
    EXPECT_LE(phone.ads->AdTimeExtraForDebug(), 0);
    EXPECT_EQ(r.callbacks(phone).Count(), 1u) << "kept until the next request replaces it";
    EXPECT_FALSE(AdsManager::IsAdShowing);
  }
}

TEST(AdMobReward, ADuplicateRewardEventGivesOneReward) {
  for (const Rewarded& r : Both()) {
    SCOPED_TRACE(r.name);
    AdMobPhone phone;
    int rewards = 0;
    auto ad = OnScreen(phone, r, std::function<void()>([&] { ++rewards; }));
    ad->Reward();
    // The second event arrives inside the first one's half-second delay, while the callback is
    // still registered and has not run.
    phone.Advance(0.2);
    ad->Reward();
    phone.Advance(2);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(r.callbacks(phone).Empty());
  }
}

TEST(AdMobReward, AThrowingCallbackIsReportedWithItsMessageAndTheCallbacksAreCleared) {
  for (const Rewarded& r : Both()) {
    SCOPED_TRACE(r.name);
    AdMobPhone phone;
    auto ad = OnScreen(phone, r, std::function<void()>([] { throw std::runtime_error("unlock failed"); }));
    ad->Reward();
    phone.Advance(0.6);
    // Comparing the whole list also proves there is one report. For the video it reads
    // "GiveReward_Admob : unlock failed".
    EXPECT_EQ(phone.analytics->Errors(), std::vector<std::string>{std::string(r.error_prefix) + "unlock failed"});
    EXPECT_TRUE(r.callbacks(phone).Empty());
    EXPECT_GT(phone.ads->AdTimeExtraForDebug(), 19.0) << "the countdown was reset before the callback ran";
  }
}

TEST(AdMobReward, ACallbackWhoseOwnerIsGoneByTheRewardIsDroppedNotCalled) {
  struct Case {
    const char* name;
    bool destroy_owner;
    int rewards;
  };
  const std::vector<Case> cases = {{"owner still there", false, 1}, {"owner destroyed", true, 0}};
  for (const Rewarded& r : Both()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ", " + c.name);
      AdMobPhone phone;
      engine::GameObject& screen_object = phone.world.CreateObject("Selection");
      Screen& screen = screen_object.AddComponent<Screen>();
      int rewards = 0;
      auto ad = OnScreen(phone, r, engine::OwnedCallback(screen, [&] { ++rewards; }));
      ad->Reward();
      phone.Drain();
      // The reward has been delivered but its callback is still waiting out the delay, so the
      // owner disappears between the two.
      if (c.destroy_owner) phone.world.Destroy(screen_object);
      phone.Advance(1);
      EXPECT_EQ(rewards, c.rewards);
      EXPECT_TRUE(r.callbacks(phone).Empty());
      EXPECT_TRUE(phone.analytics->Errors().empty());
    }
  }
}

}  // namespace
}  // namespace admob_test
