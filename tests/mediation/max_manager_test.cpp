/*
 * Runs MaxManager against a fake SDK that records the calls it receives and fires network events
 * on demand. A test builds a MaxRig, calls the manager, fires events, runs frames and then
 * compares SDK calls, log lines and analytics lines. An event takes effect only when a frame
 * drains it to the main thread, so a check made straight after a Fire call still sees the old
 * state. Loading needs a fixed order: InitializeMaxMediation, then the started event, then at
 * least one frame. The started flag is a static on PluginsInitializerScript, so its value is
 * shared across rigs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "max_rig.h"
#include "mediation/services/plugins_initializer_script.h"

namespace {

using mediation_test::kBannerUnit;
using mediation_test::kInterstitialUnit;
using mediation_test::kRewardedUnit;
using mediation_test::kSdkKey;
using mediation_test::kSquareUnit;
using mediation_test::MaxRig;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string kDeviceId = "38400000-8cf0-11bd-b23e-10b96e40000d";

TEST(MaxManager, StartUpGivesTheKeyLogsTheIdentifierAndRegistersATestDeviceOnlyWhenItShould) {
  // One start-up scenario with everything it should leave behind. The calls are matched exactly
  // and in order. An empty gad_line means that no identifier line is expected at all, which
  // differs from a line whose identifier part is blank.
  struct Case {
    const char* name;
    bool testing_mode;
    std::string advertising_id;
    std::string throw_on_key, throw_on_initialize;
    std::vector<std::string> calls;
    std::string gad_line;
    std::vector<std::string> reports;
  };
  // The call lists fix the order of start-up: the started handler is attached before
  // InitializeSdk, so the event cannot be missed, and the key goes in before the test device. A
  // refused key ends the sequence there, so that case has neither an identifier line nor an
  // InitializeSdk call. A failing InitializeSdk comes after the identifier was logged, so that
  // case expects both lines.
  const Case cases[] = {
      {"testing mode with an identifier",
       true,
       kDeviceId,
       "",
       "",
       {"AddSdkInitializedHandler", "SetSdkKey", "SetTestDeviceAdvertisingIdentifiers " + kDeviceId,
        "InitializeSdk"},
       "Analytics Call : gadId : " + kDeviceId,
       {}},
      {"testing mode without an identifier: no test device, still started",
       true,
       "",
       "",
       "",
       {"AddSdkInitializedHandler", "SetSdkKey", "InitializeSdk"},
       "Analytics Call : gadId : ",
       {}},
      {"out of testing mode",
       false,
       kDeviceId,
       "",
       "",
       {"AddSdkInitializedHandler", "SetSdkKey", "InitializeSdk"},
       "Analytics Call : gadId : " + kDeviceId,
       {}},
      {"the start throws",
       true,
       kDeviceId,
       "",
       "java.lang.IllegalStateException: no context",
       {"AddSdkInitializedHandler", "SetSdkKey", "SetTestDeviceAdvertisingIdentifiers " + kDeviceId,
        "InitializeSdk"},
       "Analytics Call : gadId : " + kDeviceId,
       {"error Error On MaxSdk.InitializeSdk: java.lang.IllegalStateException: no context"}},
      {"the key is refused",
       true,
       kDeviceId,
       "bad key",
       "",
       {"AddSdkInitializedHandler", "SetSdkKey"},
       "",
       {"error Error On MaxSdk.InitializeSdk: bad key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaxRig rig(c.testing_mode);
    if (!c.testing_mode) {
      // Out of testing mode the log follows the remote switch; open it.
      PluginsInitializerScript::FirebaseInitialized = true;
      rig.phone.Facade(true);
    }
    rig.phone.platform.Java().SetAdvertisingId(c.advertising_id);
    rig.sdk.throw_on_sdk_key = c.throw_on_key;
    rig.sdk.throw_on_initialize = c.throw_on_initialize;
    PluginsInitializerScript::MaxMediationIsInitialized = true;  // a stale value is cleared first

    rig.max->InitializeMaxMediation();
    rig.Frames(2);

    EXPECT_THAT(rig.sdk.Calls(), ElementsAreArray(c.calls));
    // This holds for the refused key too: the fake keeps the value it was handed even when it
    // throws. The recorded call is just "SetSdkKey", so the value has to be checked separately.
    EXPECT_EQ(rig.sdk.SdkKey(), kSdkKey);
    const std::vector<std::string> logs = rig.NewLogs();
    // Every caught failure is also the tagged log's error line, written
    // whatever the log switch says.
    std::vector<std::string> expected_logs;
    if (!c.gad_line.empty()) expected_logs.push_back(c.gad_line);
    // Six characters is the length of the "error " prefix the journal adds. "error Error On
    // MaxSdk.InitializeSdk: bad key" therefore becomes "Error In : Error On MaxSdk.InitializeSdk:
    // bad key".
    for (const std::string& report : c.reports) expected_logs.push_back("Error In : " + report.substr(6));
    EXPECT_THAT(logs, ElementsAreArray(expected_logs));
    EXPECT_THAT(rig.analytics->lines, ElementsAreArray(c.reports));
    EXPECT_FALSE(PluginsInitializerScript::MaxMediationIsInitialized) << "not started before the started event";
    // The adapters subscribe when the started event is handled, not during InitializeMaxMediation,
    // so no banner handler may exist yet.
    EXPECT_EQ(rig.sdk.Subscriptions(device::MaxAdFormat::Banner), 0u);
  }
}

TEST(MaxManager, TheStartedEventMarksMaxStartedAndHooksTheAdaptersInOrder) {
  MaxRig rig;
  rig.max->InitializeMaxMediation();
  // Drops the start-up calls so that the list below holds only what the started event causes.
  rig.sdk.ClearCalls();
  rig.sdk.FireStarted(device::MaxSdkConfiguration{false, "DE"});  // any configuration
  EXPECT_FALSE(PluginsInitializerScript::MaxMediationIsInitialized) << "only on the main thread's drain";
  rig.Frames(1);
  EXPECT_TRUE(PluginsInitializerScript::MaxMediationIsInitialized);
  // The match is exact, so it also shows that hooking these four adapters requests no advert;
  // loading waits for an explicit Load call.
  EXPECT_THAT(rig.sdk.Calls(),
              ElementsAre("Subscribe banner", "Subscribe mrec", "Subscribe interstitial", "Subscribe rewarded"));
}

TEST(MaxManager, BeforeTheStartedEventLoadsDoNothingAndEveryLoadedTestIsFalse) {
  MaxRig rig;
  rig.max->InitializeMaxMediation();
  rig.sdk.ClearCalls();
  // Whatever the adapters and the network hold, MAX has not started.
  rig.banner->isloaded = true;
  rig.square->isloaded = true;
  // The two full-screen formats answer from the SDK's ready state, while the banner and the square
  // banner answer from their own isloaded field, so each pair is prepared in its own way.
  rig.sdk.SetReady(kInterstitialUnit, true);
  rig.sdk.SetReady(kRewardedUnit, true);

  rig.max->LoadBanner();
  rig.max->LoadMRecAds();
  rig.max->LoadInterstitial();
  rig.max->LoadRewardedAd();
  EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
  EXPECT_FALSE(rig.max->IsBannerLoaded());
  EXPECT_FALSE(rig.max->IsSqaureBannerLoaded());
  EXPECT_FALSE(rig.max->IsInterstitialLoaded());
  EXPECT_FALSE(rig.max->IsVideoLoaded());

  // Nothing is loaded between the two groups of checks. The answers turn from false to true purely
  // because the started flag is now set.
  rig.sdk.FireStarted();
  rig.Frames(1);
  EXPECT_TRUE(rig.max->IsBannerLoaded());
  EXPECT_TRUE(rig.max->IsSqaureBannerLoaded());
  EXPECT_TRUE(rig.max->IsInterstitialLoaded());
  EXPECT_TRUE(rig.max->IsVideoLoaded());
  rig.sdk.SetReady(kInterstitialUnit, false);
  EXPECT_FALSE(rig.max->IsInterstitialLoaded()) << "the network's ready test, asked each time";
}

TEST(MaxManager, AFailedStartLeavesMaxNotStartedForTheRun) {
  MaxRig rig;
  rig.sdk.throw_on_initialize = "boom";
  rig.max->InitializeMaxMediation();
  // No started event is fired here, so these frames give the manager no later chance to become
  // started.
  rig.Frames(2);
  rig.max->LoadInterstitial();
  rig.max->LoadRewardedAd();
  rig.max->LoadBanner();
  EXPECT_THAT(rig.sdk.Calls("Load"), IsEmpty());
  EXPECT_THAT(rig.sdk.Calls("Create"), IsEmpty());
  // The single line belongs to the failed start. The three load requests after it are dropped
  // without adding a report of their own.
  EXPECT_THAT(rig.analytics->lines, ElementsAre("error Error On MaxSdk.InitializeSdk: boom"));
}

TEST(MaxManager, CallBackReceivedFollowsTheFirstLoadAnswerOfEachAdapter) {
  MaxRig rig;
  rig.Start();
  EXPECT_FALSE(rig.max->IsAnyBannerCallBackReceived());
  EXPECT_FALSE(rig.max->IsAnySqaureBannerCallBackReceived());
  EXPECT_FALSE(rig.max->IsAnyInterstitialCallBackReceived());
  EXPECT_FALSE(rig.max->IsAnyRewardedVideoCallBackReceived());
  // Two formats fail and two load, because either kind of answer counts as a callback received.
  // The flag tells that the network has replied, not that an advert is available.
  rig.sdk.FireLoadFailed(device::MaxAdFormat::Banner, kBannerUnit);
  rig.sdk.FireLoaded(device::MaxAdFormat::MRec, kSquareUnit);
  rig.sdk.FireLoadFailed(device::MaxAdFormat::Interstitial, kInterstitialUnit);
  rig.sdk.FireLoaded(device::MaxAdFormat::Rewarded, kRewardedUnit);
  rig.Frames(1);
  EXPECT_TRUE(rig.max->IsAnyBannerCallBackReceived());
  EXPECT_TRUE(rig.max->IsAnySqaureBannerCallBackReceived());
  EXPECT_TRUE(rig.max->IsAnyInterstitialCallBackReceived());
  EXPECT_TRUE(rig.max->IsAnyRewardedVideoCallBackReceived());
  // A later answer of the other kind never clears it.
  rig.sdk.FireLoaded(device::MaxAdFormat::Banner, kBannerUnit);
  rig.sdk.FireLoadFailed(device::MaxAdFormat::Rewarded, kRewardedUnit);
  rig.Frames(1);
  EXPECT_TRUE(rig.max->IsAnyBannerCallBackReceived());
  EXPECT_TRUE(rig.max->IsAnyRewardedVideoCallBackReceived());
}

TEST(MaxManager, WithoutAdaptersOrWithoutAnSdkEveryOperationIsSafeAndAnswersNo) {
  {
    // Here the MaxSdk service is registered as null, so the manager has to get through start,
    // load, show and query calls without an SDK to forward them to.
    MaxRig rig(true, /*with_sdk=*/false);
    rig.max->InitializeMaxMediation();
    rig.Frames(1);
    EXPECT_FALSE(PluginsInitializerScript::MaxMediationIsInitialized);
    rig.max->LoadInterstitial();
    rig.max->ShowInterstitial();
    rig.max->ShowRewardedAd();
    EXPECT_FALSE(rig.max->IsVideoLoaded());
    EXPECT_THAT(rig.NewLogs(), IsEmpty()) << "no SDK, nothing to say";
  }
  {
    MaxRig rig;
    // MAX is fully started first, so the started check lets these calls through and only the
    // missing adapters can stop them.
    rig.Start();
    rig.max->maxBannerScript = nullptr;
    rig.max->maxSqaureBannerScript = nullptr;
    rig.max->maxIntersititialScript = nullptr;
    rig.max->maxRewardedVideoScript = nullptr;
    // Clears the key, start and subscription calls made by Start, which would otherwise fail the
    // empty check below.
    rig.sdk.ClearCalls();
    rig.max->LoadBanner();
    rig.max->ShowBanner(1);
    rig.max->HideSquareBanner();
    rig.max->ShowInterstitial();
    rig.max->LoadRewardedAd();
    EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
    EXPECT_FALSE(rig.max->IsAnyInterstitialCallBackReceived());
    EXPECT_FALSE(rig.max->IsBannerLoaded());
  }
}

TEST(MaxManager, APositionOutsideMaxsCodesIsRefusedInOneLine) {
  MaxRig rig;
  rig.Start();
  // Both views are loaded first, so a position that got past the range check would show up as an
  // SDK call.
  rig.sdk.FireLoaded(device::MaxAdFormat::Banner, kBannerUnit);
  rig.sdk.FireLoaded(device::MaxAdFormat::MRec, kSquareUnit);
  rig.Frames(1);
  // The returned lines are discarded; the call moves the rig's log position past the loading
  // messages.
  rig.NewLogs();
  rig.sdk.ClearCalls();
  // 9 and -1 lie just outside the two ends of 0..8. Each must be stopped before the adapter is
  // reached, leaving one log line and no SDK call.
  rig.max->ShowBanner(9);
  rig.max->ShowSquareBanner(-1);
  EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
  EXPECT_THAT(rig.NewLogs(), ElementsAre("MaxManager.ShowBanner: expected a MAX position code 0..8, got 9",
                                         "MaxManager.ShowSquareBanner: expected a MAX position code 0..8, got -1"));
  EXPECT_FALSE(MaxBannerScript::SimpleBannerIsShowing);
  // 8 is the highest accepted code and maps to BottomRight, so the upper bound is inclusive. It
  // also shows that the earlier refusal does not block a later valid request.
  rig.max->ShowBanner(8);
  EXPECT_THAT(rig.sdk.Calls("UpdateBannerPosition"), ElementsAre("UpdateBannerPosition " + kBannerUnit + " BottomRight"));
}

TEST(MaxManager, TheSdkKeyNeverReachesTheLogOrTheTrace) {
  MaxRig rig;
  rig.phone.platform.Java().SetAdvertisingId(kDeviceId);
  rig.Start();
  rig.sdk.FireLoadFailed(device::MaxAdFormat::Interstitial, kInterstitialUnit);
  // Long enough for the retry that follows the failed load by two seconds, so the trace is read
  // after that request as well.
  rig.Seconds(3);
  // Each event is searched as its whole dumped text, so the key would be found in whichever field
  // it appeared.
  for (const auto& event : rig.phone.trace.Events()) EXPECT_THAT(event.dump(), Not(HasSubstr(kSdkKey)));
  // Proves the key did reach the SDK; without this the search above could pass simply because no
  // key was ever used.
  EXPECT_EQ(rig.sdk.SdkKey(), kSdkKey);
}

}  // namespace
