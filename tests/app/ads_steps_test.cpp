// `ads start [admob|max]`: the ad networks started by the start-up's own
// steps, by the phone's memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Two value-parameterized suites play short scenario texts inside the test process through RunText
// and judge each by its exit code. Scenarios in the first suite carry their own checks as expect
// steps, so the C++ side only needs kExitOk and prints err when it gets something else. Scenarios
// in the second must be refused with kExitBadInput and a single error line holding the given
// message.
struct AdsStartCase {
  const char* what;
  const char* scenario;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct.
void PrintTo(const AdsStartCase& c, std::ostream* os) { *os << c.what; }

class AppAdsStart : public ::testing::TestWithParam<AdsStartCase> {};

TEST_P(AppAdsStart, StartsTheNetworksThePhoneMayRun) {
  const RunResult run = RunText(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    App, AppAdsStart,
    ::testing::Values(
        AdsStartCase{"max alone", "device memory=4096\nlaunch\nads start max\nrun 1\n"
                                  "expect event ad_started network=max\nexpect event ad_start network=admob count == 0\n"},
        AdsStartCase{"2 GB: no MAX", "device memory=2048\nlaunch\nads start\nrun 1\n"
                                     "expect event ad_start network=max count == 0\n"},
        AdsStartCase{"MAX switched off", "setting device_above_2gb false\ndevice memory=4096\nlaunch\nads start max\n"
                                         "run 1\nexpect event ad_start network=max count == 0\n"},
        // MAX is then not started, so the loading pass never begins.
        AdsStartCase{"1 GB: nothing", "device memory=1024\nlaunch\nads start\nrun 10\n"
                                      "expect event ad_start count == 0\nexpect event ad_load count == 0\n"}),
    [](const ::testing::TestParamInfo<AdsStartCase>& info) {
      // GoogleTest wants parameter names of letters, digits and underscores, unique within the
      // suite: "2 GB: no MAX" becomes "2_GB__no_MAX". Two cases that differ only in punctuation
      // would therefore clash.
      std::string name = info.param.what;
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

struct BadAds {
  const char* scenario;
  const char* message;
};
// The scenario stands in for a name here and holds newlines, hence OneLine.
void PrintTo(const BadAds& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppBadAds : public ::testing::TestWithParam<BadAds> {};

TEST_P(AppBadAds, StopsWithOneLine) {
  const RunResult run = RunText(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
}

// The number after t.scn is the line of the refused step: 2 when launch comes first, 1 when ads
// does.
INSTANTIATE_TEST_SUITE_P(
    App, AppBadAds,
    ::testing::Values(
        BadAds{"launch\nads begin", "t.scn:2: unknown ads step 'begin'; expected ads start [admob|max]\n"},
        BadAds{"launch\nads start adsense", "t.scn:2: unknown ad network 'adsense'; expected ads start [admob|max]\n"},
        BadAds{"launch\nads", "t.scn:2: ads takes 1 or 2 words after it, found 0; expected ads start [admob|max]\n"},
        BadAds{"ads start\nlaunch", "t.scn:1: ads before launch; expected launch first\n"}));

}  // namespace
}  // namespace armory::test
