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

// Keeps the log lines that begin with "Ads Status", in log order; rfind from position 0 is a
// prefix test. The network tests further down pass their NetworkPhone here as well.
std::vector<std::string> StatusLines(const AdsPhone& phone) {
  std::vector<std::string> out;
  for (const std::string& line : phone.Logs())
    if (line.rfind("Ads Status", 0) == 0) out.push_back(line);
  return out;
}

// Sets the two flags StartLoadingAds waits for, so the pass can begin without a network having
// started.
void NetworksStarted() {
  PluginsInitializerScript::AdmobIsInitialized = true;
  PluginsInitializerScript::MaxMediationIsInitialized = true;
}

// The waiting runs as a sequence on phone.manager and the pass itself as one on phone.ads, so the
// two counts show which stage is reached. With only AdMob up, 600 seconds bring no status line and
// the wait still stands; one frame after MAX's flag is set, the pass has begun.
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
  // Not only 1 but also -1 and 2^40 choose the seconds delay. The low 32 bits of 2^40 are all
  // zero, so cutting the value down to 32 bits would turn it into 0 and pick the other strategy.
  // Without Firebase the value 1 is ignored.
  const Case cases[] = {{true, 1, kSeconds}, {true, -1, kSeconds}, {true, int64_t{1} << 40, kSeconds},
                        {true, 0, kWait},    {false, 1, kWait},    {false, 0, kWait}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.firebase) + " " + std::to_string(c.strategy));
    AdsPhone phone;
    phone.facade->SHOW_VERBOSE = true;  // the log's switch once Firebase is in
    phone.facade->ADS_LOADING_STRATEGY = c.strategy;
    PluginsInitializerScript::FirebaseInitialized = c.firebase;
    NetworksStarted();
    // No frame runs before the check: with both flags already set, the sequence gets as far as the
    // start line inside StartSequence.
    phone.manager->StartSequence(phone.ads->StartLoadingAds());
    EXPECT_THAT(StatusLines(phone), ElementsAre(c.line));
  }
}

// The pass takes half a second for each of nine formats, 9 x 0.5 = 4.5 seconds. It is still
// running at 4.45 and has ended at 4.45 + 0.1 = 4.55.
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
  // Timers are short-lived root objects, so their names are gathered at the start of each frame. A
  // name is added only when it differs from the last one, so a timer seen in several frames in a
  // row is noted once.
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
  // The names do not simply follow the log labels: AdMob's banner has "CallBack" in its label
  // alone, and MAX's square banner is spelt "Sqaure" in the log but "Square" in its timer. Looking
  // a timer up needs the exact spelling.
  EXPECT_THAT(timers, ElementsAre("AdmobBannerTimeOut", "AdmobSqaureBannerTimeOut", "AdmobIntersitialTimeOut",
                                  "AdmobRewardedVideoTimeOut", "AdmobRewardedInterstitialTimeOut", "MaxBannerTimeOut",
                                  "MaxSquareBannerTimeOut", "MaxIntersitialTimeOut", "MaxRewardedVideoTimeOut"));
  EXPECT_EQ(phone.ads->RunningSequences(), 0);
}

TEST(AdsLoading, WaitUntilSkipsValuesOutsideTheFormatsAndWaitsTheTimeOutForEachRequest) {
  AdsPhone phone;
  // Formats run from 0 to 8, so only 7 is asked for. If -1 and 9 each took up a wait, its line
  // would come after 9 seconds; instead it is missing at 2.9 and there at 2.9 + 0.2 = 3.1, just
  // past the time-out of 3.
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

// The order is left as AdsPhone sets it up, which is empty. The pass still starts, logs its
// strategy and ends within two frames.
TEST(AdsLoading, AnEmptyOrderLogsOnlyItsStart) {
  AdsPhone phone;
  NetworksStarted();
  phone.manager->StartSequence(phone.ads->StartLoadingAds());
  phone.Frames(2);
  EXPECT_THAT(StatusLines(phone), ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay"));
  EXPECT_EQ(phone.ads->RunningSequences(), 0);
}

}  // namespace

namespace {

using mediation_test::NetworkPhone;

// The game time of the first log line that starts with `start`.
double TimeOfLine(const NetworkPhone& phone, const std::string& start) {
  // Gives -1 when no line matches, which a caller can tell from a real time by checking for a
  // value above 0.
  for (const auto& e : phone.trace.OfType("log"))
    if (e.value("text", "").rfind(start, 0) == 0) return e.value("game_t", -1.0);
  return -1;
}

// "network format" of each load the pass made (app-open adverts and the
// splash interstitial are AdMob's own), with its game time.
std::vector<std::pair<std::string, double>> PassLoads(const NetworkPhone& phone, double from) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& e : phone.trace.OfType("ad_load")) {
    const double at = e.value("game_t", 0.0);
    // Loads at `from` itself are left out. This limit is what drops the splash interstitial, whose
    // format alone would not tell it from the pass's own; app-open adverts are dropped by format,
    // whenever they come.
    if (at <= from || e.value("format", "") == "app_open") continue;
    out.emplace_back(e.value("network", "") + " " + e.value("format", ""), at);
  }
  return out;
}

TEST(AdsLoadingOnNetworks, TheSecondsDelayPassAsksForEveryFormatInItsOrderHalfASecondApart) {
  NetworkPhone phone;
  phone.facade->SHOW_VERBOSE = true;
  phone.facade->ADS_LOADING_STRATEGY = 1;
  PluginsInitializerScript::FirebaseInitialized = true;
  StartAdNetworks(*phone.manager);
  phone.Seconds(7);
  const double t0 = TimeOfLine(phone, "Ads Status : Ads Loading Started With Strategy Seconds Delay");
  ASSERT_GT(t0, 0);
  const auto loads = PassLoads(phone, t0);
  const char* order[] = {"admob banner",       "admob square_banner", "admob interstitial",
                         "admob rewarded",     "admob rewarded_interstitial", "max banner",
                         "max square_banner",  "max interstitial",    "max rewarded"};
  ASSERT_EQ(loads.size(), std::size(order));
  // The first request comes after one full step, not at once: i = 0 gives 0.5 seconds and i = 8
  // gives 4.5.
  for (size_t i = 0; i < loads.size(); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(loads[i].first, order[i]);
    EXPECT_NEAR(loads[i].second - t0, 0.5 * static_cast<double>(i + 1), 1e-4);
  }
}

TEST(AdsLoadingOnNetworks, AFormatListedTwiceIsAskedForTwiceAndItsSecondWaitEndsAtOnce) {
  NetworkPhone phone;
  phone.ads->AdsLoadingOrder = {0, 9, 0};
  phone.ads->AdRequestTimeOutValue = 5;
  StartAdNetworks(*phone.manager);
  phone.Seconds(3);
  EXPECT_THAT(StatusLines(phone), ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay",
                                              "Ads Status : AdmobBanner CallBack : True : TimedOut : False",
                                              "Ads Status : AdmobBanner CallBack : True : TimedOut : False"));
  const double t0 = TimeOfLine(phone, "Ads Status : Ads Loading Started");
  // The first request goes out in the same frame as the start line, and PassLoads drops loads at
  // its limit, so the limit is set a hair before t0 to keep it.
  const auto loads = PassLoads(phone, t0 - 1e-9);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].first, "admob banner");
  EXPECT_EQ(loads[1].first, "admob banner");
  // The first waits for the network's answer; the second is logged in the
  // frame it is asked in.
  EXPECT_NEAR(loads[1].second - loads[0].second, sim::kDefaultLoadLatency, 2.0 / 60);
  std::vector<double> lines;
  for (const auto& e : phone.trace.OfType("log"))
    if (e.value("text", "").rfind("Ads Status : AdmobBanner", 0) == 0) lines.push_back(e.value("game_t", 0.0));
  ASSERT_EQ(lines.size(), 2u);
  // Equal times mean the same frame: the banner's earlier answer still counts, so the second wait
  // ends without a frame passing.
  EXPECT_DOUBLE_EQ(lines[1], loads[1].second);
}

TEST(AdsLoadingOnNetworks, WithNoTimeToWaitEachRequestIsAbandonedAtItsTimersFirstUpdate) {
  NetworkPhone phone;
  phone.ads->AdsLoadingOrder = {2, 7};
  // At zero each timer runs out before the network's answer can come. Giving up on a request does
  // not cancel it, so both adverts are loaded by the end.
  phone.ads->AdRequestTimeOutValue = 0;
  StartAdNetworks(*phone.manager);
  phone.Seconds(3);
  EXPECT_THAT(StatusLines(phone), ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay",
                                              "Ads Status : AdmobIntersitial : False : TimedOut : True",
                                              "Ads Status : MaxIntersitial : False : TimedOut : True"));
  // The abandoned request still gets its answer, which changes nothing here.
  EXPECT_TRUE(phone.admob->IsInterstitialLoaded());
  EXPECT_TRUE(phone.max->IsInterstitialLoaded());
}

TEST(AdsLoadingOnNetworks, AnAdMobBannerThatFailedToLoadCountsAsLoadedForItHasAView) {
  NetworkPhone phone;
  phone.platform.AdMob().QueueLoad("banner", sim::AdLoadOutcome::NoFill());
  phone.ads->AdsLoadingOrder = {0};
  phone.ads->AdRequestTimeOutValue = 5;
  StartAdNetworks(*phone.manager);
  // Two seconds are less than the time-out of 5, so the line can only come from the wait ending on
  // the banner's view, not from its timer.
  phone.Seconds(2);
  EXPECT_THAT(StatusLines(phone), ElementsAre("Ads Status : Ads Loading Started With Strategy waituntill Delay",
                                              "Ads Status : AdmobBanner CallBack : True : TimedOut : False"));
}

}  // namespace
