// The first loading pass as the start-up sets it going: when it begins
// (once both networks have reported their start, on their worker threads),
// which strategy it takes, and when each format is asked for and logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "startup_phone.h"

namespace {

using mediation_test::StartupPhone;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr double kExact = 1e-6;
constexpr double kFrame = 1.0 / 60;
// MAX is started at 4 s and reports its start kDefaultStartDelay later; the
// pass sees both flags in the next frame.
constexpr double kPassBegins = 4 + sim::kDefaultStartDelay + kFrame;

struct Line {
  std::string text;
  double at;  // game seconds after the start
};

std::vector<Line> StatusLines(const StartupPhone& phone) {
  std::vector<Line> out;
  for (const auto& e : phone.trace.OfType("log")) {
    const std::string text = e.value("text", "");
    if (text.rfind("Ads Status", 0) == 0) out.push_back({text, e.value("game_t", 0.0) - phone.started_at});
  }
  return out;
}

std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const Line& l : lines) out.push_back(l.text);
  return out;
}

// "network format" of every load after the networks' own first loads (the
// AdMob splash interstitial and app-open advert), with its time.
std::vector<Line> PassLoads(const StartupPhone& phone) {
  std::vector<Line> out;
  bool splash_seen = false;
  for (const auto& e : phone.trace.OfType("ad_load")) {
    const std::string what = e.value("network", "") + " " + e.value("format", "");
    if (what == "admob app_open") continue;
    if (what == "admob interstitial" && !splash_seen) {
      splash_seen = true;  // AdMob's own, the moment it has started
      continue;
    }
    out.push_back({what, e.value("game_t", 0.0) - phone.started_at});
  }
  return out;
}

const char* const kWaitUntil = "Ads Status : Ads Loading Started With Strategy waituntill Delay";
const char* const kSecondsDelay = "Ads Status : Ads Loading Started With Strategy Seconds Delay";

// The server's ShowVerbose on keeps the tagged log open after the remote
// values are in.
StartupPhone& Verbose(StartupPhone& phone) {
  phone.platform.Firebase().SetServerValue("ShowVerbose", "true");
  return phone;
}

TEST(AdsLoadingStrategy, ByDefaultEachFormatWaitsForTheAnswerToTheOneBefore) {
  StartupPhone phone;
  Verbose(phone).Start();
  phone.Seconds(12);
  const std::vector<Line> lines = StatusLines(phone);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].text, kWaitUntil);
  EXPECT_NEAR(lines[0].at, kPassBegins, kExact);
  const std::vector<std::string> texts = Texts(lines);
  EXPECT_THAT(std::vector<std::string>(texts.begin() + 1, texts.end()),
              ElementsAre("Ads Status : AdmobBanner CallBack : True : TimedOut : False",
                          "Ads Status : AdmobSqaureBanner : True : TimedOut : False",
                          "Ads Status : AdmobIntersitial : True : TimedOut : False",
                          "Ads Status : AdmobRewardedVideo : True : TimedOut : False",
                          "Ads Status : AdmobRewardedInterstitial : True : TimedOut : False",
                          "Ads Status : MaxBanner : True : TimedOut : False",
                          "Ads Status : MaxSqaureBanner : True : TimedOut : False",
                          "Ads Status : MaxIntersitial : True : TimedOut : False",
                          "Ads Status : MaxRewardedVideo : True : TimedOut : False"));
  // Each format is asked for in the frame the one before was logged, and
  // logged once its answer has come: the network's latency, to a frame.
  const std::vector<Line> loads = PassLoads(phone);
  ASSERT_EQ(loads.size(), 9u);
  for (size_t i = 0; i < loads.size(); ++i) {
    SCOPED_TRACE(loads[i].text);
    EXPECT_NEAR(loads[i].at, lines[i].at, kExact);
    EXPECT_NEAR(lines[i + 1].at - loads[i].at, sim::kDefaultLoadLatency, kFrame + kExact);
  }
}

// The remote value picks the strategy, but only once Firebase has started:
// the choice is made when both networks are up.
TEST(AdsLoadingStrategy, TheRemoteStrategyCountsOnlyWhenFirebaseIsInByThen) {
  struct Case {
    const char* name;
    const char* server_strategy;  // nullptr: none on the server
    bool firebase_fails;
    const char* line;
  };
  const Case cases[] = {
      {"no value on the server", nullptr, false, kWaitUntil},
      {"0 from the server", "0", false, kWaitUntil},
      {"1 from the server", "1", false, kSecondsDelay},
      {"-1 from the server", "-1", false, kSecondsDelay},
      {"1 on the server, Firebase unavailable", "1", true, kWaitUntil},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupPhone phone;
    Verbose(phone);
    if (c.server_strategy) phone.platform.Firebase().SetServerValue("AdsLoadingStrategy", c.server_strategy);
    if (c.firebase_fails)
      phone.platform.Firebase().SetDependencyAnswer(device::FirebaseDependencyStatus::UnavailableMissing);
    phone.Start();
    phone.Seconds(6);
    const std::vector<Line> lines = StatusLines(phone);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, c.line);
    EXPECT_NEAR(lines[0].at, kPassBegins, kExact);
    EXPECT_EQ(PluginsInitializerScript::FirebaseInitialized, !c.firebase_fails);
  }
}

TEST(AdsLoadingStrategy, TheSecondsDelayPassAsksForEveryFormatHalfASecondApartFromWhenBothNetworksAreUp) {
  StartupPhone phone;
  Verbose(phone).platform.Firebase().SetServerValue("AdsLoadingStrategy", "1");
  phone.Start();
  phone.Seconds(12);
  EXPECT_THAT(Texts(StatusLines(phone)), ElementsAre(kSecondsDelay)) << "no line per format";
  const std::vector<Line> loads = PassLoads(phone);
  const char* order[] = {"admob banner",      "admob square_banner", "admob interstitial",
                         "admob rewarded",    "admob rewarded_interstitial", "max banner",
                         "max square_banner", "max interstitial",    "max rewarded"};
  ASSERT_EQ(loads.size(), std::size(order));
  for (size_t i = 0; i < loads.size(); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(loads[i].text, order[i]);
    EXPECT_NEAR(loads[i].at, kPassBegins + 0.5 * static_cast<double>(i + 1), kExact);
  }
  EXPECT_EQ(phone.world.Find("AdmobBannerTimeOut"), nullptr) << "no answer awaited, no timer";
}

// The order and the time-out are scene values; each of these changes what
// the pass asks for, and when it gives up.
TEST(AdsLoadingStrategy, TheConfiguredOrderAndTimeOutShapeTheWaitUntilPass) {
  struct Case {
    const char* name;
    std::vector<int32_t> order;
    int32_t time_out;
    std::vector<std::string> lines;   // after the start line
    std::vector<std::string> loads;
  };
  const Case cases[] = {
      {"[0, 9, 0]: the banner twice, 9 skipped, the second wait over at once",
       {0, 9, 0},
       5,
       {"Ads Status : AdmobBanner CallBack : True : TimedOut : False",
        "Ads Status : AdmobBanner CallBack : True : TimedOut : False"},
       {"admob banner", "admob banner"}},
      {"empty: nothing asked for", {}, 5, {}, {}},
      {"no time to wait: every request abandoned at its timer's first update",
       {2, 7},
       0,
       {"Ads Status : AdmobIntersitial : False : TimedOut : True",
        "Ads Status : MaxIntersitial : False : TimedOut : True"},
       {"admob interstitial", "max interstitial"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupPhone phone;
    Verbose(phone);
    phone.ads->AdsLoadingOrder = c.order;
    phone.ads->AdRequestTimeOutValue = c.time_out;
    phone.Start();
    phone.Seconds(10);
    std::vector<std::string> want = {kWaitUntil};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    const std::vector<Line> lines = StatusLines(phone);
    EXPECT_THAT(Texts(lines), ElementsAreArray(want));
    EXPECT_THAT(Texts(PassLoads(phone)), ElementsAreArray(c.loads));
    // Every line of the pass comes within two frames of the one before but
    // for the first format's answer.
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_LE(lines[i].at - lines[i - 1].at, 2 * kFrame + kExact);
  }
}

TEST(AdsLoadingStrategy, WithMaxSkippedOnA2048MBPhoneThePassWaitsForEver) {
  StartupPhone phone(2048);
  Verbose(phone);
  phone.Start();
  phone.Seconds(600);
  EXPECT_TRUE(PluginsInitializerScript::AdmobIsInitialized);
  EXPECT_FALSE(PluginsInitializerScript::MaxMediationIsInitialized);
  EXPECT_TRUE(StatusLines(phone).empty());
  EXPECT_TRUE(PassLoads(phone).empty()) << "no banner, interstitial or rewarded request, ever";
  EXPECT_EQ(phone.manager->RunningSequences(), 1) << "still waiting for MAX";
  EXPECT_TRUE(phone.facade->IsPluginInitialized()()) << "the splash does not wait for the pass";
}

}  // namespace
