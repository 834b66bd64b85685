// `setting NAME VALUE`: a settings override made by the scenario before
// launch reaches the app, and outlives a relaunch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Offline from the start: with the file's policy (1) the no-internet panel
// comes up; with 0 it never does, in the first app or the relaunched one.
TEST(AppSettingStep, AnOverrideReachesTheAppAndOutlivesARelaunch) {
  // The network is cut before the app starts, so the start-up already finds the device offline.
  const std::string offline = "device network=none\nstart gameplay\n";
  // This is the control run: it shows that the panel does come up within 12 s without the
  // override, which gives the absence checked next its meaning.
  const RunResult file = RunText(offline + "until active GameConfigurations/InternetPanel timeout=12\n");
  EXPECT_EQ(file.code, headless::kExitOk) << file.err;

  // The setting must come first, since it is refused after a launch. Each app is given the same 12
  // s in which the control run showed the panel.
  const RunResult never = RunText("setting internet_popup_policy 0\n" + offline +
                                  "run 12\nexpect inactive GameConfigurations/InternetPanel\nrelaunch\nrun 12\n"
                                  "expect inactive GameConfigurations/InternetPanel\n");
  EXPECT_EQ(never.code, headless::kExitOk) << never.err;

  // The next run starts from the file again.
  const RunResult again = RunText(offline + "until active GameConfigurations/InternetPanel timeout=12\n");
  // If the override had leaked out of the run before, the panel would stay away and this wait
  // would time out.
  EXPECT_EQ(again.code, headless::kExitOk) << again.err;
}

// A scenario that must be refused, and the text its error must contain.
struct BadSetting {
  const char* scenario;
  const char* message;
};

// GoogleTest finds this by the type's namespace, so it must stay beside BadSetting. The scenarios
// hold line breaks, hence OneLine.
void PrintTo(const BadSetting& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppBadSetting : public ::testing::TestWithParam<BadSetting> {};

TEST_P(AppBadSetting, StopsBeforeRunningWithOneLine) {
  const RunResult run = RunText(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // The single line break is the one that ends the message.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // A substring is enough, so a row may give just the beginning of a long message.
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  // This holds even for the rows whose bad line follows a launch: the first line must not have run
  // either.
  EXPECT_EQ(run.json, "");
}

INSTANTIATE_TEST_SUITE_P(
    App, AppBadSetting,
    ::testing::Values(
        BadSetting{"setting popup 1\nlaunch",
                   "t.scn:1: unknown setting 'popup'; expected one of the settings: internet_popup_policy, "
                   "internet_check_interval, privacy_policy_link, testing_mode, internet_watch_interval, "
                   "ping_address, ping_time_out, good_ping_ms, simple_banner_size, simple_banner_fixed_position, "
                   "simple_banner_position, square_banner_fixed_position, square_banner_position, device_above_2gb, "
                   "ads_loading_order, ad_request_time_out, use_loading_bar or game_contains_different_modes\n"},
        BadSetting{"setting internet_popup_policy often\nlaunch",
                   "t.scn:1: setting \"internet_popup_policy\" must be a whole number from 0 to 2, not \"often\"; "
                   "expected setting NAME VALUE with a value the setting takes\n"},
        BadSetting{"setting testing_mode yes", "t.scn:1: setting \"testing_mode\" must be true or false"},
        BadSetting{"setting testing_mode", "t.scn:1: setting takes 2 words after it, found 1; expected setting NAME "
                                           "VALUE\n"},
        BadSetting{"launch\nsetting testing_mode true",
                   "t.scn:2: setting after launch at line 1; expected setting overrides before launch, where the "
                   "app reads them\n"},
        BadSetting{"start gameplay\nsetting testing_mode true", "t.scn:2: setting after launch at line 1"},
        // A value in another encoding is refused with the file, not a crash.
        BadSetting{"setting internet_popup_policy \xff\xfe\nlaunch",
                   "t.scn:1: byte 0xFF at column 31 is not UTF-8; expected a scenario saved as UTF-8 text\n"}));

}  // namespace
}  // namespace armory::test
