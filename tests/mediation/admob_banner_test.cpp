/*
 * Runs the standard and the square banner adapters through the same tests, using a table of
 * functions and expected texts for each kind. A load creates a view and hides it, a show places it
 * and makes it visible, and the fake SDK records these calls on the view in order. Answers from
 * the SDK take effect at Drain, and a successful one hides the banner again. A failed view stays
 * usable until the retry replaces it. AdMob has to be marked as started before a load creates
 * anything.
 */
#include <gtest/gtest.h>

#include <functional>

#include "admob_phone.h"
#include "mediation/services/plugins_initializer_script.h"

namespace admob_test {
namespace {

using Calls = std::vector<std::string>;

// One of the two banner adapters as the tests drive it.
struct BannerKind {
  const char* name;
  std::function<void(AdMobPhone&)> load;
  std::function<void(AdMobPhone&, int32_t)> show;
  std::function<void(AdMobPhone&)> hide;
  // Takes no phone because the showing flags are static members of the adapters.
  std::function<bool()> showing;
  std::function<void(AdMobPhone&, engine::Vec2)> fix;  // the ads manager's fixed place
  // The first call expected on a new view. The place given at creation is fixed for each kind; a
  // later show moves the view.
  const char* created_at;
  const char* loaded_line;
  // Holds the error text, response and code that FailToLoad gives when called without arguments.
  const char* failed_line;
  const char* not_ready_line;
  // This and the hide text are prefixes; the message of the raised error is appended to them.
  const char* show_error;
  const char* hide_error;
};

// The order matters, since the size test picks the standard banner by index 0 and the square one
// by index 1. Other tests compare the name with "banner" to choose between the kinds where their
// getters or lines differ.
const std::vector<BannerKind>& Kinds() {
  static const std::vector<BannerKind> kinds = {
      {"banner", [](AdMobPhone& p) { p.admob->LoadBanner(); },
       [](AdMobPhone& p, int32_t position) { p.admob->ShowBanner(position); },
       [](AdMobPhone& p) { p.admob->HideBanner(); }, [] { return AdmobBannerScript::SimpleBannerIsShowing; },
       [](AdMobPhone& p, engine::Vec2 at) {
         p.ads->UseSimpleBannerFixedPosition = true;
         p.ads->SimpleBannerPosition = at;
       },
       "create Bottom", "Ads Server CallBack : Admob Banner Loaded event received",
       "Ads Server CallBack : Admob Banner Low Failed To Load : No fill. : Response : {} : Code : 3",
       "Ads Call : Admob Banner is not ready", "Error On ShowBanner: ", "Error On HideBanner: "},
      {"square banner", [](AdMobPhone& p) { p.admob->LoadSqaureBanners(); },
       [](AdMobPhone& p, int32_t position) { p.admob->ShowSquareBanner(position); },
       [](AdMobPhone& p) { p.admob->HideSquareBanner(); }, [] { return AdmobSqaureBannerScript::SqaureBannerIsShowing; },
       [](AdMobPhone& p, engine::Vec2 at) {
         p.ads->UseSqaureBannerFixPosition = true;
         p.ads->SqaureBannerPosition = at;
       },
       "create Top", "Ads Server CallBack : Admob Sqaure Banner Loaded event received",
       "Ads Server CallBack : Admob Sqaure Banner Low Failed To Load : No fill. : Response : {} : Code : 3",
       "Ads Call : Admob Sqaure Banner is not ready", "Error On ShowSquareBanner: ", "Error On HideSquareBanner: "},
  };
  return kinds;
}

TEST(AdMobBanner, ALoadMakesAHiddenViewOfTheRightSizeAndPlaceAndTheNextLoadDestroysTheOldOne) {
  struct Case {
    const char* kind;
    BannerSize size;
    device::AdMobAdSize expected;
  };
  const std::vector<Case> cases = {
      {"banner", BannerSize::Adaptive, support::FakeAdMobSdk::kAdaptiveSize},
      {"banner", BannerSize::Simple_320x50, device::AdMobAdSize::Banner()},
      // The banner size setting is the standard banner's alone.
      {"square banner", BannerSize::Adaptive, device::AdMobAdSize::MediumRectangle()},
      {"square banner", BannerSize::Simple_320x50, device::AdMobAdSize::MediumRectangle()},
  };
  for (const Case& c : cases) {
    // The string_view makes this a comparison of characters; two plain char pointers would be
    // compared by address.
    const BannerKind& kind = std::string_view(c.kind) == "banner" ? Kinds()[0] : Kinds()[1];
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(static_cast<int>(c.size)));
    AdMobPhone phone;
    PluginsInitializerScript::AdmobIsInitialized = true;
    // Set before the load, because the size is given to the view when it is created.
    phone.ads->SimpleBannerSize = c.size;
    kind.load(phone);
    auto first = phone.sdk.LastBanner();
    ASSERT_TRUE(first);
    // The load hides the view straight away, without waiting for an answer.
    EXPECT_EQ(first->Calls(), (Calls{kind.created_at, "load", "hide"}));
    EXPECT_EQ(first->Size().width, c.expected.width);
    EXPECT_EQ(first->Size().height, c.expected.height);
    EXPECT_EQ(first->Size().adaptive, c.expected.adaptive);
    kind.load(phone);
    EXPECT_TRUE(first->Destroyed());
    // The list keeps destroyed views too, so it counts all the views made and can serve as a count
    // of load requests.
    EXPECT_EQ(phone.sdk.Banners().size(), 2u);
  }
}

TEST(AdMobBanner, ShownAtEachAdMobPositionCodeWithALineNamingIt) {
  struct Case {
    int32_t code;
    const char* name;
  };
  const std::vector<Case> positions = {{0, "Top"}, {1, "Bottom"}, {2, "TopLeft"}, {3, "TopRight"}};
  for (const BannerKind& kind : Kinds()) {
    for (const Case& c : positions) {
      SCOPED_TRACE(std::string(kind.name) + " at " + c.name);
      AdMobPhone phone;
      PluginsInitializerScript::AdmobIsInitialized = true;
      kind.load(phone);
      // Marked after the load, so the comparison below covers just the lines written by the show.
      const size_t first = phone.Logs().size();
      kind.show(phone, c.code);
      EXPECT_TRUE(kind.showing());
      EXPECT_TRUE(phone.sdk.LastBanner()->Visible());
      EXPECT_EQ(phone.sdk.LastBanner()->Calls().back(), "show");
      const auto calls = phone.sdk.LastBanner()->Calls();
      // The position comes right before "show", so the view is moved while still hidden and does
      // not appear in its old place first.
      EXPECT_EQ(calls[calls.size() - 2], std::string("position ") + c.name);
      // The banner says whether any answer came, the square banner whether
      // it has a view.
      const std::string line = std::string_view(kind.name) == "banner"
                                   ? std::string("Ads Call : Admob Banner : False : Position : ") + c.name
                                   : std::string("Ads Call : Admob Square Banner : True : Position : ") + c.name;
      EXPECT_EQ(phone.LogsFrom(first), std::vector<std::string>{line});
    }
  }
}

TEST(AdMobBanner, AFixedPlaceTruncatesTheCoordinatesToWholeNumbers) {
  struct Case {
    engine::Vec2 at;
    const char* call;
  };
  // Truncation goes towards zero: 10.9 becomes 10 and 0.99 becomes 0, and -3.7 becomes -3, where
  // rounding down would give -4.
  const std::vector<Case> cases = {{{10.9f, 20.2f}, "position 10,20"}, {{-3.7f, 0.99f}, "position -3,0"}};
  for (const BannerKind& kind : Kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " " + c.call);
      AdMobPhone phone;
      PluginsInitializerScript::AdmobIsInitialized = true;
      kind.fix(phone, c.at);
      kind.load(phone);
      // Code 1 would mean Bottom, but the fixed place wins and no "position Bottom" is recorded.
      // The view is still created at its usual place and moved only here.
      kind.show(phone, 1);
      const auto calls = phone.sdk.LastBanner()->Calls();
      EXPECT_EQ(calls, (Calls{kind.created_at, "load", "hide", c.call, "show"}));
    }
  }
}

TEST(AdMobBanner, ABannerShownBeforeItsLoadFinishesIsHiddenByTheLoadAndShownByTheNextRequest) {
  for (const BannerKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    AdMobPhone phone;
    PluginsInitializerScript::AdmobIsInitialized = true;
    kind.load(phone);
    auto view = phone.sdk.LastBanner();
    // Showing does not wait for the load to be answered; having a view is enough.
    kind.show(phone, 0);
    ASSERT_TRUE(view->Visible());
    // A second request while shown changes nothing.
    const size_t first = phone.Logs().size();
    kind.show(phone, 0);
    // The refusal is the single line written, and it is the same text whether the banner is really
    // not ready or already on screen.
    EXPECT_EQ(phone.LogsFrom(first), std::vector<std::string>{kind.not_ready_line});

    view->Loaded();
    EXPECT_TRUE(view->Visible()) << "nothing before the hand-over";
    phone.Drain();
    EXPECT_TRUE(phone.Logged(kind.loaded_line));
    // The load's answer hides the view and clears the showing flag, even though the user could
    // already see the banner. Callers must ask again after a load.
    EXPECT_FALSE(view->Visible());
    EXPECT_FALSE(kind.showing());
    kind.show(phone, 0);
    EXPECT_TRUE(view->Visible());
    EXPECT_TRUE(kind.showing());
    kind.hide(phone);
    EXPECT_FALSE(view->Visible());
    EXPECT_FALSE(kind.showing());
  }
}

TEST(AdMobBanner, AFailedViewStaysLoadedAndShowableUntilTheRetryReplacesItWithANewHiddenOne) {
  for (const BannerKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    AdMobPhone phone;
    PluginsInitializerScript::AdmobIsInitialized = true;
    kind.load(phone);
    auto failed = phone.sdk.LastBanner();
    failed->FailToLoad();
    phone.Drain();
    EXPECT_TRUE(phone.Logged(kind.failed_line));
    // Still true after a failure, because the view exists until a new load destroys it. It does
    // not tell whether an advert arrived.
    const bool loaded = std::string_view(kind.name) == "banner" ? phone.admob->IsBannerLoaded()
                                                                : phone.admob->IsSqaureBannerLoaded();
    // A failure counts as an answer just as a success does.
    const bool answered = std::string_view(kind.name) == "banner" ? phone.admob->IsAnyBannerCallBackReceived()
                                                                  : phone.admob->IsAnySqaureBannerCallBackReceived();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(answered);
    kind.show(phone, 1);
    EXPECT_TRUE(failed->Visible());
    // Just past the first retry delay of two seconds. The new load destroys the visible view, so
    // the showing flag has to be cleared with it.
    phone.Advance(2.1);
    EXPECT_TRUE(failed->Destroyed());
    EXPECT_FALSE(kind.showing());
    ASSERT_EQ(phone.sdk.Banners().size(), 2u);
    EXPECT_FALSE(phone.sdk.LastBanner()->Visible());
  }
}

TEST(AdMobBanner, AShowOrHideThatRaisesIsReportedWithTheBannersOwnPrefix) {
  for (const BannerKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    AdMobPhone phone;
    PluginsInitializerScript::AdmobIsInitialized = true;
    kind.load(phone);
    auto view = phone.sdk.LastBanner();
    view->ThrowOnShow("view detached");
    kind.show(phone, 1);
    // Armed before the load is answered, because the hide that follows a successful load goes
    // through the same reporting as a hide asked for by a caller.
    view->ThrowOnHide("view detached");
    view->Loaded();
    phone.Drain();  // the hide after the load raises
    // Asked for again because a hide acts only on a shown banner; the last hide needs one to reach
    // the raising view. This show adds no error of its own to the list.
    kind.show(phone, 1);
    view->ThrowOnHide("window gone");
    kind.hide(phone);
    EXPECT_EQ(phone.analytics->Errors(),
              (std::vector<std::string>{std::string(kind.show_error) + "view detached",
                                        std::string(kind.hide_error) + "view detached",
                                        std::string(kind.hide_error) + "window gone"}));
  }
}

TEST(AdMobBanner, HideOnlyActsOnAShownBannerAndNothingIsMadeBeforeTheStart) {
  for (const BannerKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    AdMobPhone phone;
    // The start has not been marked yet, so the load makes no view, and the show and hide that
    // follow have nothing to act on.
    kind.load(phone);
    kind.show(phone, 1);
    kind.hide(phone);
    EXPECT_TRUE(phone.sdk.Banners().empty());
    PluginsInitializerScript::AdmobIsInitialized = true;
    kind.load(phone);
    kind.hide(phone);
    // One "hide", the load's own. A second would mean that the request was passed on to a view
    // that was not showing.
    EXPECT_EQ(phone.sdk.LastBanner()->Calls(), (Calls{kind.created_at, "load", "hide"}));
  }
}

}  // namespace
}  // namespace admob_test
