// The simulated phone's advert screen: what it reports of the two networks'
// banner views and of the full-screen advert on screen, as the app shows,
// hides, moves and closes them through the networks, and what the person's
// actions and switches do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using device::AdMobAdPosition;
using device::AdMobAdSize;
using device::AdMobFormat;
using device::MaxAdFormat;
using device::MaxAdViewPosition;
using engine::test::TraceKeeper;
using Json = nlohmann::ordered_json;

// A double, so that 1 / kFps is a sixtieth of a second; with an integer it would divide to 0.
constexpr double kFps = 60;
constexpr const char* kUnit = "unit-1";

// One banner as the screen reports it, in a line a failure prints whole.
std::string Line(const device::ShownBanner& b) {
  // ByCorner guards the two dereferences, as the corner is only read when it holds. The casts cut
  // fractions off, so a left of 20.5 prints as 20.
  std::string where = b.ByCorner() ? "at " + std::to_string(static_cast<int>(*b.left_dp)) + "," +
                                         std::to_string(static_cast<int>(*b.top_dp))
                                   : "code " + std::to_string(b.position_code);
  return std::string(b.network) + " " + std::string(b.format) + " " + std::to_string(static_cast<int>(b.width_dp)) +
         "x" + std::to_string(static_cast<int>(b.height_dp)) + (b.full_width ? " full" : "") + " " + where;
}

class AdScreenTest : public ::testing::Test {
 protected:
  AdScreenTest() { world_.SetTraceSink(&trace_); }
  // Members are destroyed in reverse order, so trace_ goes before world_; clearing the sink here
  // keeps the world from holding a pointer to a dead one.
  ~AdScreenTest() override { world_.SetTraceSink(nullptr); }

  // Adding 0.5 rounds to the nearest whole frame: 0.3 s is 18 frames and 1.0 / kFps is one.
  // Without it, a product a hair under a whole number would lose a frame.
  void RunFor(double seconds) { engine::test::RunFrames(world_, static_cast<int>(seconds * kFps + 0.5), kFps); }
  std::vector<std::string> Banners() const {
    std::vector<std::string> out;
    for (const device::ShownBanner& b : screen_.Banners()) out.push_back(Line(b));
    return out;
  }
  // The person's events of the trace as "type key=value" lines.
  std::vector<std::string> PersonEvents() const {
    // Keeps the trace's order and skips every other event type, so the tests can also see that a
    // refused action left no line. A switch's value reads as on or off, as in "ad_fill off".
    std::vector<std::string> out;
    for (const Json& e : trace_.Events()) {
      const std::string type = e["type"];
      if (type == "ad_person")
        out.push_back(type + " " + e["network"].get<std::string>() + " " + e["format"].get<std::string>() + " " +
                      e["action"].get<std::string>());
      else if (type == "ad_person_acts" || type == "ad_fill")
        out.push_back(type + " " + (e["value"].get<bool>() ? "on" : "off"));
    }
    return out;
  }
  // The callback writes to a local by reference, so the frames that deliver the answer run before
  // the return. ASSERT cannot be used in a function that returns a value, so a failed load is
  // reported and a null pointer still comes back.
  std::shared_ptr<device::AdMobFullScreenAd> LoadAdMob(AdMobFormat format) {
    std::shared_ptr<device::AdMobFullScreenAd> held;
    phone_.AdMob().Load(format, kUnit, [&](std::shared_ptr<device::AdMobFullScreenAd> ad, auto) { held = ad; });
    RunFor(0.3);
    EXPECT_TRUE(held) << "no advert after 0.3 s";
    return held;
  }
  // Show only asks for the advert; callers run frames afterwards to see it on screen. A failed
  // ASSERT leaves this helper but not the test that called it.
  void ShowMaxRewarded() {
    phone_.Max().LoadRewardedAd(kUnit);
    RunFor(0.3);
    ASSERT_TRUE(phone_.Max().IsRewardedAdReady(kUnit));
    phone_.Max().ShowRewardedAd(kUnit);
  }

  // Declaration order matters: phone_ is built from world_, and screen_ is a reference into
  // phone_, so each must come after the one it uses.
  engine::World world_;
  TraceKeeper trace_;
  SimPlatform phone_{world_};
  SimAdScreen& screen_ = phone_.AdScreen();
};

TEST_F(AdScreenTest, IsThePhonesAdvertScreenService) {
  // Compares addresses, so the service the app looks up is the very object these tests drive.
  EXPECT_EQ(world_.GetServices().Get<device::AdScreen>(), &screen_);
  EXPECT_THAT(Banners(), IsEmpty());
  EXPECT_FALSE(screen_.FullScreen());
}

TEST_F(AdScreenTest, AnAdMobBannerShowsOnceLoadedAndFollowsHidesMovesAndItsDestruction) {
  std::shared_ptr<device::AdMobBannerView> view =
      phone_.AdMob().CreateBannerView(kUnit, AdMobAdSize::Banner(), AdMobAdPosition::Bottom);
  view->LoadAd();
  EXPECT_THAT(Banners(), IsEmpty()) << "an empty view shows nothing";
  RunFor(0.3);
  EXPECT_THAT(Banners(), ElementsAre("admob banner 320x50 code 1"));
  view->Hide();
  EXPECT_THAT(Banners(), IsEmpty());
  // Moved while hidden: the new place is kept and shows up at the next Show.
  view->SetPosition(AdMobAdPosition::TopRight);
  view->Show();
  EXPECT_THAT(Banners(), ElementsAre("admob banner 320x50 code 3"));
  view->SetPosition(12, 340);
  EXPECT_THAT(Banners(), ElementsAre("admob banner 320x50 at 12,340"));
  view->SetPosition(AdMobAdPosition::Top);
  EXPECT_THAT(Banners(), ElementsAre("admob banner 320x50 code 0")) << "a position code replaces the corner";
  view->Destroy();
  EXPECT_THAT(Banners(), IsEmpty());
}

TEST_F(AdScreenTest, AnAdMobBannerThatFailedToLoadShowsNothing) {
  // Queued before LoadAd, so that the load takes this outcome.
  phone_.AdMob().QueueLoad("banner", AdLoadOutcome::NoFill());
  std::shared_ptr<device::AdMobBannerView> view =
      phone_.AdMob().CreateBannerView(kUnit, AdMobAdSize::Banner(), AdMobAdPosition::Bottom);
  view->LoadAd();
  RunFor(0.3);
  // An explicit Show rules out that the view is missing merely because it was hidden.
  view->Show();
  EXPECT_THAT(Banners(), IsEmpty());
}

TEST_F(AdScreenTest, AdMobsAdaptiveBannerIsFullWidthAndItsSquareBannerAMediumRectangle) {
  auto adaptive = phone_.AdMob().CreateBannerView(kUnit, phone_.AdMob().FullWidthAdaptiveBannerSize(),
                                                  AdMobAdPosition::Bottom);
  auto square = phone_.AdMob().CreateBannerView(kUnit, AdMobAdSize::MediumRectangle(), AdMobAdPosition::Top);
  adaptive->LoadAd();
  square->LoadAd();
  RunFor(0.3);
  // ElementsAre checks order too: the views are listed in the order they were made.
  EXPECT_THAT(Banners(), ElementsAre("admob banner 360x56 full code 1", "admob square_banner 300x250 code 0"));
}

TEST_F(AdScreenTest, AnAdMobViewTheAppLetGoOfIsNoLongerOnTheScreen) {
  auto view = phone_.AdMob().CreateBannerView(kUnit, AdMobAdSize::Banner(), AdMobAdPosition::Bottom);
  view->LoadAd();
  RunFor(0.3);
  ASSERT_THAT(Banners(), ElementsAre("admob banner 320x50 code 1"));
  // Dropping the app's last pointer is enough, with no Destroy call, so the screen must not keep
  // the view alive itself.
  view.reset();
  EXPECT_THAT(Banners(), IsEmpty());
}

TEST_F(AdScreenTest, MaxBannersShowWhenShownAndLoadedFullWidthUntilAWidthIsSet) {
  // No load is asked for here: creating a MAX view starts it, and the views show at once below
  // when made visible.
  phone_.Max().CreateBanner(kUnit, MaxAdViewPosition::TopCenter);
  phone_.Max().CreateMRec(kUnit, MaxAdViewPosition::BottomCenter);
  RunFor(0.3);
  EXPECT_THAT(Banners(), IsEmpty()) << "MAX's views are made hidden";
  phone_.Max().ShowBanner(kUnit);
  phone_.Max().ShowMRec(kUnit);
  // Position codes are each network's own: 1 is TopCenter for MAX but Bottom for AdMob.
  EXPECT_THAT(Banners(), ElementsAre("max banner 320x50 full code 1", "max square_banner 300x250 code 7"));
  // Setting a width drops the "full" mark, even though 320 is the width already reported.
  phone_.Max().SetBannerWidth(kUnit, 320);
  phone_.Max().UpdateBannerPosition(kUnit, 20.5f, 100);
  phone_.Max().UpdateMRecPosition(kUnit, MaxAdViewPosition::Centered);
  EXPECT_THAT(Banners(), ElementsAre("max banner 320x50 at 20,100", "max square_banner 300x250 code 3"));
  EXPECT_FLOAT_EQ(*screen_.Banners()[0].left_dp, 20.5f) << "MAX's coordinates are kept as given";
  phone_.Max().UpdateBannerPosition(kUnit, MaxAdViewPosition::BottomRight);
  // The banner and the rectangle share one unit id, yet hiding the rectangle leaves the banner up.
  phone_.Max().HideMRec(kUnit);
  EXPECT_THAT(Banners(), ElementsAre("max banner 320x50 code 8"));
}

TEST_F(AdScreenTest, AMaxBannerThatFailedToLoadShowsNothing) {
  // Must come before CreateBanner, which starts the load itself.
  phone_.Max().QueueLoad("banner", AdLoadOutcome::NoFill());
  phone_.Max().CreateBanner(kUnit, MaxAdViewPosition::TopCenter);
  RunFor(0.3);
  phone_.Max().ShowBanner(kUnit);
  EXPECT_THAT(Banners(), IsEmpty());
}

TEST_F(AdScreenTest, AFullScreenAdvertIsReportedFromItsOpeningToItsClose) {
  std::shared_ptr<device::AdMobFullScreenAd> ad = LoadAdMob(AdMobFormat::Interstitial);
  ad->Show();
  EXPECT_FALSE(screen_.FullScreen()) << "on screen from the frame the network opens it";
  RunFor(1);
  std::optional<device::FullScreenAdvert> on = screen_.FullScreen();
  ASSERT_TRUE(on);
  EXPECT_EQ(on->network, "admob");
  EXPECT_EQ(on->format, "interstitial");
  EXPECT_FALSE(on->rewarded);
  // Of the 60 frames run, the first opens the advert, so it has been on screen for 59/60 s, about
  // 0.983.
  EXPECT_NEAR(on->seconds_on_screen, 1 - 1 / kFps, 1e-6);
  EXPECT_EQ(on->seconds_to_reward, 0);
  // Another 66 frames bring the time on screen to 125/60 s, about 2.08, just past the close.
  RunFor(1.1);  // the scripted viewer closes it after 2 s
  EXPECT_FALSE(screen_.FullScreen());
  EXPECT_THAT(PersonEvents(), IsEmpty()) << "the scripted viewer is not the person";
}

TEST_F(AdScreenTest, ARewardedAdvertCountsDownToTheScriptedViewersReward) {
  phone_.AdUser().SetBehaviour(AdUserBehaviour::RewardThenClose(3, 4));
  ShowMaxRewarded();
  RunFor(1);
  std::optional<device::FullScreenAdvert> on = screen_.FullScreen();
  ASSERT_TRUE(on);
  EXPECT_TRUE(on->rewarded);
  // After 60 frames this is 3 - 0.983, about 2.017 s left.
  EXPECT_NEAR(on->seconds_to_reward, 3 - on->seconds_on_screen, 1e-9);
  // 186 frames in all put the advert at about 3.08 s, after the reward at 3 and before the close
  // at 4, so it is still there to be read.
  RunFor(2.1);
  on = screen_.FullScreen();
  ASSERT_TRUE(on);
  EXPECT_TRUE(on->reward_earned);
  EXPECT_EQ(on->seconds_to_reward, 0);
}

TEST_F(AdScreenTest, WhileThePersonActsAdvertsWaitForThemAndTheirActionsAreTraced) {
  screen_.SetPersonActs(true);
  EXPECT_TRUE(screen_.PersonActs());
  ShowMaxRewarded();
  RunFor(1);
  std::optional<device::FullScreenAdvert> on = screen_.FullScreen();
  ASSERT_TRUE(on);
  // The countdown is still reported while the person acts, though nothing pays out when it ends.
  EXPECT_NEAR(on->seconds_to_reward, 5 - on->seconds_on_screen, 1e-9) << "the everyday viewer's five seconds";
  RunFor(30);
  ASSERT_TRUE(screen_.FullScreen()) << "no script closes it";
  EXPECT_FALSE(screen_.FullScreen()->reward_earned) << "nor earns its reward";

  // True means the click was accepted; the network hears it in the next frame, which is why a
  // frame runs before reward_earned is checked.
  EXPECT_TRUE(screen_.EarnReward());
  EXPECT_FALSE(screen_.EarnReward()) << "a second click before the network heard the first";
  RunFor(1.0 / kFps);
  EXPECT_TRUE(screen_.FullScreen()->reward_earned);
  EXPECT_FALSE(screen_.EarnReward()) << "earned once";
  EXPECT_TRUE(screen_.Close());
  EXPECT_FALSE(screen_.Close());
  RunFor(1.0 / kFps);
  EXPECT_FALSE(screen_.FullScreen());
  EXPECT_FALSE(screen_.Close()) << "nothing left to close";
  // EarnReward and Close were each called three times, but only the accepted call of each leaves a
  // line.
  EXPECT_THAT(PersonEvents(),
              ElementsAre("ad_person_acts on", "ad_person max rewarded reward", "ad_person max rewarded close"));
  EXPECT_EQ(trace_.OfType("ad_reward").size(), 1u);
  EXPECT_EQ(trace_.OfType("ad_closed").size(), 1u);
}

TEST_F(AdScreenTest, APlainAdvertHasNoRewardToEarn) {
  screen_.SetPersonActs(true);
  // The returned pointer dies at the end of this statement, and the advert still opens in the next
  // frame, so a show does not depend on the app holding it.
  LoadAdMob(AdMobFormat::AppOpen)->Show();
  RunFor(1.0 / kFps);
  ASSERT_TRUE(screen_.FullScreen());
  EXPECT_FALSE(screen_.EarnReward());
  EXPECT_TRUE(screen_.Close());
  // No frame has run since Close, so the person's action is traced at the click and not when the
  // advert goes. The refused reward left no line.
  EXPECT_THAT(PersonEvents(), ElementsAre("ad_person_acts on", "ad_person admob app_open close"));
}

TEST_F(AdScreenTest, ThePersonStoppingActingHandsTheAdvertsBackToTheEverydayHabits) {
  // Set first so that the result tells: had switching back restored this behaviour, the advert
  // would still be up at the end.
  phone_.AdUser().SetBehaviour(AdUserBehaviour::NeverClose());
  screen_.SetPersonActs(true);
  screen_.SetPersonActs(false);
  LoadAdMob(AdMobFormat::Interstitial)->Show();
  RunFor(1.0 / kFps);
  ASSERT_TRUE(screen_.FullScreen());
  // The single frame above opened the advert at 0 s, so these 120 frames bring it to exactly the 2
  // s at which it closes.
  RunFor(2);
  EXPECT_FALSE(screen_.FullScreen()) << "closed after 2 s, as the everyday viewer does";
  EXPECT_THAT(PersonEvents(), ElementsAre("ad_person_acts on", "ad_person_acts off"));
}

TEST_F(AdScreenTest, TheFillSwitchGoesToBothNetworks) {
  screen_.SetFill(false);
  EXPECT_FALSE(phone_.AdMob().Fill());
  EXPECT_FALSE(phone_.Max().Fill());
  EXPECT_FALSE(screen_.Fill());
  phone_.Max().LoadInterstitial(kUnit);
  RunFor(0.3);
  EXPECT_FALSE(phone_.Max().IsInterstitialReady(kUnit));
  // Exactly one failure: the single load is refused and nothing tries again within the 0.3 s.
  EXPECT_EQ(trace_.OfType("ad_load_failed").size(), 1u);
  screen_.SetFill(true);
  EXPECT_TRUE(phone_.AdMob().Fill() && phone_.Max().Fill() && screen_.Fill());
  EXPECT_THAT(PersonEvents(), ElementsAre("ad_fill off", "ad_fill on"));
}

}  // namespace
}  // namespace sim
