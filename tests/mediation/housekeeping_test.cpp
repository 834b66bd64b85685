#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mediation/services/game_links.h"
#include "mediation/services/loading_script.h"
#include "mediation/services/low_memory_script.h"
#include "mediation_phone.h"
#include "platform/engine/widgets.h"

namespace {

using engine::test::RunFrames;
using mediation_test::MediationPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LowMemory, EachWarningAsksForAFullCollectionUntilTheHandlerIsGone) {
  // Alone: the root's own handler would answer the warnings too.
  MediationPhone phone{MediationPhone::SdkManagerAlone{}};
  auto& handler = phone.world.CreateObject("LowMemory").AddComponent<LowMemoryScript>();
  RunFrames(phone.world, 1);
  phone.world.NotifyLowMemory();
  phone.world.NotifyLowMemory();
  EXPECT_EQ(phone.trace.OfType("memory").size(), 2u);
  phone.world.Destroy(handler.Object());
  RunFrames(phone.world, 1);
  phone.trace.Clear();
  phone.world.NotifyLowMemory();
  EXPECT_THAT(phone.trace.OfType("memory"), IsEmpty());
}

TEST(Links, EachOpensItsAddressAndTheFirstLinksObjectIsTheInstance) {
  // Alone: the root's own would be the first.
  MediationPhone phone{MediationPhone::SdkManagerAlone{}};
  auto& links = phone.world.CreateObject("Links").AddComponent<GameLinks>();
  links.RateUs = "market://details?id=com.armory.weaponsimulator";
  links.MoreGames = "https://play.google.com/store/apps/dev?id=armory";
  links.PrivacyPolicy = "https://armory.example/privacy";
  auto& later = phone.world.CreateObject("MoreLinks").AddComponent<GameLinks>();
  ASSERT_EQ(GameLinks::Instance.Get(), &links);
  EXPECT_NE(GameLinks::Instance.Get(), &later);

  GameLinks::Instance->OpenLink_RateUs();
  GameLinks::Instance->OpenLink_MoreGames();
  GameLinks::Instance->OpenLink_PrivacyPolicy();
  std::vector<std::string> opened;
  for (const auto& e : phone.trace.OfType("link")) opened.push_back(e["url"]);
  EXPECT_THAT(opened, ElementsAre(links.RateUs, links.MoreGames, links.PrivacyPolicy));

  // A scene that left an address out opens nothing, and says so.
  phone.trace.Clear();
  later.OpenLink_RateUs();
  EXPECT_THAT(phone.trace.OfType("link"), IsEmpty());
  EXPECT_THAT(phone.Logs(), ElementsAre("GameLinks: no address set for this link"));
}

// The bar at 60 fps, by game seconds since it started.
class LoadingBar : public ::testing::Test {
 protected:
  LoadingBar() {
    engine::GameObject& bar = phone_.world.CreateObject("Bar");
    fill_ = &bar.AddComponent<engine::Image>("loading_fill");
    fill_->filled = true;
    fill_->SetFillAmount(0.7f);  // whatever the scene left
    loading_ = &phone_.world.CreateObject("Loading").AddComponent<KelvrinMediation::LoadingScript>();
    loading_->LoadingFillImage = fill_;
  }
  MediationPhone phone_;
  engine::Image* fill_;
  KelvrinMediation::LoadingScript* loading_;
};

TEST_F(LoadingBar, CreepsWhileTheServicesStartThenRunsToTheEnd) {
  // Emptied when it starts, then one frame's step in that same frame.
  RunFrames(phone_.world, 1);
  EXPECT_NEAR(fill_->FillAmount(), 0.1f / 60, 1e-5f);
  RunFrames(phone_.world, 59);
  EXPECT_NEAR(fill_->FillAmount(), 0.1f, 1e-4f) << "a tenth a second";
  RunFrames(phone_.world, 5 * 60);
  EXPECT_NEAR(fill_->FillAmount(), 0.6f, 1e-3f) << "six seconds in, as the start-up ends";
  PluginsInitializerScript::AllSDKInitialized = true;
  int frames = 0;
  while (fill_->FillAmount() < 1 && frames < 120) {
    RunFrames(phone_.world, 1);
    ++frames;
  }
  // The 0.4 left at a whole bar a second, give or take the last step's
  // rounding; it ends at exactly 1, never short of it or past it.
  EXPECT_GE(frames, 24);
  EXPECT_LE(frames, 25);
  EXPECT_EQ(fill_->FillAmount(), 1.0f);
  RunFrames(phone_.world, 10);
  EXPECT_FLOAT_EQ(fill_->FillAmount(), 1);
}

TEST_F(LoadingBar, WithoutABarItDoesNothingAndTheFirstBarScriptIsTheInstance) {
  auto& second = phone_.world.CreateObject("Second").AddComponent<KelvrinMediation::LoadingScript>();
  RunFrames(phone_.world, 30);
  EXPECT_EQ(KelvrinMediation::LoadingScript::Instance.Get(), loading_);
  EXPECT_NE(KelvrinMediation::LoadingScript::Instance.Get(), &second);
  phone_.world.Destroy(fill_->Object());
  RunFrames(phone_.world, 30);  // its bar gone, the script goes on without one
  EXPECT_TRUE(phone_.world.Find("Loading"));
}

}  // namespace
