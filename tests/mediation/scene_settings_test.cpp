/*
 * Checks how the mediation layer's settings travel from JSON text to the components that use them.
 * ReadAll parses one shared sample into a SceneSettings, and the ApplySettings overloads then copy
 * from it into a component created in a fresh World, whose public fields the tests read back. Two
 * tests stay on the reading side, covering the list of names, which of them take text, and the
 * error for a number out of range. A changed value in the sample must be changed in the
 * expectations of each test that reads it.
 */
#include "mediation/wiring/scene_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "mediation/ads/ads_manager.h"
#include "mediation/analytics/analytics_manager.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/loading_script.h"
#include "mediation/services/sdk_manager.h"
#include "support/recorder.h"

namespace {

namespace content = engine::content;
using mediation_wiring::SceneSettings;

// The mediation layer's half of a settings file, beside a value of the
// game's half, which the reader leaves alone.
constexpr const char* kAll = R"({"internet_popup_policy": 2, "testing_mode": true, "internet_watch_interval": 3,
  "ping_address": "1.1.1.1", "ping_time_out": 2, "good_ping_ms": 80,
  "simple_banner_size": "Simple_320x50", "simple_banner_fixed_position": true, "simple_banner_position": [12.5, 1800],
  "square_banner_fixed_position": true, "square_banner_position": [-3, 40], "device_above_2gb": false,
  "ads_loading_order": [5, 9, 5, -1], "ad_request_time_out": 0, "use_loading_bar": false,
  "game_contains_different_modes": true})";

SceneSettings ReadAll() {
  const content::Json json = content::Json::parse(kAll);
  return mediation_wiring::ReadSceneSettings(content::FieldReader("s.json: ", json));
}

// The list is compared element by element, so a setting added, dropped or moved fails here. The
// sample's internet_popup_policy is absent from it because that name belongs to the game's half.
TEST(SceneSettings, NamesEverySettingOfTheMediationLayerInTheFilesOrder) {
  const auto names = mediation_wiring::SceneSettingNames();
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()),
            (std::vector<std::string_view>{
                "testing_mode", "internet_watch_interval", "ping_address", "ping_time_out", "good_ping_ms",
                "simple_banner_size", "simple_banner_fixed_position", "simple_banner_position",
                "square_banner_fixed_position", "square_banner_position", "device_above_2gb", "ads_loading_order",
                "ad_request_time_out", "use_loading_bar", "game_contains_different_modes"}));
  EXPECT_TRUE(mediation_wiring::TakesText("ping_address"));
  EXPECT_TRUE(mediation_wiring::TakesText("simple_banner_size"));
  EXPECT_FALSE(mediation_wiring::TakesText("ping_time_out"));
  EXPECT_FALSE(mediation_wiring::TakesText("internet_popup_policy")) << "the game's";
}

// A name from the other half is reported by a false return, while a known name with a bad value
// throws. A caller can therefore offer a name here first and try elsewhere on false.
TEST(SceneSettings, OneSettingIsReadByItsNameAndAnotherHalfsNameIsNotOneOfThem) {
  const content::Json json = content::Json::parse(R"({"good_ping_ms": 0, "internet_popup_policy": 1})");
  // With an empty first argument, the expected message begins directly at the word field.
  const content::FieldReader file({}, json);
  SceneSettings s;
  EXPECT_FALSE(mediation_wiring::ReadSceneSetting(file, "internet_popup_policy", s));
  try {
    mediation_wiring::ReadSceneSetting(file, "good_ping_ms", s);
    // Reached only if nothing was thrown. The value 0 lies just below the lowest accepted value,
    // 1.
    FAIL() << "no error";
  } catch (const content::ContentError& e) {
    EXPECT_STREQ(e.what(), R"(field "good_ping_ms" must be a whole number from 1 to 10000, not 0)");
  }
}

TEST(SceneSettings, TheMediationLayerTakesItsValuesAndPingsTheAddressGiven) {
  engine::World world;
  engine::test::TraceKeeper trace;
  world.SetTraceSink(&trace);
  const SceneSettings s = ReadAll();
  engine::GameObject& root = world.CreateObject("KelvrinMediation");
  SDKManager& manager = root.AddComponent<SDKManager>();
  InternetChecker& checker = root.AddComponent<InternetChecker>();
  mediation_wiring::ApplySettings(s, manager);
  mediation_wiring::ApplySettings(s, checker);
  EXPECT_TRUE(manager.InTestingMode);
  EXPECT_FLOAT_EQ(checker.TimeCheckAterTime, 3);

  // Starts at 0 so that the 80 expected below, the sample's good_ping_ms, can only have come
  // through the callback.
  int64_t limit = 0;
  manager.CheckInternetPing("Probe", [&](bool, int64_t used) { limit = used; });
  engine::test::RunFrames(world, 5);
  const auto pings = trace.OfType("ping");
  // An assertion that ends the test, since indexing the first ping below needs one to exist.
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0]["address"], "1.1.1.1");
  EXPECT_EQ(limit, 80);
}

TEST(SceneSettings, TheAdsManagerTakesItsSceneValues) {
  engine::World world;
  AdsManager& ads = world.CreateObject("Ads").AddComponent<AdsManager>();
  mediation_wiring::ApplySettings(ReadAll(), ads);
  EXPECT_EQ(ads.SimpleBannerSize, BannerSize::Simple_320x50);
  EXPECT_TRUE(ads.UseSimpleBannerFixedPosition);
  EXPECT_EQ(ads.SimpleBannerPosition, (engine::Vec2{12.5f, 1800}));
  EXPECT_TRUE(ads.UseSqaureBannerFixPosition);
  EXPECT_EQ(ads.SqaureBannerPosition, (engine::Vec2{-3, 40}));
  EXPECT_FALSE(ads.DeviceAbove2GB);
  // Order, the repeated 5 and the negative entry all survive: the list is neither sorted,
  // deduplicated nor filtered on its way in.
  EXPECT_EQ(ads.AdsLoadingOrder, (std::vector<int32_t>{5, 9, 5, -1}));
  // Zero is accepted for this time-out, unlike for good_ping_ms.
  EXPECT_EQ(ads.AdRequestTimeOutValue, 0);
}

TEST(SceneSettings, TheLoadingBarTakesWhetherItIsUsed) {
  engine::World world;
  auto& bar = world.CreateObject("Bar").AddComponent<KelvrinMediation::LoadingScript>();
  // Set to the opposite of the sample's false, so the check fails if ApplySettings leaves the
  // field alone.
  bar.IsUsingLoading = true;
  mediation_wiring::ApplySettings(ReadAll(), bar);
  EXPECT_FALSE(bar.IsUsingLoading);
}

TEST(SceneSettings, TheAnalyticsManagerTakesWhetherLevelEventsCarryTheMode) {
  engine::World world;
  auto& analytics = world.CreateObject("Analytics").AddComponent<AnalyticsManager>();
  mediation_wiring::ApplySettings(ReadAll(), analytics);
  EXPECT_TRUE(analytics.GameContainsDifferentModes);
}

}  // namespace
