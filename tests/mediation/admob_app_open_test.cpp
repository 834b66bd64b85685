/*
 * Drives the app-open adapter through load, age limit, show, failure and close against a fake ad
 * SDK and a simulated clock. The fake's answers and events wait until the next frame, so a test
 * lets a frame run before it checks what the adapter did with them. The initialized flag and the
 * on-screen flag are static, outside the phone object; the tests set the first by hand instead of
 * running the SDK's start-up.
 */
#include <gtest/gtest.h>

#include "admob_phone.h"
#include "mediation/services/plugins_initializer_script.h"

namespace admob_test {
namespace {

// An app-open advert held since `age` hours of the device's clock.
std::shared_ptr<support::FakeAdMobSdk::Ad> HeldFor(AdMobPhone& phone, double hours) {
  PluginsInitializerScript::AdmobIsInitialized = true;
  phone.admob->LoadOpenAd();
  auto ad = phone.sdk.Fill(AdMobFormat::AppOpen);
  // Fill only queues the SDK's answer. This frame hands it to the adapter, so the advert's age
  // counts from before the clock is moved.
  phone.Drain();
  // The app sits in the background: the UTC clock moves, game time does not.
  phone.world.AdvanceRealTimeWithoutFrames(hours * 3600.0);
  phone.Drain();
  return ad;
}

TEST(AdMobAppOpen, AnAdvertIsShownUntilItIsFourHoursOldThenItStaysHeldUnshownAndNothingNewIsAskedFor) {
  struct Case {
    double hours;
    bool shown;
  };
  // The limit itself is already too old: 3.99 h, or 14364 s, is still shown, while 4.0 h, or 14400
  // s, is refused as expired.
  for (const Case& c : std::vector<Case>{{0, true}, {3.99, true}, {4.0, false}, {30, false}}) {
    SCOPED_TRACE(std::to_string(c.hours) + " h");
    AdMobPhone phone;
    auto ad = HeldFor(phone, c.hours);
    // Counting the lines here leaves the load's own lines out of the comparison below.
    const size_t first = phone.Logs().size();
    EXPECT_EQ(phone.admob->ShowOpenAd(),
              c.shown ? adapter_kit::ShowAnswer::kHandedOver : adapter_kit::ShowAnswer::kExpired);
    EXPECT_EQ(ad->Shows(), c.shown ? 1 : 0);
    EXPECT_EQ(AdsManager::IsAdShowing, c.shown);
    EXPECT_TRUE(phone.admob->IsAppOpenLoaded()) << "the ads manager still sees an advert";
    EXPECT_EQ(phone.LogsFrom(first),
              std::vector<std::string>{c.shown ? "Ads Call : Admob AppOpen shown"
                                               : "Ads Call : Admob AppOpen not available : IsAdAvailable : False : "
                                                 "isShowingAd : False"});
    phone.Advance(5);
    // Still the one request from HeldFor: neither showing the advert nor refusing it for age asks
    // for another within five seconds.
    EXPECT_EQ(phone.sdk.LoadsOf(AdMobFormat::AppOpen), 1);
    EXPECT_FALSE(ad->Destroyed());
  }
}

TEST(AdMobAppOpen, AShowThatRaisesIsReportedAndTheFlagIsClearedASecondLaterAsAfterAFailedDisplay) {
  AdMobPhone phone;
  auto ad = HeldFor(phone, 0);
  ad->ThrowOnShow("activity is finishing");
  EXPECT_EQ(phone.admob->ShowOpenAd(), adapter_kit::ShowAnswer::kRaised);
  EXPECT_EQ(phone.analytics->Errors(), std::vector<std::string>{"Error On ShowOpenAd: activity is finishing"});
  EXPECT_TRUE(phone.Logged("Error In : Error On ShowOpenAd: activity is finishing"));
  // The on-screen flag is set although the show raised, and only the delayed clearing takes it
  // back. The steps of 0.9 s and 0.2 s bracket that one second: still set after 54 frames, clear
  // after 66.
  EXPECT_TRUE(AdsManager::IsAdShowing);
  phone.Advance(0.9);
  EXPECT_TRUE(AdsManager::IsAdShowing);
  phone.Advance(0.2);
  EXPECT_FALSE(AdsManager::IsAdShowing) << "a raised show must not block every later advert";
  EXPECT_EQ(phone.sdk.LoadsOf(AdMobFormat::AppOpen), 1) << "the advert stays held; no new request";
}

TEST(AdMobAppOpen, TheLifeOfOneAdvertInTheLog) {
  AdMobPhone phone;
  PluginsInitializerScript::AdmobIsInitialized = true;
  const size_t first = phone.Logs().size();
  phone.admob->LoadOpenAd();
  phone.sdk.Fail(AdMobFormat::AppOpen, {"Request Error: No ad to show.", "{}", 3});
  phone.Drain();
  // The first retry comes two seconds after the failure. Without this wait there would be no
  // second request for Fill to answer.
  phone.Advance(2.1);
  auto ad = phone.sdk.Fill(AdMobFormat::AppOpen);
  phone.Drain();
  phone.admob->ShowOpenAd();
  ad->Open();
  ad->Pay({1500, "USD", 3});
  ad->Close();
  // The open, paid and close events are handed over in this one frame in the order sent, and the
  // close asks for the next advert, which gives the last expected line.
  phone.Drain();
  EXPECT_EQ(phone.LogsFrom(first), (std::vector<std::string>{
                                       "Ads Call : Admob AppOpen Starting loading appopen ad",
                                       "Ads Server CallBack : Admob AppOpen ad is null",
                                       "Ads Server CallBack : Admob AppOpen error is not null : Request Error: No ad to show.",
                                       "Ads Call : Admob AppOpen Starting loading appopen ad",
                                       "Ads Server CallBack : Admob AppOpen Loaded",
                                       "Ads Call : Admob AppOpen shown",
                                       "Ads Server CallBack : Admob AppOpen Displayed",
                                       "Ads Server CallBack : Admob AppOpen Received paid event. : USD : 1500",
                                       "Ads Server CallBack : Admob AppOpen Closed",
                                       "Ads Call : Admob AppOpen Starting loading appopen ad",
                                   }));
  // The report carries the scene's unit id even though the phone runs in testing mode with test
  // units set.
  EXPECT_EQ(phone.analytics->reports, std::vector<std::string>{"paid app_open scene-app-open 1500"});
}

TEST(AdMobAppOpen, TheLoadTimeIsTheDevicesUtcClockAtTheLoad) {
  AdMobPhone phone;
  PluginsInitializerScript::AdmobIsInitialized = true;
  // Game time stands still during these 90 s, so a load time taken from it, or from the start of
  // the world, would fall short of the second check.
  phone.world.AdvanceRealTimeWithoutFrames(90);
  phone.admob->LoadOpenAd();
  phone.sdk.Fill(AdMobFormat::AppOpen);
  phone.Drain();
  EXPECT_DOUBLE_EQ(phone.appOpen->loadTime, phone.world.UtcNow());
  EXPECT_GE(phone.appOpen->loadTime, engine::World::kDefaultUtcStart + 90);
}

}  // namespace
}  // namespace admob_test
