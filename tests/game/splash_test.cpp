// The splash, the ads test's start and LoadScene on a small world of the
// test's own: the shell, the screen under test, and plain stand-ins for the
// scenes they open. The start-up's own flags are set by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/content/notification_texts.h"
#include "game/screens/ads_test_scene.h"
#include "game/screens/app_settings.h"
#include "game/screens/shell.h"
#include "game/screens/splash_scene.h"
#include "game/shell/load_scene.h"
#include "game/shell/spalsh_script.h"
#include "game/shell/starting_script.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/notifications/notification_handler_script.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/loading_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "platform/engine/trace.h"
#include "platform/engine/widgets.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace {

using engine::test::RunFrames;
using engine::test::TraceKeeper;
using testing::ElementsAre;

constexpr const char* kChannel = "com.armory.weaponsimulatorchannel_1";

void Ready(bool ready) {
  PluginsInitializerScript::AllSDKInitialized = ready;
  AdsManager::IsSplashAdShown = ready;
}

// The configuration object and a mediation root of the facade and the
// start-up's flags alone: with no SDK manager nothing starts, so the flags
// are the test's to set.
void BareShell(engine::World& world) {
  scenes::BuildGameConfigurations(world);
  engine::GameObject& root = world.CreateObject("KelvrinMediation");
  root.AddComponent<PluginsInitializerScript>();
  root.AddComponent<CustomAdsScript>();
}

struct Phone {
  Phone() {
    world.SetTraceSink(&trace);
    world.RegisterScene("Splash", [](engine::World& w) {
      BareShell(w);
      scenes::BuildSplashScreen(w);
    });
    world.RegisterScene("AdsTestStart", [](engine::World& w) {
      BareShell(w);
      w.CreateObject("AdsTestStart").AddComponent<StartingScript>();
    });
    // The app's own, start-up and all.
    world.RegisterScene(std::string(scenes::kAdsTestStartScene), scenes::BuildAdsTestStart);
    for (const char* name : {"Home", "AdsTestingScene", "MainScene"})
      world.RegisterScene(name, [name](engine::World& w) { w.CreateObject(std::string(name) + "Marker"); });
  }
  ~Phone() { world.SetTraceSink(nullptr); }

  std::vector<std::string> PrefKeys() const {
    std::vector<std::string> keys;
    for (const auto& e : trace.OfType(engine::trace::kPref)) keys.push_back(e["key"].get<std::string>());
    return keys;
  }

  engine::World world;
  TraceKeeper trace;
  sim::SimPlatform platform{world};
};

TEST(Splash, ClearsTheVisitKeysInOrderAsksFor300FpsAndCountsTheLaunch) {
  Phone phone;
  for (const char* key : {"AutoGunUnlocking", "isGameplay", "HomeCount"}) phone.world.Prefs().SetInt(key, 1);
  ASSERT_TRUE(phone.world.Launch("Splash"));
  const int launches_before = phone.world.Prefs().GetInt("SeasionNumber", -1);
  phone.trace.Clear();
  RunFrames(phone.world, 1);  // the splash's Start runs its sequence up to the wait

  // The launch counter first (the facade's start), then the three zeros.
  EXPECT_THAT(phone.PrefKeys(), ElementsAre("SeasionNumber", "AutoGunUnlocking", "isGameplay", "HomeCount"));
  EXPECT_EQ(phone.world.Prefs().GetInt("SeasionNumber", -1), launches_before + 1);
  for (const char* key : {"AutoGunUnlocking", "isGameplay", "HomeCount"})
    EXPECT_EQ(phone.world.Prefs().GetInt(key, -1), 0) << key;
  EXPECT_EQ(phone.world.TargetFrameRate(), 300);
  const auto rates = phone.trace.OfType(engine::trace::kFrameRate);
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_EQ(rates[0]["fps"], 300);
  // The phone's 60 Hz display caps it.
  EXPECT_EQ(phone.world.EffectiveFrameRate(), 60);
}

TEST(Splash, WaitsWithoutLimitThenOpensHomeInTheFrameTheServicesAreReady) {
  Phone phone;
  ASSERT_TRUE(phone.world.Launch("Splash"));
  RunFrames(phone.world, 600);  // ten seconds: no time limit gives up
  EXPECT_EQ(phone.world.ActiveSceneName(), "Splash");
  // Half ready is not ready: the start-up advert is still to be dealt with.
  PluginsInitializerScript::AllSDKInitialized = true;
  RunFrames(phone.world, 30);
  EXPECT_EQ(phone.world.ActiveSceneName(), "Splash");

  // Made ready inside a frame's updates: the wait, tested once every frame
  // after the updates, sees it in that very frame, and "Home" loads at its end.
  engine::test::Journal journal;
  auto& hook = phone.world.CreateObject("Hook").AddComponent<engine::test::Recorder>("H", journal);
  RunFrames(phone.world, 1);
  const int loads = phone.world.SceneLoads();
  hook.on_update = [&] { AdsManager::IsSplashAdShown = true; };
  RunFrames(phone.world, 1);
  EXPECT_EQ(phone.world.ActiveSceneName(), "Home");
  EXPECT_EQ(phone.world.SceneLoads(), loads + 1);
  // The shell survives the load; the splash does not.
  EXPECT_NE(phone.world.Find("KelvrinMediation"), nullptr);
  EXPECT_NE(phone.world.Find("GameConfigurations"), nullptr);
  EXPECT_EQ(phone.world.Find("Splash"), nullptr);
  RunFrames(phone.world, 5);
  EXPECT_EQ(phone.world.SceneLoads(), loads + 1);  // once
}

TEST(Splash, HoldsTheLaunchReminderWithTheFilesTextsAndAFilledBar) {
  Phone phone;
  ASSERT_TRUE(phone.world.Launch("Splash"));
  engine::GameObject* splash = phone.world.Find("Splash");
  ASSERT_NE(splash, nullptr);
  auto* script = splash->GetComponent<SpalshScript>();
  ASSERT_NE(script, nullptr);
  EXPECT_FLOAT_EQ(script->SplashAnimationLengthDely, 2);
  EXPECT_EQ(script->notificationHandlerScript.Get(), splash->GetComponent<NotificationHandlerScript>());
  ASSERT_EQ(script->AllNotifications.size(), scenes::BuiltInNotificationTexts().size());
  EXPECT_EQ(splash->GetComponent<engine::Image>()->Sprite(), "splash_background");
  EXPECT_EQ(phone.world.Find("Splash/Logo")->GetComponent<engine::Image>()->Sprite(), "splash_logo");
  EXPECT_EQ(phone.world.Find("Splash/Title")->GetComponent<engine::Text>()->Value(), "ARMORY");
  EXPECT_EQ(phone.world.Find("Splash/LoadingBar")->GetComponent<engine::Image>()->Sprite(), "loading_bar_back");
  // Nothing of the shell covers it.
  EXPECT_FALSE(phone.world.Find("GameConfigurations/LoadingScreen")->ActiveSelf());
  auto* loading = splash->GetComponent<KelvrinMediation::LoadingScript>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(KelvrinMediation::LoadingScript::Instance.Get(), loading);
  EXPECT_TRUE(loading->IsUsingLoading);
  engine::Image* fill = phone.world.Find("Splash/LoadingBar/Fill")->GetComponent<engine::Image>();
  EXPECT_EQ(loading->LoadingFillImage.Get(), fill);
  EXPECT_EQ(fill->Sprite(), "loading_bar_fill");
  EXPECT_TRUE(fill->filled);
  EXPECT_EQ(fill->fill_method, engine::Image::FillMethod::Horizontal);

  // The person allows notifications: one reminder a day ahead, with one of
  // the file's texts.
  phone.platform.Notifications().AnswerPermission(sim::SimNotifications::Answer::kAllow);
  RunFrames(phone.world, 60);
  EXPECT_NEAR(fill->FillAmount(), 0.1f, 0.01f);  // a tenth a second while the start-up runs
  const auto& held = phone.platform.Notifications().Notifications();
  ASSERT_EQ(held.size(), 1u);
  ASSERT_EQ(held.count(10001), 1u);
  const auto& reminder = held.at(10001);
  EXPECT_EQ(reminder.channel, kChannel);
  bool one_of = false;
  for (const NotificationInfo& t : scenes::BuiltInNotificationTexts())
    one_of |= t.title == reminder.notification.title && t.info == reminder.notification.text;
  EXPECT_TRUE(one_of) << reminder.notification.title;
  // Sent in the frame after the answer, within the second just played.
  const double ahead = reminder.notification.fire_time - phone.platform.Notifications().LocalTimeNow();
  EXPECT_LE(ahead, 1440 * 60.0);
  EXPECT_GT(ahead, 1440 * 60.0 - 1.0);
}

TEST(Splash, WithoutTheBarHidesItAndLeavesTheStartUpNothingToWaitFor) {
  Phone phone;
  ASSERT_EQ(scenes::AppSettings::Override("use_loading_bar", "false"), "");
  ASSERT_TRUE(phone.world.Launch("Splash"));
  auto* loading = phone.world.Find("Splash")->GetComponent<KelvrinMediation::LoadingScript>();
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(loading->IsUsingLoading);
  EXPECT_EQ(loading->LoadingFillImage.Get(), nullptr);
  EXPECT_FALSE(phone.world.Find("Splash/LoadingBar")->ActiveSelf());
}

TEST(StartingScript, StartsTheServicesAndOpensTheAdsTestOnceReady) {
  Phone phone;
  ASSERT_TRUE(phone.world.Launch("AdsTestStart"));
  ASSERT_NE(phone.world.Find("AdsTestStart")->GetComponent<StartingScript>(), nullptr);
  phone.trace.Clear();
  RunFrames(phone.world, 1);
  // The facade's start counts the launch; the ads test clears no visit keys
  // and leaves the frame rate alone.
  EXPECT_THAT(phone.PrefKeys(), ElementsAre("SeasionNumber"));
  EXPECT_EQ(phone.world.TargetFrameRate(), -1);
  RunFrames(phone.world, 300);
  EXPECT_EQ(phone.world.ActiveSceneName(), "AdsTestStart");
  Ready(true);
  RunFrames(phone.world, 1);
  EXPECT_EQ(phone.world.ActiveSceneName(), "AdsTestingScene");
  EXPECT_NE(phone.world.Find("KelvrinMediation"), nullptr);
}

// The app's ads test start on the default phone: the real start-up, then the
// ads test's scene, with the shell kept.
TEST(StartingScript, TheAppsAdsTestOpensAfterTheStartUp) {
  Phone phone;
  phone.platform.Notifications().AnswerPermission(sim::SimNotifications::Answer::kAllow);
  ASSERT_TRUE(phone.world.Launch(scenes::kAdsTestStartScene));
  ASSERT_NE(phone.world.Find("AdsTestStart")->GetComponent<StartingScript>(), nullptr);
  RunFrames(phone.world, 5 * 60);
  EXPECT_EQ(phone.world.ActiveSceneName(), std::string(scenes::kAdsTestStartScene));
  int frames = 0;
  while (phone.world.ActiveSceneName() != "AdsTestingScene" && frames < 30 * 60) {
    RunFrames(phone.world, 1);
    ++frames;
  }
  EXPECT_EQ(phone.world.ActiveSceneName(), "AdsTestingScene");
  EXPECT_TRUE(PluginsInitializerScript::AllSDKInitialized);
  EXPECT_TRUE(AdsManager::IsSplashAdShown);
  // The ads test's screens are not covered by the shell's loading screen.
  EXPECT_FALSE(phone.world.Find("GameConfigurations/LoadingScreen")->ActiveInTree());
  EXPECT_NE(phone.world.Find("KelvrinMediation/AdsManager"), nullptr);
  // Nothing reminds the person from the ads test: its start asks for nothing.
  EXPECT_TRUE(phone.platform.Notifications().Notifications().empty());
}

TEST(LoadScene, LogsTheCountBeforeAndAfterFreesMemoryAndOpensMainScene) {
  Phone phone;
  phone.world.RegisterScene("Menu", [](engine::World& w) { w.CreateObject("Menu").AddComponent<LoadScene>(); });
  ASSERT_TRUE(phone.world.Launch("Menu"));
  RunFrames(phone.world, 1);
  phone.trace.Clear();
  phone.world.Find("Menu")->GetComponent<LoadScene>()->LoadMainScene();
  std::vector<std::string> seen;
  for (const auto& e : phone.trace.Events()) {
    if (e["type"] == "log") seen.push_back("log " + e["text"].get<std::string>());
    if (e["type"] == "memory") seen.push_back("memory " + e["action"].get<std::string>());
  }
  // The load waits for the end of the frame, so one scene is loaded after
  // the request as before it.
  EXPECT_THAT(seen, ElementsAre("log Scene Before: 1", "memory unload unused assets", "memory collect",
                                "log Scene After: 1"));
  RunFrames(phone.world, 1);
  EXPECT_EQ(phone.world.ActiveSceneName(), "MainScene");
}

// ---- the notifications file

TEST(NotificationTexts, TheBuiltInFileIsTheSourceTreesWithThreeOrMoreTexts) {
  std::ifstream in(std::string(ARMORY_SOURCE_DIR) + "/" + std::string(scenes::kNotificationsFile));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), scenes::BuiltInNotificationsText());
  const auto& texts = scenes::BuiltInNotificationTexts();
  ASSERT_GE(texts.size(), 3u);
  for (const NotificationInfo& t : texts) {
    EXPECT_FALSE(t.title.empty());
    EXPECT_FALSE(t.info.empty());
  }
}

TEST(NotificationTexts, ReadsEveryEntryInOrder) {
  const auto texts = scenes::ParseNotificationTexts(
      "n.json", R"({"notifications": [{"title": "A", "info": "a"}, {"info": "b", "title": "B"}]})");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].title, "A");
  EXPECT_EQ(texts[0].info, "a");
  EXPECT_EQ(texts[1].title, "B");
  EXPECT_EQ(texts[1].info, "b");
}

struct BadTexts {
  const char* what;
  const char* text;
  const char* message;
};
void PrintTo(const BadTexts& bad, std::ostream* os) { *os << bad.what; }

class NotificationTextsErrors : public testing::TestWithParam<BadTexts> {};

TEST_P(NotificationTextsErrors, AreOneLineNamingTheEntryAndTheField) {
  try {
    scenes::ParseNotificationTexts("n.json", GetParam().text);
    FAIL() << "no error";
  } catch (const engine::content::ContentError& e) {
    EXPECT_EQ(e.what(), std::string(GetParam().message));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotificationTextsErrors,
    testing::Values(
        BadTexts{"empty_list", R"({"notifications": []})",
                 R"(n.json: field "notifications" must be a list of at least one entry {"title": TEXT, "info": TEXT}, not [])"},
        BadTexts{"missing_list", R"({})",
                 R"(n.json: field "notifications" is missing; it must be a list of at least one entry {"title": TEXT, "info": TEXT})"},
        BadTexts{"not_a_list", R"({"notifications": {"title": "A", "info": "a"}})",
                 R"(n.json: field "notifications" must be a list of at least one entry {"title": TEXT, "info": TEXT}, not {"title":"A","info":"a"})"},
        BadTexts{"empty_info", R"({"notifications": [{"title": "A", "info": "a"}, {"title": "B", "info": ""}]})",
                 R"(n.json: notification 1: field "info" must be a non-empty text, not "")"},
        BadTexts{"title_a_number", R"({"notifications": [{"title": 7, "info": "a"}]})",
                 R"(n.json: notification 0: field "title" must be a non-empty text, not 7)"},
        BadTexts{"missing_title", R"({"notifications": [{"info": "a"}]})",
                 R"(n.json: notification 0: field "title" is missing; it must be a non-empty text)"},
        BadTexts{"unknown_field", R"({"notifications": [{"title": "A", "info": "a", "icon": "x"}]})",
                 R"(n.json: notification 0: unknown field "icon"; the fields of a notification are "title" and "info")"},
        BadTexts{"entry_not_an_object", R"({"notifications": ["A"]})",
                 R"(n.json: notification 0: must be an object with "title" and "info", not "A")"},
        BadTexts{"unknown_top_field", R"({"notifications": [{"title": "A", "info": "a"}], "extra": 1})",
                 R"(n.json: unknown field "extra"; the fields of the notifications file are "notifications")"},
        BadTexts{"not_an_object", R"([{"title": "A", "info": "a"}])",
                 R"(n.json: must be a JSON object with "notifications", not [{"title":"A","info":"a"}])"},
        BadTexts{"not_json", R"({"notifications": [)",
                 "n.json: not valid JSON: parse error at line 1, column 20: syntax error while parsing value - "
                 "unexpected end of input; expected '[', '{', or a literal"}),
    [](const testing::TestParamInfo<BadTexts>& info) { return std::string(info.param.what); });

}  // namespace
