// The loading pass: which strategy runs, and what the wait-until strategy
// logs and times per format. Here the ads manager has no networks, so no
// request is ever answered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads_phone.h"
#include "mediation/services/plugins_initializer_script.h"

namespace {

using mediation_test::AdsPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> StatusLines(const AdsPhone& phone) {
  std::vector<std::string> out;
  for (const std::string& line : phone.Logs())
    if (line.rfind("Ads Status", 0) == 0) out.push_back(line);
  return out;
}

void NetworksStarted() {
  PluginsInitializerScript::AdmobIsInitialized = true;
  PluginsInitializerScript::MaxMediationIsInitialized = true;
}

TEST(AdsLoading, WaitsForBothNetworksForAsLongAsItTakes) {
  AdsPhone phone;
  phone.ads->AdsLoadingOrder = {0};
  phone.ads->AdRequestTimeOutValue = 5;
  phone.manager->StartSequence(phone.ads->StartLoadingAds());
  PluginsInitializerScript::AdmobIsInitialized = true;
  phone.Seconds(600);
  EXPECT_THAT(StatusLines(phone), IsEmpty()) << "MAX never started";
  EXPECT_EQ(phone.manager->RunningSequences(), 1);
  PluginsInitializerScript::MaxMediationIsInitialized = true;
  phone.Frames(1);
  EXPECT_THAT(StatusLines(phone), ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay"));
  EXPECT_EQ(phone.manager->RunningSequences(), 0) << "handed over to the ads manager";
  EXPECT_EQ(phone.ads->RunningSequences(), 1);
}

TEST(AdsLoading, TheRemoteStrategyCountsOnlyOnceFirebaseHasStarted) {
  struct Case {
    bool firebase;
    int64_t strategy;
    const char* line;
  };
  const char* kSeconds = "Ads Status : Ads Loading Started With Strategy Seconds Delay";
  const char* kWait = "Ads Status : Ads Loading Started With Strategy waituntill Delay";
  const Case cases[] = {{true, 1, kSeconds}, {true, -1, kSeconds}, {true, int64_t{1} << 40, kSeconds},
                        {true, 0, kWait},    {false, 1, kWait},    {false, 0, kWait}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.firebase) + " " + std::to_string(c.strategy));
    AdsPhone phone;
    phone.facade->SHOW_VERBOSE = true;  // the log's switch once Firebase is in
    phone.facade->ADS_LOADING_STRATEGY = c.strategy;
    PluginsInitializerScript::FirebaseInitialized = c.firebase;
    NetworksStarted();
    phone.manager->StartSequence(phone.ads->StartLoadingAds());
    EXPECT_THAT(StatusLines(phone), ElementsAre(c.line));
  }
}

TEST(AdsLoading, TheSecondsDelayPassEndsFourAndAHalfSecondsOn) {
  AdsPhone phone;
  phone.facade->SHOW_VERBOSE = true;
  phone.facade->ADS_LOADING_STRATEGY = 1;
  PluginsInitializerScript::FirebaseInitialized = true;
  NetworksStarted();
  phone.manager->StartSequence(phone.ads->StartLoadingAds());
  phone.Seconds(4.45);
  EXPECT_EQ(phone.ads->RunningSequences(), 1);
  phone.Seconds(0.1);
  EXPECT_EQ(phone.ads->RunningSequences(), 0);
  EXPECT_EQ(phone.world.Find("AdmobBannerTimeOut"), nullptr) << "no timers: no answer is awaited";
}

// Every format once, nothing answering, no time to wait: each line says
// "not loaded, timed out", and each timer bears its format's name.
TEST(AdsLoading, WaitUntilLogsEachFormatsLabelAndTimesItUnderItsOwnName) {
  AdsPhone phone;
  phone.ads->AdsLoadingOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  phone.ads->AdRequestTimeOutValue = 0;
  NetworksStarted();
  std::vector<std::string> timers;
  phone.world.AddFrameStartListener([&] {
    for (const auto& root : phone.world.Roots())
      if (root->Name().ends_with("TimeOut") && !root->Destroyed() &&
          (timers.empty() || timers.back() != root->Name()))
        timers.push_back(root->Name());
  });
  phone.manager->StartSequence(phone.ads->StartLoadingAds());
  phone.Seconds(1);
  EXPECT_THAT(StatusLines(phone),
              ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay",
                          "Ads Status : AdmobBanner CallBack : False : TimedOut : True",
                          "Ads Status : AdmobSqaureBanner : False : TimedOut : True",
                          "Ads Status : AdmobIntersitial : False : TimedOut : True",
                          "Ads Status : AdmobRewardedVideo : False : TimedOut : True",
                          "Ads Status : AdmobRewardedInterstitial : False : TimedOut : True",
                          "Ads Status : MaxBanner : False : TimedOut : True",
                          "Ads Status : MaxSqaureBanner : False : TimedOut : True",
                          "Ads Status : MaxIntersitial : False : TimedOut : True",
                          "Ads Status : MaxRewardedVideo : False : TimedOut : True"));
  EXPECT_THAT(timers, ElementsAre("AdmobBannerTimeOut", "AdmobSqaureBannerTimeOut", "AdmobIntersitialTimeOut",
                                  "AdmobRewardedVideoTimeOut", "AdmobRewardedInterstitialTimeOut", "MaxBannerTimeOut",
                                  "MaxSquareBannerTimeOut", "MaxIntersitialTimeOut", "MaxRewardedVideoTimeOut"));
  EXPECT_EQ(phone.ads->RunningSequences(), 0);
}

TEST(AdsLoading, WaitUntilSkipsValuesOutsideTheFormatsAndWaitsTheTimeOutForEachRequest) {
  AdsPhone phone;
  phone.ads->AdsLoadingOrder = {-1, 9, 7, 100};
  phone.ads->AdRequestTimeOutValue = 3;
  NetworksStarted();
  phone.manager->StartSequence(phone.ads->StartLoadingAds());
  phone.Seconds(2.9);
  EXPECT_EQ(StatusLines(phone).size(), 1u);
  ASSERT_NE(phone.world.Find("MaxIntersitialTimeOut"), nullptr);
  phone.Seconds(0.2);
  EXPECT_THAT(StatusLines(phone), ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay",
                                              "Ads Status : MaxIntersitial : False : TimedOut : True"));
  EXPECT_EQ(phone.world.Find("MaxIntersitialTimeOut"), nullptr) << "the timer removes itself";
  EXPECT_EQ(phone.ads->RunningSequences(), 0);
}

TEST(AdsLoading, AnEmptyOrderLogsOnlyItsStart) {
  AdsPhone phone;
  NetworksStarted();
  phone.manager->StartSequence(phone.ads->StartLoadingAds());
  phone.Frames(2);
  EXPECT_THAT(StatusLines(phone), ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay"));
  EXPECT_EQ(phone.ads->RunningSequences(), 0);
}

}  // namespace
