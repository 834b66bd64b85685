/*
 * Runs the configuration component on a simulated phone and checks what it stores, logs, shows and
 * asks of the platform. Each test makes its own Phone, then builds the component and its panels
 * into that phone's world through ConfigRig, whose plain pointers are valid only while those
 * objects live. A test then calls the component directly or advances frames, since the network
 * checks and the closing of the loading screen happen over time. Results are read from the
 * recorded trace, the stored preferences and the panels' active flags, and clearing the trace
 * after set-up keeps earlier entries out of exact comparisons.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/screens/app_settings.h"
#include "game/shell/game_configurations_script.h"
#include "support/app_screens.h"

namespace {

using screen_test::Phone;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Seconds in one frame; the frame counts below multiply seconds by 60, so they rest on the same
// rate.
constexpr double kFrame = 1.0 / 60;
// The shipped settings' interval, as the builder hands it over.
const float kCheckInterval =
    scenes::AppSettings::Parse("settings", scenes::BuiltInSettingsText()).game.internet_check_interval;
// Frames of one check interval while offline, and a little.
const int kIntervalFrames = static_cast<int>(kCheckInterval * 60) + 10;

// The app object as the first scene makes it: the configuration component
// and the panels it shows.
struct ConfigRig {
  explicit ConfigRig(Phone& phone)
      : config(&scenes::BuildGameConfigurations(phone.world)),
        root(&config->Object()),
        internet_panel(&phone.At(screen_test::kInternetPanel)),
        loading_screen(&phone.At(screen_test::kLoadingScreen)) {}

  // Must stay the first member: members are initialised in declaration order, root's initialiser
  // dereferences config, and the panels are looked up after the build.
  GameConfigurationsScript* config;
  engine::GameObject* root;
  engine::GameObject* internet_panel;
  engine::GameObject* loading_screen;
};

// Matches whole lines, so "Comming: 1" does not count a line such as "Comming: 10".
int Count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

TEST(GameConfigurationsTest, FirstCreationWritesTheDefaultsOnceInOrderAndCountsLaunchZero) {
  Phone phone;
  ConfigRig rig(phone);

  // ElementsAre fixes order and length, so an extra or repeated write fails as surely as a missing
  // one.
  EXPECT_THAT(phone.PrefWrites(), ElementsAre("InitializeValues=1", "Vibration=1", "InfiniteReload=0", "RainEffect=0",
                                              "HazeEffect=0", "SnowEffect=0", "FirstToGamePlay=0", "SeasionNumber=0"));
  EXPECT_THAT(phone.Logs(), Contains("SeasionNumber: 0"));
  EXPECT_EQ(GameConfigurationsScript::I.Get(), rig.config);
}

TEST(GameConfigurationsTest, ASecondCreationOnlyAdvancesTheCounterAndDoesNotTakeOver) {
  Phone phone;
  ConfigRig first(phone);
  phone.world.Prefs().SetInt("Vibration", 0);  // a user's later choice must survive
  // Drops the first creation's writes, leaving those of the second to be compared.
  phone.trace.Clear();

  ConfigRig second(phone);

  // Rewriting even one default, with an unchanged value, would fail here; the counter goes from 0
  // to 1.
  EXPECT_THAT(phone.PrefWrites(), ElementsAre("SeasionNumber=1"));
  EXPECT_EQ(phone.world.Prefs().GetInt("Vibration"), 0);
  EXPECT_EQ(GameConfigurationsScript::I.Get(), first.config);
  EXPECT_NE(second.config, first.config);
}

TEST(GameConfigurationsTest, AnInstanceMadeAfterTheFirstIsGoneTakesOver) {
  Phone phone;
  ConfigRig first(phone);
  phone.world.Destroy(*first.root);
  // Destruction takes effect at the end of a frame, so one has to run before the shared instance
  // reads as empty.
  phone.world.Frame(kFrame);
  ASSERT_FALSE(GameConfigurationsScript::I);

  ConfigRig second(phone);
  EXPECT_EQ(GameConfigurationsScript::I.Get(), second.config);
}

TEST(GameConfigurationsTest, SurvivesSceneLoads) {
  Phone phone;
  phone.world.RegisterScene("Splash", [](engine::World& w) { w.CreateObject("SplashScreen"); });
  phone.world.RegisterScene("Home", [](engine::World& w) { w.CreateObject("MainMenu"); });
  phone.world.Launch("Splash");
  ConfigRig rig(phone);

  phone.world.LoadScene("Home");
  phone.world.Frame(kFrame);

  // Shows that the load really replaced the scene; otherwise the survival checks below would prove
  // nothing.
  EXPECT_EQ(phone.world.Find("SplashScreen"), nullptr);
  // Compares addresses: the same object has to be found, not a rebuilt one of the same name.
  EXPECT_EQ(phone.world.Find(screen_test::kConfig), rig.root);
  EXPECT_EQ(GameConfigurationsScript::I.Get(), rig.config);
}

// One row of the offline policy table. Value 2 depends on the session: at session 1 it shows a
// hidden panel, at session 0 it leaves the panel as it was.
struct Policy {
  const char* name;
  int value;
  int session;
  // When false, the check hides the panel although value 1 would show it, and logs no policy line.
  bool not_in_splash;
  bool shown_before;
  bool shown_after;
};

class InternetPolicyTest : public ::testing::TestWithParam<Policy> {};

TEST_P(InternetPolicyTest, OfflineTheFirstCheckAppliesThePolicy) {
  const Policy& p = GetParam();
  Phone phone;
  ConfigRig rig(phone);
  rig.config->InternetPopUpValue = p.value;
  rig.config->IsNotInSplash = p.not_in_splash;
  // Has to follow the rig, because creating the component writes this counter itself.
  phone.world.Prefs().SetInt("SeasionNumber", p.session);
  rig.internet_panel->SetActive(p.shown_before);
  phone.world.SetReachability(engine::NetworkReachability::NotReachable);

  // One check interval and a little: exactly one check has run.
  phone.Frames(kIntervalFrames);

  EXPECT_EQ(rig.internet_panel->ActiveSelf(), p.shown_after);
  const std::string said = "Comming: " + std::to_string(p.value);
  // The count also rules out a second check within the ten spare frames, which holds while the
  // interval is longer than those ten frames.
  EXPECT_EQ(Count(phone.Logs(), said), p.not_in_splash ? 1 : 0);
}

// The rows that leave the panel alone start from both states, since from one side only they would
// look like a forced show or hide. The names become part of the test names, so they must be unique
// and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Policies, InternetPolicyTest,
    ::testing::Values(Policy{"NeverHides", 0, 1, true, true, false},
                      Policy{"AlwaysShows", 1, 1, true, false, true},
                      Policy{"AfterFirstLaunchShows", 2, 1, true, false, true},
                      Policy{"AtLaunchZeroLeavesHidden", 2, 0, true, false, false},
                      Policy{"AtLaunchZeroLeavesShown", 2, 0, true, true, true},
                      Policy{"OtherLeavesHidden", 5, 1, true, false, false},
                      Policy{"OtherLeavesShown", 5, 1, true, true, true},
                      Policy{"DuringTheSplashHides", 1, 1, false, true, false}),
    [](const ::testing::TestParamInfo<Policy>& info) { return std::string(info.param.name); });

TEST(GameConfigurationsTest, OfflineThePolicyIsAppliedAgainEveryInterval) {
  Phone phone;
  ConfigRig rig(phone);
  rig.config->IsNotInSplash = true;
  phone.world.SetReachability(engine::NetworkReachability::NotReachable);

  phone.Frames(static_cast<int>(2.5 * kCheckInterval * 60));  // two and a half intervals

  // The checks at one and two intervals have run and the third is still half an interval away. The
  // test sets no policy, so the 1 is the value the component was built with.
  EXPECT_EQ(Count(phone.Logs(), "Comming: 1"), 2);
  EXPECT_TRUE(rig.internet_panel->ActiveSelf());
}

TEST(GameConfigurationsTest, TheNetworkComingBackHidesThePanelInThatFrame) {
  // Policy 1 shows the panel at a check and 5 leaves it as it is, so under both it is still open
  // when the network returns.
  for (int policy : {1, 5}) {
    Phone phone;
    ConfigRig rig(phone);
    rig.config->InternetPopUpValue = policy;
    rig.config->IsNotInSplash = true;
    rig.internet_panel->SetActive(true);
    phone.world.SetReachability(engine::NetworkReachability::NotReachable);
    phone.Frames(kIntervalFrames);
    ASSERT_TRUE(rig.internet_panel->ActiveSelf());

    phone.world.SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    // A single frame, well short of the next interval check, so the hiding cannot come from that
    // check.
    phone.world.Frame(kFrame);
    EXPECT_FALSE(rig.internet_panel->ActiveSelf()) << "policy " << policy;
  }
}

TEST(GameConfigurationsTest, ClosingTheLoadingScreenWaitsOneFrame) {
  Phone phone;
  ConfigRig rig(phone);
  phone.world.Frame(kFrame);
  phone.trace.Clear();

  rig.config->LoadingToggle(false, BannerType::SqaureBanner);
  // The call only begins the closing; the panel stays active until the next frame resumes it.
  EXPECT_TRUE(rig.loading_screen->ActiveSelf());
  EXPECT_THAT(phone.Logs(), ElementsAre("Checking Loading Value: False", "Checking CloseLoadingScreen"));

  phone.world.Frame(kFrame);
  EXPECT_FALSE(rig.loading_screen->ActiveSelf());
  // The trace was not cleared in between, so the first two lines appear again ahead of the two
  // from the later frame.
  EXPECT_THAT(phone.Logs(), ElementsAre("Checking Loading Value: False", "Checking CloseLoadingScreen",
                                        "Checking CloseLoadingScreen After Delay",
                                        "Checking CloseLoadingScreen Complete"));
}

TEST(GameConfigurationsTest, OpeningTheLoadingScreenIsImmediate) {
  Phone phone;
  ConfigRig rig(phone);
  // Hidden first, so that the call alone can account for the panel being active.
  rig.loading_screen->SetActive(false);
  phone.trace.Clear();

  rig.config->LoadingToggle(true, BannerType::SimpleBanner);

  EXPECT_TRUE(rig.loading_screen->ActiveSelf());
  EXPECT_THAT(phone.Logs(), ElementsAre("Checking Loading Value: True"));
}

TEST(GameConfigurationsTest, TheWifiButtonStartsTheSettingsIntentAndLetsGoOfIt) {
  Phone phone;
  ConfigRig rig(phone);

  rig.config->InternetPanelOkButton();

  // The activity was started with an intent of the settings' action.
  const auto intents = phone.trace.OfType("intent");
  // An assertion that stops the test, because the next line indexes the first entry.
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0]["action"], device::kWifiSettingsAction);
  EXPECT_THAT(phone.trace.OfType("java_error"), IsEmpty());
  // Neither the intent nor the activity is held any more.
  EXPECT_EQ(phone.Java().LiveObjects(), 0u);
  EXPECT_EQ(phone.Java().FieldReferences(), 0u);
  EXPECT_THAT(phone.Logs(), Not(Contains(::testing::StartsWith("Could not open the Wi-Fi settings"))));
}

TEST(GameConfigurationsTest, AFailingWifiIntentIsLoggedAndLetGoOf) {
  Phone phone;
  ConfigRig rig(phone);
  // Makes the last step throw, after the Java objects have been obtained, to exercise the release
  // on the error path.
  phone.Java().MakeThrow(sim::SimJavaBridge::kActivityClass, "startActivity",
                         "android.content.ActivityNotFoundException: No Activity found");

  EXPECT_NO_THROW(rig.config->InternetPanelOkButton());

  EXPECT_THAT(phone.Logs(), Contains("Could not open the Wi-Fi settings: "
                                     "android.content.ActivityNotFoundException: No Activity found"));
  // It failed at the start, with the intent made and the activity in hand.
  const auto errors = phone.trace.OfType("java_error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["method"], "startActivity");
  // Both counts must return to zero here as well, although the exception cut the normal sequence
  // short.
  EXPECT_EQ(phone.Java().LiveObjects(), 0u);
  EXPECT_EQ(phone.Java().FieldReferences(), 0u);
}

TEST(GameConfigurationsTest, WithoutAJavaBridgeTheWifiButtonOnlyLogs) {
  Phone phone;
  ConfigRig rig(phone);
  // Removed after the component is built, so the expected log appears only if the bridge is looked
  // up when the button is pressed.
  phone.world.GetServices().Set<device::JavaBridge>(nullptr);

  rig.config->InternetPanelOkButton();

  EXPECT_THAT(phone.Logs(), Contains("Could not open the Wi-Fi settings: no Java bridge on this platform"));
  EXPECT_THAT(phone.trace.OfType("intent"), IsEmpty());
}

TEST(GameConfigurationsTest, OrientationAndPrivacyLink) {
  Phone phone;
  ConfigRig rig(phone);

  // Both directions are tried, so the orientation the phone starts with cannot satisfy the test by
  // itself.
  rig.config->SetOrientation(true);
  EXPECT_EQ(phone.world.Orientation(), engine::ScreenOrientation::LandscapeLeft);
  rig.config->SetOrientation(false);
  EXPECT_EQ(phone.world.Orientation(), engine::ScreenOrientation::Portrait);

  rig.config->PrivacyPolicyLinkOnClick();
  auto links = phone.trace.OfType("link");
  ASSERT_EQ(links.size(), 1u);
  // Compared with the current settings instead of a literal, so a changed link in the settings
  // does not break the test.
  EXPECT_EQ(links[0]["url"], scenes::AppSettings::Current().game.privacy_policy_link);
}

}  // namespace
