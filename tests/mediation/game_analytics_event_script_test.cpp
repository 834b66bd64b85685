/*
 * Checks the log lines that describe the GameAnalytics settings: platform, organization, studio,
 * game name and version, in that order. The table puts settings on the simulated service, prints
 * them once and compares the complete log, so an extra, missing or reordered line fails. A
 * separate test covers the closed log and a phone that has no such service.
 */
#include "mediation/analytics/game_analytics_event_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mediation_phone.h"

namespace {

using mediation_test::MediationPhone;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One row of the table. The settings are filled by position: platforms, organization, studio, game
// name, versions; the three texts in the middle may be absent.
struct ConfigCase {
  const char* name;
  device::GameAnalyticsSettings settings;
  std::vector<std::string> lines;
};
// GoogleTest finds this by argument lookup and names the case in a failure message; without it the
// struct would be printed as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class GameAnalyticsConfig : public testing::TestWithParam<ConfigCase> {};

TEST_P(GameAnalyticsConfig, FiveLinesOfWhatTheSettingsHold) {
  MediationPhone phone;  // testing mode: the log is open, no analytics manager
  phone.platform.GameAnalytics().SetSettings(GetParam().settings);
  GameAnalyticsEventScript::PrintGAConfigValues(phone.world);
  EXPECT_THAT(phone.Logs(), ElementsAreArray(GetParam().lines));
}

// Rows pick single lines from here by index: 0 platform, 1 organization, 2 studio, 3 game name, 4
// version.
const std::vector<std::string> kNothingSet = {
    "SDK Initialization : GA Platform: Is either not set or have incorrect platform",
    "SDK Initialization : GA Organization: Is Not Set", "SDK Initialization : GA Studio: Is Not Set",
    "SDK Initialization : GA GameName: Is Not Set", "SDK Initialization : GA Version: -"};

// Lists count by their first entry: versions "1.0" and "0.9" print "1.0", and a first version of
// empty text prints "-", as an empty list does. A refused platform does not hold back the version,
// so "iOS" first still prints "2.1".
INSTANTIATE_TEST_SUITE_P(
    Table, GameAnalyticsConfig,
    testing::Values(
        ConfigCase{"all_set",
                   {{"Android", "iOS"}, "Kelvrin", "Kelvrin Studio", "Armory", {"1.0", "0.9"}},
                   {"SDK Initialization : GA Platform: Android", "SDK Initialization : GA Organization: Kelvrin",
                    "SDK Initialization : GA Studio: Kelvrin Studio", "SDK Initialization : GA GameName: Armory",
                    "SDK Initialization : GA Version: 1.0"}},
        ConfigCase{"nothing_set", {}, kNothingSet},
        ConfigCase{"empty_texts_are_not_set", {{"Android"}, "", "", "", {""}},
                   {"SDK Initialization : GA Platform: Android", kNothingSet[1], kNothingSet[2], kNothingSet[3],
                    kNothingSet[4]}},
        // Only the first platform counts, and it must be Android.
        ConfigCase{"first_platform_not_android",
                   {{"iOS", "Android"}, "Kelvrin", std::nullopt, "Armory", {"2.1"}},
                   {kNothingSet[0], "SDK Initialization : GA Organization: Kelvrin", kNothingSet[2],
                    "SDK Initialization : GA GameName: Armory", "SDK Initialization : GA Version: 2.1"}},
        ConfigCase{"platform_name_is_case_sensitive", {{"android"}, std::nullopt, "S", std::nullopt, {}},
                   {kNothingSet[0], kNothingSet[1], "SDK Initialization : GA Studio: S", kNothingSet[3],
                    kNothingSet[4]}}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST(GameAnalyticsConfigPrint, FollowsTheLogGateAndNeedsNoService) {
  {
    MediationPhone phone(false);  // out of testing mode, before the remote values: closed
    GameAnalyticsEventScript::PrintGAConfigValues(phone.world);
    EXPECT_THAT(phone.Logs(), IsEmpty());
  }
  MediationPhone phone;
  // The service is taken away after the phone is built; the printer must still write all five
  // lines and not skip them.
  phone.world.GetServices().Set<device::GameAnalyticsSdk>(nullptr);
  GameAnalyticsEventScript::PrintGAConfigValues(phone.world);
  EXPECT_THAT(phone.Logs(), ElementsAreArray(kNothingSet)) << "a phone without the service has nothing set";
}

}  // namespace
