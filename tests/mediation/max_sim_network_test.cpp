/*
 * Takes the manager and its adapters through start, load, retry, show and reward without firing a
 * single event by hand. Tests script the network or the user beforehand, make a request and run
 * game time until the answers have arrived. Results are read from the manager, the simulated
 * network, the analytics journal and the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "max_rig.h"
#include "mediation/services/plugins_initializer_script.h"
#include "platform/device/ad_trace.h"

// The MAX adapters against the phone's simulated network, which answers on
// its own worker thread after its own delays: the whole way from a request
// to the reward, as the app runs it.
namespace {

using mediation_test::kBannerUnit;
using mediation_test::kInterstitialUnit;
using mediation_test::kRewardedUnit;
using mediation_test::kSquareUnit;
using mediation_test::MaxRig;
using sim::AdLoadOutcome;
using sim::AdUserBehaviour;
using ::testing::Contains;
using ::testing::ElementsAre;

const std::string kDeviceId = "38400000-8cf0-11bd-b23e-10b96e40000d";

// A rig whose MAX is already started when the test body begins. The inherited fake SDK is not
// registered with the world here, so network state has to be read through Network() instead.
struct SimulatedMax : MaxRig {
  SimulatedMax() : MaxRig(true, Network::kSimulated) {
    // Set before the start, because start-up reads the identifier to register the test device.
    phone.platform.Java().SetAdvertisingId(kDeviceId);
    max->InitializeMaxMediation();
    Seconds(3);
  }
  sim::SimMax& Network() { return phone.platform.Max(); }
};

TEST(MaxOnTheSimulatedNetwork, StartsWithTheKeyAndTheTestDeviceAndThenEveryFormatLoads) {
  SimulatedMax rig;
  // Stops the test early if the start failed, since the loads below would then do nothing.
  ASSERT_TRUE(PluginsInitializerScript::MaxMediationIsInitialized);
  EXPECT_TRUE(rig.Network().HasSdkKey());
  EXPECT_THAT(rig.Network().TestDevices(), ElementsAre(kDeviceId));
  rig.max->LoadBanner();
  rig.max->LoadMRecAds();
  rig.max->LoadInterstitial();
  rig.max->LoadRewardedAd();
  rig.Seconds(1);
  EXPECT_TRUE(rig.max->IsBannerLoaded());
  EXPECT_TRUE(rig.max->IsSqaureBannerLoaded());
  EXPECT_TRUE(rig.max->IsInterstitialLoaded());
  EXPECT_TRUE(rig.max->IsVideoLoaded());

  rig.max->ShowBanner(7);
  EXPECT_TRUE(rig.Network().ViewShown(device::MaxAdFormat::Banner, kBannerUnit));
  rig.max->HideBanner();
  EXPECT_FALSE(rig.Network().ViewShown(device::MaxAdFormat::Banner, kBannerUnit));
  rig.max->ShowSquareBanner(1);
  EXPECT_TRUE(rig.Network().ViewShown(device::MaxAdFormat::MRec, kSquareUnit));
}

TEST(MaxOnTheSimulatedNetwork, ANoFillIsAskedAgainTwoSecondsLaterAndThenLoads) {
  SimulatedMax rig;
  // Queued before the request so that the first load meets it; the retry then gets the network's
  // ordinary answer.
  rig.Network().QueueLoad(device::trace::ad::kInterstitial, AdLoadOutcome::NoFill());
  rig.max->LoadInterstitial();
  rig.Seconds(1);
  EXPECT_FALSE(rig.max->IsInterstitialLoaded());
  EXPECT_EQ(rig.interstitial->interstitialRetryAttempt, 1);
  // The retry comes two seconds after the failure, and its own answer must also arrive within this
  // three-second total. The success then resets the counter from 1 to 0.
  rig.Seconds(2);
  EXPECT_TRUE(rig.max->IsInterstitialLoaded());
  EXPECT_EQ(rig.interstitial->interstitialRetryAttempt, 0);
}

TEST(MaxOnTheSimulatedNetwork, ARewardedVideoRewardsOnceClearsTheFlagAndLoadsTheNext) {
  SimulatedMax rig;
  rig.phone.platform.AdUser().SetBehaviour(AdUserBehaviour::RewardThenClose(1, 3), "max", "rewarded");
  int rewards = 0;
  // The listener holds a reference to the local counter, so no frames may run once that local is
  // gone.
  rig.ads->RewardedVideoCallBack.AddListener(engine::OwnedCallback(std::function<void()>([&] { ++rewards; })));
  rig.max->LoadRewardedAd();
  rig.Seconds(1);
  ASSERT_TRUE(rig.max->IsVideoLoaded());
  rig.max->ShowRewardedAd();
  // No frame runs in between: the flag is raised by the show call itself, not by a displayed
  // event.
  EXPECT_TRUE(AdsManager::IsAdShowing);
  // Has to span the reward, the closing and the load of the following advert, all of which are
  // checked below.
  rig.Seconds(6);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(AdsManager::IsAdShowing);
  EXPECT_TRUE(rig.max->IsVideoLoaded()) << "the next one was asked for when the advert closed";
  EXPECT_THAT(rig.phone.Logs(), Contains("Ads Server CallBack : MAX Rewarded Video received reward"));
  // Only the start is matched, as the rest of the line carries the format, revenue and placement.
  EXPECT_THAT(rig.analytics->lines, Contains(::testing::StartsWith("rewarded " + kRewardedUnit)));
}

}  // namespace
