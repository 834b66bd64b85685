/*
 * Drives the banner and the square banner through the MAX manager against a fake SDK that records
 * the calls it gets, and checks those calls, the log lines and the showing flags. One test body
 * serves both formats by walking a table of member pointers and expected texts. The order is
 * start, load, the network's loaded event, then show, and a frame is run after an event before its
 * effect is checked. NewLogs and ClearCalls drop what earlier steps produced, so that exact lists
 * can be compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "max_rig.h"

namespace {

using mediation_test::kBannerUnit;
using mediation_test::kSquareUnit;
using mediation_test::MaxRig;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The banner and the square banner, as the ads manager drives them.
struct Kind {
  const char* name;
  device::MaxAdFormat format;
  std::string unit;
  std::string create, show, hide, move;  // the SDK's calls
  std::string label;                     // how the show line names it
  // Kept whole for each kind because they follow no common pattern: the banner's failure line has
  // two colons before the reason and the square one's has one. The spelling "SqaureBanner" is part
  // of the text the code writes, so it must match here.
  std::string loaded_line, failed_line, paid_line, paid_report;
  void (MaxManager::*load)();
  void (MaxManager::*show_at)(int32_t);
  void (MaxManager::*hide_it)();
  bool (MaxManager::*is_loaded)() const;
  // Points at a static of the script, so the flag belongs to no single rig and is read without
  // one.
  bool* showing;
  // Sets the kind's own switch and coordinates on the ads manager, whose field names differ
  // between the two.
  std::function<void(AdsManager&, bool, engine::Vec2)> fixed;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"banner", device::MaxAdFormat::Banner, kBannerUnit, "CreateBanner " + kBannerUnit + " TopCenter",
       "ShowBanner " + kBannerUnit, "HideBanner " + kBannerUnit, "UpdateBannerPosition " + kBannerUnit, "MAX Banner",
       "Ads Server CallBack : MAX Banner ad loaded",
       "Ads Server CallBack : MAX Banner failed to load with error code:  : NoFill",
       "Ads Server CallBack : MAX Banner revenue paid", "banner " + kBannerUnit + " banner 0.012500",
       &MaxManager::LoadBanner, &MaxManager::ShowBanner, &MaxManager::HideBanner, &MaxManager::IsBannerLoaded,
       &MaxBannerScript::SimpleBannerIsShowing,
       [](AdsManager& ads, bool use, engine::Vec2 at) {
         ads.UseSimpleBannerFixedPosition = use;
         ads.SimpleBannerPosition = at;
       }},
      {"square banner", device::MaxAdFormat::MRec, kSquareUnit, "CreateMRec " + kSquareUnit + " BottomCenter",
       "ShowMRec " + kSquareUnit, "HideMRec " + kSquareUnit, "UpdateMRecPosition " + kSquareUnit,
       "MAX SqaureBanner", "Ads Server CallBack : MAX SqaureBanner ad loaded",
       "Ads Server CallBack : MAX SqaureBanner ad failed to load with error code : NoFill",
       "Ads Server CallBack : MAX SqaureBanner ad revenue paid", "mrec " + kSquareUnit + " mrec 0.012500",
       &MaxManager::LoadMRecAds, &MaxManager::ShowSquareBanner, &MaxManager::HideSquareBanner,
       &MaxManager::IsSqaureBannerLoaded, &MaxSqaureBannerScript::SqaureBannerIsShowing,
       [](AdsManager& ads, bool use, engine::Vec2 at) {
         ads.UseSqaureBannerFixPosition = use;
         ads.SqaureBannerPosition = at;
       }},
  };
  return kinds;
}

TEST(MaxBanners, LoadCreatesTheAdvertAtItsPlaceOnlyOnceMaxHasStarted) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    MaxRig rig;
    // Initialization alone is not enough: until the SDK's started event has been handled, a load
    // sends nothing.
    rig.max->InitializeMaxMediation();
    rig.sdk.ClearCalls();
    (rig.max->*k.load)();
    EXPECT_THAT(rig.sdk.Calls(), IsEmpty());
    rig.sdk.FireStarted();
    rig.Frames(1);
    rig.sdk.ClearCalls();
    (rig.max->*k.load)();
    ASSERT_FALSE(rig.sdk.Calls().empty());
    // Only the first call is compared, because the banner follows its create call with one for its
    // size.
    EXPECT_EQ(rig.sdk.Calls().front(), k.create);
  }
}

TEST(MaxBanners, TheBannersSizeSettingGivesTheExtraParameterOrTheWidthAndTheSquareBannerNeither) {
  struct Case {
    BannerSize size;
    std::vector<std::string> banner_calls;
  };
  const Case cases[] = {
      // "false" for the adaptive setting is what the app has always sent.
      {BannerSize::Adaptive,
       {"CreateBanner " + kBannerUnit + " TopCenter", "SetBannerExtraParameter " + kBannerUnit + " adaptive_banner=false"}},
      {BannerSize::Simple_320x50, {"CreateBanner " + kBannerUnit + " TopCenter", "SetBannerWidth " + kBannerUnit + " 320"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.size));
    MaxRig rig;
    // Set before the start and the load, so that the create step finds it. The square banner is
    // loaded under the same setting to show that it takes no notice.
    rig.ads->SimpleBannerSize = c.size;
    rig.Start();
    rig.sdk.ClearCalls();
    rig.max->LoadBanner();
    EXPECT_THAT(rig.sdk.Calls(), ElementsAreArray(c.banner_calls));
    rig.sdk.ClearCalls();
    rig.max->LoadMRecAds();
    EXPECT_THAT(rig.sdk.Calls(), ElementsAre("CreateMRec " + kSquareUnit + " BottomCenter"));
  }
}

TEST(MaxBanners, ShowOnlyWhenLoadedAndNotShowingHideOnlyWhenShowing) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    MaxRig rig;
    rig.Start();
    (rig.max->*k.load)();
    rig.NewLogs();
    rig.sdk.ClearCalls();

    (rig.max->*k.show_at)(7);
    EXPECT_THAT(rig.sdk.Calls(), IsEmpty()) << "not loaded yet";
    EXPECT_FALSE(*k.showing);

    rig.sdk.FireLoaded(k.format, k.unit);
    rig.Frames(1);
    EXPECT_THAT(rig.NewLogs(), ElementsAre(k.loaded_line));
    (rig.max->*k.show_at)(7);
    (rig.max->*k.show_at)(0);  // already showing: ignored
    EXPECT_TRUE(*k.showing);
    // Exactly one show and one move prove that the second request was dropped whole; otherwise a
    // second move, for position 0, would follow. Code 7 is BottomCenter.
    EXPECT_THAT(rig.sdk.Calls(), ElementsAre(k.show, k.move + " BottomCenter"));
    EXPECT_THAT(rig.NewLogs(), ElementsAre("Ads Call : " + k.label + " : True : Position : BottomCenter"));

    rig.sdk.ClearCalls();
    (rig.max->*k.hide_it)();
    (rig.max->*k.hide_it)();
    // Two hide requests, one call: the second finds the flag already cleared.
    EXPECT_THAT(rig.sdk.Calls(), ElementsAre(k.hide));
    EXPECT_FALSE(*k.showing);

    // Loading again while on screen hides it first.
    (rig.max->*k.show_at)(1);
    rig.sdk.ClearCalls();
    (rig.max->*k.load)();
    EXPECT_EQ(rig.sdk.Calls().back(), k.hide);
    EXPECT_FALSE(*k.showing);
  }
}

TEST(MaxBanners, AFixedPositionIsPassedAsTheTwoCoordinatesUnchanged) {
  // Both values have a fraction, so any rounding on the way to the SDK would change them.
  const engine::Vec2 at{10.6f, 250.75f};  // the AdMob side would make these 10 and 250
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    MaxRig rig;
    k.fixed(*rig.ads, true, at);
    rig.Start();
    // No load was asked for here; the network's report by itself makes the banner ready to show.
    rig.sdk.FireLoaded(k.format, k.unit);
    rig.Frames(1);
    rig.NewLogs();
    rig.sdk.ClearCalls();
    (rig.max->*k.show_at)(2);
    ASSERT_EQ(rig.sdk.Coordinates().size(), 1u);
    EXPECT_EQ(rig.sdk.Coordinates()[0].first, at.x);
    EXPECT_EQ(rig.sdk.Coordinates()[0].second, at.y);
    EXPECT_THAT(rig.sdk.Calls(k.move), ElementsAre(k.move + " (10.6, 250.75)")) << "no move to the code as well";
    // The log still names the position code, 2 for TopRight, although the coordinates decide the
    // place.
    EXPECT_THAT(rig.NewLogs(), ElementsAre("Ads Call : " + k.label + " : True : Position : TopRight"));
  }
}

TEST(MaxBanners, AFailedBannerIsNotShownNorAskedAgainUntilTheNetworkReportsItLoaded) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    MaxRig rig;
    rig.Start();
    (rig.max->*k.load)();
    rig.NewLogs();
    rig.sdk.FireLoaded(k.format, k.unit);
    // Both events wait for the same frame and are handled in the order fired, so the failure has
    // the last word and the banner no longer counts as loaded.
    rig.sdk.FireLoadFailed(k.format, k.unit);  // a refresh that failed
    rig.Frames(1);
    EXPECT_THAT(rig.NewLogs(), ElementsAre(k.loaded_line, k.failed_line));
    EXPECT_FALSE((rig.max->*k.is_loaded)());
    rig.sdk.ClearCalls();
    (rig.max->*k.show_at)(1);
    // Longer than the 64 seconds at which the full-screen adapters' retry delay is capped, so a
    // retry of that kind would have shown up.
    rig.Seconds(70);
    EXPECT_THAT(rig.sdk.Calls(), IsEmpty()) << "no show, and no new request from this side";

    rig.sdk.FireLoaded(k.format, k.unit);
    rig.Frames(1);
    EXPECT_TRUE((rig.max->*k.is_loaded)());
    (rig.max->*k.show_at)(1);
    // The show refused earlier is not remembered: this one comes from the new request, with its
    // own position.
    EXPECT_THAT(rig.sdk.Calls(), ElementsAre(k.show, k.move + " TopCenter"));
  }
}

TEST(MaxBanners, PaidImpressionsAreLoggedAndPassedOnWhole) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    MaxRig rig;
    rig.Start();
    rig.NewLogs();
    rig.sdk.FireRevenuePaid(k.format, k.unit);
    rig.Frames(1);
    EXPECT_THAT(rig.NewLogs(), ElementsAre(k.paid_line));
    EXPECT_THAT(rig.analytics->lines, ElementsAre(k.paid_report));
  }
  // Without an analytics manager the line is still written and nothing fails.
  MaxRig rig;
  rig.Start();
  rig.phone.world.Destroy(rig.analytics->Object());
  // Completes the destruction. From here on `rig.analytics` refers to a component that is gone, so
  // only the log may be checked.
  rig.Frames(1);
  rig.NewLogs();
  rig.sdk.FireRevenuePaid(device::MaxAdFormat::Banner, kBannerUnit);
  rig.Frames(1);
  EXPECT_THAT(rig.NewLogs(), ElementsAre("Ads Server CallBack : MAX Banner revenue paid"));
}

}  // namespace
