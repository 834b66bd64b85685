// `request ...`: adverts asked for the way the app's screens ask, with the
// reward of a rewarded one recorded as `reward_granted`, and dropped when
// the object that owns it is gone by then.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Both networks started by the start-up and every format loaded: the
// loading pass's last line is written (the remote switch keeps the tagged
// log open). Then the 20 s before the first interstitial, which the
// start-up set going, run out.
constexpr const char* kLoaded =
    "device memory=4096 seed=5\n"
    "setting testing_mode true\n"
    "firebase value ShowVerbose true\n"
    "start gameplay\n"
    "until event log text=\"Ads Status : MaxRewardedVideo : True : TimedOut : False\" timeout=60\n"
    "run 20\n";

struct RequestCase {
  const char* what;
  const char* steps;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.what; }

class AppAdRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(AppAdRequest, PlaysTheAdvertAsTheAppWould) {
  const RunResult run = RunText(std::string(kLoaded) + GetParam().steps);
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    App, AppAdRequest,
    ::testing::Values(
        // MAX comes first for rewarded videos; the person earns the reward at
        // 5 s and the game hears of it half a second later, once.
        RequestCase{"a rewarded video's reward reaches the game once",
                    "request rewarded_video Unlock\n"
                    "expect event ad_request format=rewarded placement=Unlock outcome=shown network=max\n"
                    "run 5.4\nexpect event reward_granted count == 0\n"
                    "run 0.2\nexpect event reward_granted text=Unlock count == 1\n"
                    "run 10\nexpect event reward_granted count == 1\n"},
        // The screen that asked is reloaded while the advert is on screen:
        // its reward comes after it is gone and is dropped, not called.
        RequestCase{"a reward whose owner has gone is dropped",
                    "request rewarded_video Unlock for Gameplay\n"
                    "run 1\ntap Gameplay/Controls/HomeButton\n"
                    "run 10\nexpect event ad_reward network=max count == 1\n"
                    "expect event reward_granted count == 0\n"},
        RequestCase{"an interstitial of AdMob only",
                    "request interstitial Test admob untimed\n"
                    "expect event ad_request placement=Test outcome=shown network=admob\n"
                    "expect event ad_show network=admob format=interstitial\n"},
        RequestCase{"the countdown holds a timed interstitial back",
                    "request interstitial First\nrun 4\nrequest interstitial Second\n"
                    "expect event ad_request placement=Second outcome=countdown\n"},
        RequestCase{"both banners",
                    "request banner Both\nrun 0.1\n"
                    "expect event ad_banner network=max format=banner action=show\n"
                    "expect event ad_banner network=max format=square_banner action=show\n"},
        // The values the facade takes, as the game passes them: SqaureBanner
        // at BottomCenter, and the banner hidden.
        RequestCase{"a banner by the facade's values",
                    "request banner 2 1\n"
                    "expect event ad_banner network=max format=square_banner action=move position=BottomCenter within 0\n"
                    "expect event ad_banner network=max format=square_banner action=show count == 1 within 0\n"
                    "expect event ad_banner format=banner action=show count == 0 within 0\n"},
        // The start-up made the first request, at the launch.
        RequestCase{"no start-up advert at the first launch",
                    "request splash 1 true\n"
                    "expect event ad_request format=splash outcome=\"first launch\" count == 2\n"
                    "expect event ad_show count == 0\n"}),
    [](const ::testing::TestParamInfo<RequestCase>& info) {
      std::string name = info.param.what;
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

struct BadRequest {
  const char* scenario;
  const char* message;
};
void PrintTo(const BadRequest& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppBadAdRequest : public ::testing::TestWithParam<BadRequest> {};

TEST_P(AppBadAdRequest, StopsWithOneLine) {
  const RunResult run = RunText(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    App, AppBadAdRequest,
    ::testing::Values(
        BadRequest{"launch\nrequest popup", "t.scn:2: unknown advert 'popup'; expected interstitial, rewarded_video, "},
        BadRequest{"launch\nrequest interstitial",
                   "t.scn:2: no placement; expected request interstitial PLACEMENT [admob] [untimed] [keep_timer]\n"},
        BadRequest{"launch\nrequest interstitial Home later", "t.scn:2: unknown option 'later'; expected admob, "},
        BadRequest{"launch\nrequest rewarded_video Unlock by Gameplay",
                   "t.scn:2: unknown option 'by'; expected request rewarded_video TEXT [for PATH]\n"},
        BadRequest{"launch\nrequest banner Square",
                   "t.scn:2: 'Square' is not a banner type; expected one of NONE, SimpleBanner, SqaureBanner or Both, "
                   "or 0 to 3\n"},
        BadRequest{"launch\nrequest banner 4", "t.scn:2: '4' is not a banner type; expected one of NONE, "},
        BadRequest{"launch\nrequest banner Both Middle",
                   "t.scn:2: 'Middle' is not a position or an order; expected one of TopCenter, BottomCenter, TopLeft "
                   "or TopRight, or 0 to 3; or square_on_top or banner_on_top\n"},
        BadRequest{"launch\nrequest banner 1 -1", "t.scn:2: '-1' is not a position or an order; expected "},
        BadRequest{"launch\nrequest splash first true", "t.scn:2: 'first' is not a whole number; expected "},
        BadRequest{"launch\nrequest splash 2 yes", "t.scn:2: 'yes' is not true or false; expected "},
        BadRequest{"launch\nrequest rewarded_video Unlock for Nowhere", "t.scn:2: no object at Nowhere; expected an existing path to own the reward\n"},
        BadRequest{"request app_open\nlaunch", "t.scn:1: request before launch; expected launch first\n"}));

}  // namespace
}  // namespace armory::test
