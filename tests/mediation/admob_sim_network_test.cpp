/*
 * Runs the AdMob manager and its adapters end to end against the simulated network, where answers
 * take game time instead of being sent by hand. Each test initialises, advances far enough for the
 * start-up adverts to settle, and then checks what the manager reports as loaded, shown or
 * rewarded.
 */
#include <gtest/gtest.h>

#include "admob_phone.h"
#include "mediation/services/plugins_initializer_script.h"

// The adapters against the simulated phone's AdMob, which answers on its
// own worker thread unless asked for the main one, as a real SDK may.
namespace admob_test {
namespace {

std::string_view kRewardedFormat = device::AdMobFormatName(AdMobFormat::Rewarded);

TEST(AdMobOnTheSimulatedNetwork, StartUpBringsTheSplashInterstitialAndTheAppOpenAdvert) {
  AdMobPhone phone(true, /*fake_sdk=*/false);
  phone.admob->InitializeAdmob();
  EXPECT_TRUE(phone.platform.AdMob().EventsOnMainThread());
  // 24 frames, too early for initialisation to have finished; the next 90 bring the total to 1.9
  // s, by which time both start-up adverts must be in.
  phone.Advance(0.4);
  EXPECT_FALSE(PluginsInitializerScript::AdmobIsInitialized);
  phone.Advance(1.5);
  EXPECT_TRUE(PluginsInitializerScript::AdmobIsInitialized);
  EXPECT_TRUE(phone.admob->IsSplashInterstitialLoaded());
  EXPECT_TRUE(phone.admob->IsAppOpenLoaded());
}

TEST(AdMobOnTheSimulatedNetwork, ARewardedVideoWatchedToItsRewardGivesOneRewardEvenWhenTheNetworkSendsItTwice) {
  struct Case {
    const char* name;
    sim::AdFault fault;
  };
  for (const Case& c : std::vector<Case>{{"duplicate reward", sim::AdFault::kDuplicateReward},
                                         {"answers on the worker thread", sim::AdFault::kWorkerThread}}) {
    SCOPED_TRACE(c.name);
    AdMobPhone phone(true, /*fake_sdk=*/false);
    // Set before initialisation so that the start-up and load answers come under the fault too,
    // not just the reward.
    phone.platform.AdMob().SetFault(c.fault, true);
    phone.admob->InitializeAdmob();
    phone.Advance(2);
    phone.admob->RequestRewardBasedVideo();
    phone.Advance(1);
    // Stops the whole test, later cases included, since without a loaded advert the show below
    // would prove nothing.
    ASSERT_TRUE(phone.admob->IsVideoLoaded());
    int rewards = 0;
    phone.ads->RewardedVideoCallBack.AddListener(std::function<void()>([&] { ++rewards; }));
    phone.platform.AdUser().SetBehaviour(sim::AdUserBehaviour::RewardThenClose(1, 3), {}, kRewardedFormat);
    phone.admob->ShowRewardBasedVideo();
    EXPECT_TRUE(AdsManager::IsAdShowing);
    // Has to cover the reward, its delayed callback, the close, the clearing of the flag and the
    // load of the next advert, all checked below.
    phone.Advance(6);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(AdsManager::IsAdShowing);
    // The next advert was asked for at the close and has come.
    EXPECT_TRUE(phone.admob->IsVideoLoaded());
  }
}

TEST(AdMobOnTheSimulatedNetwork, AnAnswerWithNeitherAdvertNorErrorIsRetriedAndTheRetryFills) {
  AdMobPhone phone(true, /*fake_sdk=*/false);
  phone.admob->InitializeAdmob();
  phone.Advance(2);
  // Queued only after start-up has settled, because the splash advert is an interstitial as well
  // and its request could use up this answer.
  phone.platform.AdMob().QueueLoad(device::AdMobFormatName(AdMobFormat::Interstitial), sim::AdLoadOutcome::Neither());
  phone.admob->RequestInterstitial();
  phone.Advance(1);
  EXPECT_FALSE(phone.admob->IsInterstitialLoaded());
  // The fields after the colons are empty because the answer carried no error to fill them.
  EXPECT_TRUE(phone.Logged("Ads Server CallBack : Admob Interstitial Low Failed To Load :  : Response :  : Code : "));
  phone.Advance(2);
  EXPECT_TRUE(phone.admob->IsInterstitialLoaded());
  EXPECT_EQ(phone.interstitial->interstitialRetryAttempt, 1);
}

}  // namespace
}  // namespace admob_test
