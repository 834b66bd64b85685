// `services start`: the whole start-up of the outside services, as the
// splash sets it going, played on the app (the consent form and the ad
// networks answer on their worker threads).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Game seconds of the first event of `type` whose `field` is `value`.
double FirstAt(const RunResult& run, const std::string& type, const std::string& field, const std::string& value) {
  for (const auto& e : run.Events())
    if (e.value("type", "") == type && (field.empty() || e.value(field, "") == value)) return e.value("game_t", -1.0);
  return -1;
}

// The launch's splash sets the start-up going in its first frame;
// `services start` afterwards is a second start, counted as the facade
// counts every start.
TEST(AppServicesStart, RunsTheStartUpAServiceASecondAndCountsTheLaunch) {
  const RunResult run = RunText(
      "launch\n"
      "until event ad_request format=splash timeout=12\n"
      "expect pref SeasionNumber == 1\n"
      "expect event service_start service=GameAnalytics count == 1\n"
      "expect event memory action=collect count == 1\n"
      "services start\n"
      "expect pref SeasionNumber == 2\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const double t0 = FirstAt(run, "consent_update", "", "");
  ASSERT_GE(t0, 0);
  EXPECT_NEAR(FirstAt(run, "firebase_check", "", "") - t0, 1, 1e-6);
  EXPECT_NEAR(FirstAt(run, "ad_start", "network", "admob") - t0, 2, 1e-6);
  EXPECT_NEAR(FirstAt(run, "service_start", "service", "GameAnalytics") - t0, 3, 1e-6);
  EXPECT_NEAR(FirstAt(run, "ad_start", "network", "max") - t0, 4, 1e-6);
  EXPECT_NEAR(FirstAt(run, "service_start", "service", "Adjust") - t0, 5, 1e-6);
  EXPECT_NEAR(FirstAt(run, "memory", "action", "collect") - t0, 6, 1e-6);
}

TEST(AppServicesStart, StopsWithOneLineOnABadStep) {
  struct Case {
    const char* scenario;
    const char* message;
  };
  const Case cases[] = {
      {"launch\nservices begin", "t.scn:2: unknown services step 'begin'; expected services start\n"},
      {"launch\nservices start now", "t.scn:2: services takes 1 word after it, found 2; expected services start\n"},
      {"launch\nservices", "t.scn:2: services takes 1 word after it, found 0; expected services start\n"},
      {"services start\nlaunch", "t.scn:1: services before launch; expected launch first\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const RunResult run = RunText(c.scenario);
    EXPECT_EQ(run.code, headless::kExitBadInput);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace armory::test
