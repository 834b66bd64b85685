// `facade CALL [ARGS]`: the facade's operations called as the game calls
// them, each recorded with its arguments and what it returned.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Both networks started and every format loaded (the remote switch keeps
// the tagged log open, so the loading pass's last line is seen), with a
// remote AdTime the facade reads.
constexpr const char* kLoaded =
    "device memory=4096 seed=5\n"
    "setting testing_mode true\n"
    "firebase value ShowVerbose true\n"
    "firebase value AdTime 30\n"
    "start gameplay\n"
    "until event log text=\"Ads Status : MaxRewardedVideo : True : TimedOut : False\" timeout=60\n";

// The facade_call events of a run, without their clocks.
std::vector<std::string> Calls(const RunResult& run) {
  // Turns the recorded calls into compact JSON text, so a case can list them as literals. Because
  // text is compared, the order of the keys and the form of the numbers count as well.
  std::vector<std::string> out;
  // Taken by value, since the loop below removes keys from it.
  for (auto e : run.Events("facade_call")) {
    // The clocks depend on how long loading took, and type is the same for every event picked
    // here. Erasing a key that is absent does nothing.
    for (const char* clock : {"frame", "t", "game_t", "type"}) e.erase(clock);
    out.push_back(e.dump());
  }
  return out;
}

// Filled by position. The first three fields are given in every row; the last may be left out when
// the recorded calls say enough.
struct CallCase {
  // Also becomes the test's name, so two cases must still differ once their punctuation has been
  // replaced.
  const char* what;
  // Must end in a newline, because then is appended directly behind it.
  const char* steps;
  // In calling order. A call that returns nothing, such as RemoveAds, has no returned key at all.
  std::vector<std::string> calls;  // the facade_call events, as JSON
  // Played as part of the same run, so a condition that does not hold shows up as a bad exit code.
  const char* then = "";           // conditions on what the calls did
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.what; }

class AppFacade : public ::testing::TestWithParam<CallCase> {};

TEST_P(AppFacade, CallsTheOperationAndRecordsWhatItReturned) {
  const CallCase& c = GetParam();
  const RunResult run = RunText(std::string(kLoaded) + c.steps + c.then);
  // Stops here on failure: the list of calls from a run that ended early would only hide the
  // message that explains it.
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // The whole list must match in order, so an extra or repeated call fails the case too.
  EXPECT_THAT(Calls(run), ElementsAreArray(c.calls));
}

// Several rows pass numbers and expect names back: "ShowBanner 2 1 true" is recorded as
// SqaureBanner at BottomCenter. Others check an effect beyond the return value, such as two
// RemoveAds calls that write the stored value once. The rewarded case runs 6 seconds so the video
// can finish before its reward is looked for, and the remote case sets AdTime, given by the
// preamble, beside a key left at its default.
INSTANTIATE_TEST_SUITE_P(
    App, AppFacade,
    ::testing::Values(
        CallCase{"removing the adverts is stored once and read back",
                 "facade IsAdsRemoved\nfacade RemoveAds\nfacade RemoveAds\nfacade IsAdsRemoved\n",
                 {R"({"call":"IsAdsRemoved","returned":false})", R"({"call":"RemoveAds"})", R"({"call":"RemoveAds"})",
                  R"({"call":"IsAdsRemoved","returned":true})"},
                 "run 0.1\nexpect pref RemoveAds == 1\nexpect event pref key=RemoveAds count == 1\n"},
        CallCase{"the loaded queries",
                 "facade IsInterstitialLoaded\nfacade IsRewardedVideoLoaded\nfacade IsPluginInitialized\n",
                 {R"({"call":"IsInterstitialLoaded","returned":true})",
                  R"({"call":"IsRewardedVideoLoaded","returned":true})",
                  R"({"call":"IsPluginInitialized","returned":true})"}},
        // The enumerations by the values the game passes, recorded by name;
        // the facade's `type` is written type_ beside the trace's own.
        CallCase{"an AdMob interstitial past the countdown, by value",
                 "facade ShowIntersitial Test 0 false true\n",
                 {R"({"call":"ShowIntersitial","placement":"Test","type_":"Admob","WithTimer":false,"ResetTimer":true})"},
                 "expect event ad_request placement=Test outcome=shown network=admob\n"},
        // A second on, past the gameplay screen's own banner request.
        CallCase{"a square banner at the bottom, by value and by name",
                 "run 1\nfacade ShowBanner 2 1 true\nfacade ShowBanner NONE TopCenter false\n",
                 {R"({"call":"ShowBanner","bannerType":"SqaureBanner","adPosition":"BottomCenter",)"
                  R"("BannerOnBottomAndSqaureBannerOnTop":true})",
                  R"({"call":"ShowBanner","bannerType":"NONE","adPosition":"TopCenter",)"
                  R"("BannerOnBottomAndSqaureBannerOnTop":false})"},
                 "expect event ad_banner format=banner action=hide count == 1 within 0\n"
                 "expect event ad_banner format=square_banner action=move position=BottomCenter count == 1 within 0\n"
                 "expect event ad_banner format=square_banner action=show count == 1 within 0\n"
                 "expect event ad_banner format=square_banner action=hide count == 1 within 0\n"},
        CallCase{"a rewarded video's reward reaches the scenario's callback",
                 "facade ShowRewardedVideo Unlock\nrun 6\n",
                 {R"({"call":"ShowRewardedVideo","EventTextToSend":"Unlock"})"},
                 "expect event reward_granted text=Unlock count == 1\n"},
        CallCase{"a remote value with where it came from",
                 "facade Get AdTime\nfacade Get DirectInGame\n",
                 {R"({"call":"Get","Key":"AdTime","returned":{"raw":"30","source":"remote"}})",
                  R"({"call":"Get","Key":"DirectInGame","returned":{"raw":"false","source":"default"}})"}},
        CallCase{"the stored launch counter and dialogue switch",
                 "facade SetSeassionNumber 7\nfacade SeassionNumber\nfacade SetShowInternetDialogue true\n"
                 "facade ShowInternetDialogue\n",
                 {R"({"call":"SetSeassionNumber","value":7})", R"({"call":"SeassionNumber","returned":7})",
                  R"({"call":"SetShowInternetDialogue","value":true})",
                  R"({"call":"ShowInternetDialogue","returned":true})"},
                 "run 0.1\nexpect pref SeasionNumber == 7\nexpect pref InternetDialogueValue == 1\n"},
        CallCase{"a link", "facade OpenLink_PrivacyPolicy\n", {R"({"call":"OpenLink_PrivacyPolicy"})"},
                 "expect event link count == 1\n"}),
    [](const ::testing::TestParamInfo<CallCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a generated name. Each other
      // character becomes its own underscore, so "a link" turns into "a_link" and a comma with a
      // space gives two.
      std::string name = info.param.what;
      // The cast is needed because isalnum is undefined for a negative char.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

// The remote defaults as the facade would register them now, in order.
TEST(AppFacade, TheRemoteDefaultsAreRecordedKeyByKeyWithTheirKinds) {
  // The preamble matters here: ShowVerbose and AdTime come back as true and 30.0, the values its
  // firebase lines gave.
  const RunResult run = RunText(std::string(kLoaded) + "facade AddRemoteConfigDefaultValues\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const auto calls = run.Events("facade_call");
  // Has to stop the test on a mismatch, as the next line reads the first element.
  ASSERT_EQ(calls.size(), 1u);
  // Compared as text to keep the kinds apart: as JSON values 30 and 30.0 are equal, but as text
  // -1.0 is a fraction and 0 a whole number.
  EXPECT_EQ(calls[0]["returned"].dump(),
            R"({"Reviewbool":false,"ShowVerbose":true,"StartAdTime":-1.0,"AdTime":30.0,"DirectInGame":false,)"
            R"("AdsLoadingStrategy":0,"AdmobInterOnStart":false,"RewardedInterTimer":-1.0,)"
            R"("ShowInternetDialogue":false,"VideoDialogue":false,"LimitedAd":false})");
}

// Unlike CallCase, the scenario stands alone without the loading preamble, so its line numbers
// start at 1.
struct BadCall {
  const char* scenario;
  // Ends with its newline, since it is compared with everything written to the error stream.
  const char* message;  // the whole line
};
void PrintTo(const BadCall& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppBadFacade : public ::testing::TestWithParam<BadCall> {};

TEST_P(AppBadFacade, StopsWithOneLine) {
  // No preamble is needed, because these calls are refused for their wording or their place and
  // not for the state of the adverts.
  const RunResult run = RunText(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // Equality leaves no room for a second line or a trailing note, so any change of wording in a
  // message has to be made here too.
  EXPECT_EQ(run.err, GetParam().message);
}

// Numbers sit just past a limit or well beyond it: banner type 4 where 0 to 3 are allowed, and
// 3000000000 where a signed 32-bit number ends at 2147483647. ShowInterstitial is refused because
// the call is spelled ShowIntersitial, and scenarios must use that spelling. A wrong argument is
// reported by its parameter name, a wrong count by the full form of the call.
INSTANTIATE_TEST_SUITE_P(
    App, AppBadFacade,
    ::testing::Values(
        BadCall{"launch\nfacade ShowInterstitial Home Mediation true true",
                "t.scn:2: unknown facade call 'ShowInterstitial'; expected one of StartMediationPlugin, "
                "IsPluginInitialized, AddRemoteConfigDefaultValues, GetServerValues, Get, ShowBanner, "
                "ShowIntersitial, IsInterstitialLoaded, ShowRewardedVideo, IsRewardedVideoLoaded, RemoveAds, "
                "IsAdsRemoved, GameStartEvent, SendLevel_Start, SendLevel_EndWin, SendLevel_EndLose, TrackAdjustLevelEvent, "
                "OpenLink_RateUs, OpenLink_MoreGames, OpenLink_PrivacyPolicy, SeassionNumber, "
                "SetSeassionNumber, ShowInternetDialogue or SetShowInternetDialogue\n"},
        BadCall{"launch\nfacade ShowBanner Both",
                "t.scn:2: facade ShowBanner takes 3 arguments, found 1; expected facade ShowBanner BANNER_TYPE "
                "BANNER_POSITION true|false\n"},
        BadCall{"launch\nfacade IsAdsRemoved now",
                "t.scn:2: facade IsAdsRemoved takes 0 arguments, found 1; expected facade IsAdsRemoved\n"},
        BadCall{"launch\nfacade ShowBanner 4 0 true",
                "t.scn:2: facade ShowBanner bannerType: '4' is not a banner type; expected one of NONE, SimpleBanner, "
                "SqaureBanner or Both, or 0 to 3\n"},
        BadCall{"launch\nfacade ShowBanner Both Middle true",
                "t.scn:2: facade ShowBanner adPosition: 'Middle' is not a banner position; expected one of TopCenter, "
                "BottomCenter, TopLeft or TopRight, or 0 to 3\n"},
        BadCall{"launch\nfacade ShowIntersitial Home Max true true",
                "t.scn:2: facade ShowIntersitial type: 'Max' is not an interstitial type; expected one of Admob or "
                "Mediation, or 0 or 1\n"},
        BadCall{"launch\nfacade ShowIntersitial Home 1 yes true",
                "t.scn:2: facade ShowIntersitial WithTimer: 'yes' is not true or false; expected facade "
                "ShowIntersitial TEXT INTERSTITIAL_TYPE true|false true|false\n"},
        BadCall{"launch\nfacade SetSeassionNumber 3000000000",
                "t.scn:2: facade SetSeassionNumber value: '3000000000' is not a 32-bit whole number; expected facade "
                "SetSeassionNumber WHOLE_NUMBER\n"},
        BadCall{"facade RemoveAds\nlaunch", "t.scn:1: facade before launch; expected launch first\n"}));

// A launched app whose first scene builds no mediation root has no facade.
TEST(AppFacade, WithoutAFacadeTheRunStopsWithOneLine) {
  // The call is well formed and comes after launch, so what is refused is the app's state: the
  // opened scene has built no facade to call. It still counts as bad input, not as a failed run.
  const RunResult run = RunDemoText("launch DemoHome\nfacade IsAdsRemoved\n");
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_THAT(run.err, HasSubstr("t.scn:2: facade IsAdsRemoved, but the app has no facade; expected a launched app "
                                 "whose first scene builds the mediation root\n"));
}

}  // namespace
}  // namespace armory::test
