// The ads test panel: when its texts refresh, what they say, what its
// switches change and what its rewarded tests log.
#include "mediation/services/test_ads_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_phone.h"
#include "mediation/common/startup_flags.h"
#include "platform/engine/widgets.h"
#include "support/recorder.h"

namespace {

using mediation_test::AdsPhone;
using mediation_test::NetworkPhone;
using testing::ElementsAre;
using testing::IsEmpty;

using ButtonField = engine::Ref<engine::Button> TestAdsScript::*;
using TextField = engine::Ref<engine::Text> TestAdsScript::*;

// The panel as a scene lays it out: its texts and buttons on one object
// "Panel", named after the fields they fill.
TestAdsScript& BuildPanel(engine::World& world, float update_seconds) {
  // The object names make the trace paths the tests read, such as "Panel/TimeText", so a rename
  // here has to be repeated there.
  engine::GameObject& object = world.CreateObject("Panel");
  auto& panel = object.AddComponent<TestAdsScript>();
  panel.UpdateTextTimer = update_seconds;
  // Both timer switches start on, and the interstitial type keeps its default; the expected test
  // values below build on that starting state.
  panel.interstitialwithtimer = true;
  panel.interstitialresettimer = true;
  const std::vector<std::pair<const char*, TextField>> texts = {
      {"InitializationText", &TestAdsScript::InitializationText},
      {"AdsStatus", &TestAdsScript::AdsStatus},
      {"TimeText", &TestAdsScript::TimeText},
      {"Values", &TestAdsScript::intersititialtestvalues}};
  // Each row pairs a child's name with a pointer to member, so `panel.*field` fills the matching
  // public field the way a scene reference would.
  for (const auto& [name, field] : texts) panel.*field = world.CreateObject(name, &object).AddComponent<engine::Text>();
  const std::vector<std::pair<const char*, ButtonField>> buttons = {
      {"TypeTest", &TestAdsScript::interstitialtypetest},
      {"TimerTest", &TestAdsScript::interstitialtimetest},
      {"WithTimer", &TestAdsScript::toggleintersititialtimer},
      {"ResetTimer", &TestAdsScript::toggleintersititialresettimer},
      {"Type", &TestAdsScript::toggleintersititialtype},
      {"RewardedVideo", &TestAdsScript::rewardded},
      {"RewardedInterstitial", &TestAdsScript::rewardedinterstitial}};
  for (const auto& [name, field] : buttons)
    panel.*field = world.CreateObject(name, &object).AddComponent<engine::Button>();
  return panel;
}

// Invokes the click event directly, so no pointer input is simulated and the handler has run by
// the time this returns. The tests run at least one frame between BuildPanel and the first press,
// so the panel's start-up comes before any click.
void Press(const TestAdsScript& panel, ButtonField button) { (panel.*button)->onClick.Invoke(); }

// Every value the text on `path` took, in order.
std::vector<std::string> TextsOf(const mediation_test::MediationPhone& phone, const std::string& path) {
  // The path must match exactly. A path that nothing wrote to gives an empty list, not an error,
  // so a mistyped one would look like a text that never changed.
  std::vector<std::string> out;
  for (const auto& e : phone.trace.OfType("text"))
    if (e.value("path", "") == path) out.push_back(e.value("value", ""));
  return out;
}

TEST(TestAdsScript, RefreshesItsTextsOncePerUpdateTextTimerOfGameTimeNotEveryFrame) {
  // The countdown changes every frame; its text changes only at a refresh.
  struct Row {
    float update_seconds;
    float time_scale;
    size_t refreshes;  // in 3.25 s of real time
  };
  // Game time is 3.25 s times the scale. At scale 0.5 that is 1.625 s, which passes the 1 s mark
  // once; at scale 0 no game time passes and nothing refreshes. The extra 0.25 s keeps the end of
  // the run away from a refresh boundary.
  for (const Row& row : {Row{1, 1, 3}, Row{0.5f, 1, 6}, Row{1, 0.5f, 1}, Row{1, 0, 0}}) {
    AdsPhone phone;
    // AD_TIME has to be set before ResetAdTimer, which restarts the countdown from it. With 100 s
    // the countdown stays positive for the whole run, so every refresh writes a new time.
    phone.facade->AD_TIME = 100;
    phone.ads->ResetAdTimer();
    BuildPanel(phone.world, row.update_seconds);
    phone.world.SetTimeScale(row.time_scale);
    phone.Seconds(3.25);
    const std::string case_name =
        "every " + std::to_string(row.update_seconds) + " s at time scale " + std::to_string(row.time_scale);
    EXPECT_EQ(TextsOf(phone, "Panel/TimeText").size(), row.refreshes) << case_name;
    // The flags stay the same during the run, so this text takes one value however many refreshes
    // there are, and none when there is no refresh.
    EXPECT_EQ(TextsOf(phone, "Panel/InitializationText").size(), row.refreshes ? 1u : 0u) << case_name;
  }
}

TEST(TestAdsScript, ANegativeCountdownLeavesTheLastNonNegativeTimeShowing) {
  AdsPhone phone;
  // With refreshes each 0.5 s, 1.2 s leaves 0.7 and then 0.2. The third refresh would give -0.3,
  // and from there on the text is left alone.
  phone.facade->AD_TIME = 1.2;
  phone.ads->ResetAdTimer();
  TestAdsScript& panel = BuildPanel(phone.world, 0.5f);
  phone.Seconds(3);
  // Shows that the countdown itself went on below zero, to about -1.8 after 3 s, so the frozen
  // text is not caused by a stopped timer.
  EXPECT_LT(phone.ads->AdTimeExtraForDebug(), -1.5);
  EXPECT_THAT(TextsOf(phone, "Panel/TimeText"), ElementsAre("Timer: 0.7", "Timer: 0.2"));
  EXPECT_EQ(panel.TimeText->Value(), "Timer: 0.2");
}

TEST(TestAdsScript, TheTextsNameEveryServiceFlagAndTheTestParameters) {
  AdsPhone phone;
  // Three of the six flags are on, mixed with the ones left off, so a flag printed under the wrong
  // label is likely to show up in the line.
  StartupFlags::FirebaseInitialized = true;
  StartupFlags::MaxMediationIsInitialized = true;
  StartupFlags::AdjustInitialization = true;
  TestAdsScript& panel = BuildPanel(phone.world, 0.5f);
  // Just over the 0.5 s interval, so exactly one refresh has happened when the texts are read.
  phone.Seconds(0.6);
  EXPECT_EQ(panel.InitializationText->Value(),
            "FireBase: True | Admob: False | MAX: True | GA: False | GDPR: False | Adjust: True");
  // This rig's ads manager has no networks: nothing is loaded anywhere.
  EXPECT_EQ(panel.AdsStatus->Value(),
            "AdmobAppOpenCallBack: False | AdmobBannerCallBack: False | AdmobSquareBannerCallBack: False | "
            "AdmobIntersitialCallBack: False | AdmobSplashIntersitialCallBack: False | AdmobRewardedCallBack Remote: "
            "False | MaxBannerCallBack: False | MaxSquareBannerCallBack: False | MaxIntersitialCallBack Remote: False "
            "| MaxRewardedCallBack Remote: False");
  EXPECT_EQ(panel.intersititialtestvalues->Value(), " With Timer: True |  Reset Timer: True |  Type : Mediation");
}

TEST(TestAdsScript, EachSwitchFlipsItsParameterAndTwiceComesBack) {
  struct Row {
    ButtonField button;
    const char* once;  // the test values after one press
  };
  // Each row gets a phone and panel of its own, so one switch's change cannot carry over into the
  // next row.
  for (const Row& row : {Row{&TestAdsScript::toggleintersititialtimer,
                             " With Timer: False |  Reset Timer: True |  Type : Mediation"},
                         Row{&TestAdsScript::toggleintersititialresettimer,
                             " With Timer: True |  Reset Timer: False |  Type : Mediation"},
                         Row{&TestAdsScript::toggleintersititialtype,
                             " With Timer: True |  Reset Timer: True |  Type : Admob"}}) {
    AdsPhone phone;
    TestAdsScript& panel = BuildPanel(phone.world, 0.5f);
    phone.Frames(1);
    const std::string first = panel.TestValuesLine();
    Press(panel, row.button);
    // TestValuesLine reflects the press at once, with no frame in between; the text on the panel
    // has to wait for the refresh.
    EXPECT_EQ(panel.TestValuesLine(), row.once);
    phone.Seconds(0.6);
    EXPECT_EQ(panel.intersititialtestvalues->Value(), row.once) << "the panel shows it at the next refresh";
    Press(panel, row.button);
    EXPECT_EQ(panel.TestValuesLine(), first);
  }
}

// With the countdown running (99 s left), the type test always passes it
// and restarts it; the timer test follows its switches.
TEST(TestAdsScript, TheTypeTestSkipsTheCountdownAndRestartsItWhileTheTimerTestFollowsItsSwitches) {
  AdsPhone phone;
  phone.facade->AD_TIME = 100;
  phone.ads->ResetAdTimer();
  TestAdsScript& panel = BuildPanel(phone.world, 0.5f);
  // Takes the countdown from 100 to about 99, so that a restart can be told from a countdown that
  // was never touched.
  phone.Seconds(1);
  Press(panel, &TestAdsScript::interstitialtypetest);
  // The comparison can be exact because no frame runs between the press and the read. The restart
  // happens even though no ad was loaded.
  EXPECT_EQ(phone.ads->AdTimeExtraForDebug(), 100);
  // Two presses bring the type back to where it was, so the second type test gives the same
  // request line as the first.
  Press(panel, &TestAdsScript::toggleintersititialtype);
  Press(panel, &TestAdsScript::toggleintersititialtype);
  Press(panel, &TestAdsScript::interstitialtypetest);
  // Both switches are still on here, so the running countdown stops this request, giving the
  // "countdown" line.
  Press(panel, &TestAdsScript::interstitialtimetest);
  Press(panel, &TestAdsScript::toggleintersititialtimer);
  Press(panel, &TestAdsScript::toggleintersititialresettimer);
  // Lets the countdown fall below 100 again; without this second, a countdown left alone would
  // read the same as one just restarted.
  phone.Seconds(1);
  Press(panel, &TestAdsScript::interstitialtimetest);
  EXPECT_LT(phone.ads->AdTimeExtraForDebug(), 100) << "the timer test without its reset leaves the countdown";
  EXPECT_THAT(phone.Requests(), ElementsAre("interstitial Type Test Interstitial: nothing loaded",
                                            "interstitial Type Test Interstitial: nothing loaded",
                                            "interstitial Time Test Interstitial: countdown",
                                            "interstitial Time Test Interstitial: nothing loaded"));
}

TEST(TestAdsScript, TheRewardedTestsLogTheRewardOnlyWhenItIsEarned) {
  struct Row {
    ButtonField button;
    const char* network;
    const char* format;
    bool earned;
    std::vector<std::string> lines;
  };
  // The two buttons use different networks and formats and log different lines, so each is tried
  // with the reward earned and with the ad closed early.
  const std::vector<Row> rows = {
      {&TestAdsScript::rewardded, "max", "rewarded", true, {"Ads Call : Reward Given"}},
      {&TestAdsScript::rewardded, "max", "rewarded", false, {}},
      {&TestAdsScript::rewardedinterstitial, "admob", "rewarded_interstitial", true,
       {"Ads Call : Reward Given On Rewarded Interstitial"}},
      {&TestAdsScript::rewardedinterstitial, "admob", "rewarded_interstitial", false, {}},
  };
  for (const Row& row : rows) {
    NetworkPhone phone;
    phone.Start();
    phone.LoadAdMob();
    phone.LoadMax();
    // The simulated user's behaviour is set for the row's network and format only, and before the
    // press, so it is in place when the ad shows.
    phone.platform.AdUser().SetBehaviour(row.earned ? sim::AdUserBehaviour::RewardThenClose(1, 2)
                                                    : sim::AdUserBehaviour::CloseBeforeReward(1),
                                         row.network, row.format);
    TestAdsScript& panel = BuildPanel(phone.world, 0.5f);
    phone.Frames(1);
    // Drops what start-up and loading traced, so the logs read below come from the press onwards.
    phone.trace.Clear();
    Press(panel, row.button);
    phone.Seconds(4);
    const std::string case_name = std::string(row.format) + (row.earned ? " watched" : " closed early");
    // Required before looking at the log: an ad that never showed would also give no reward line,
    // and the closed-early rows would pass for the wrong reason.
    ASSERT_EQ(phone.LastOutcome(), "shown") << case_name;
    std::vector<std::string> rewards;
    // The filter is the part both reward lines share, so a line from the wrong button is kept and
    // fails the exact comparison.
    for (const std::string& line : phone.Logs())
      if (line.find("Reward Given") != std::string::npos) rewards.push_back(line);
    EXPECT_EQ(rewards, row.lines) << case_name;
  }
}

TEST(TestAdsScript, WithoutTheMediationRootAPressIsOneFailureLineNamingWhatIsMissing) {
  // A bare world instead of a phone: the panel is the only thing in it, and its services are
  // absent.
  engine::World world;
  engine::test::TraceKeeper trace;
  world.SetTraceSink(&trace);
  TestAdsScript& panel = BuildPanel(world, 0.5f);
  engine::test::RunFrames(world, 1);
  // Clears the start-up output so that the two presses account for every log line collected.
  trace.Clear();
  Press(panel, &TestAdsScript::interstitialtypetest);
  Press(panel, &TestAdsScript::rewardedinterstitial);
  std::vector<std::string> errors;
  for (const auto& e : trace.OfType("log")) errors.push_back(e.value("text", ""));
  // ElementsAre fixes the count and the order as well: one line per press, the interstitial
  // missing the facade and the rewarded one the ads manager.
  EXPECT_THAT(errors, ElementsAre(testing::HasSubstr("no ads facade (CustomAdsScript)"),
                                  testing::HasSubstr("no ads manager")));
}

}  // namespace
