// The adverts over the app: where each banner lands, the full-screen advert
// over the whole screen and its close control, the rewarded countdown, the
// person's clicks and the fill key, and what the screen shows with a banner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/player/ad_controls.h"
#include "platform/desktop/player/player_input.h"
#include "platform/desktop/render/ad_layer.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/engine/widgets.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using engine::Rect;
using Rgb = std::array<int, 3>;

// Frames a second for the worlds run below: 60 frames are one second, and the 18 frames given to a
// load are 0.3 s.
constexpr double kFps = 60;
constexpr const char* kUnit = "unit-1";

// Leaves the fixed corner and `full_width` at their defaults, so the position number alone places
// the banner; a test that wants the others sets them afterwards.
device::ShownBanner Banner(std::string_view network, std::string_view format, float w, float h, int code) {
  device::ShownBanner b;
  b.network = network;
  b.format = format;
  b.width_dp = w;
  b.height_dp = h;
  b.position_code = code;
  return b;
}

TEST(AdLayer, BannersLandWhereTheirNetworksPositionNumbersPutThem) {
  struct Case {
    const char* what;
    device::ShownBanner banner;
    Rect expected;  // reference pixels: 3 to a dp
  };
  // The two networks number their positions differently: 1 is the bottom for AdMob and the top
  // centre for MAX. A 320x50 dp banner is 960x150 px, so centred it starts at (1080 - 960) / 2 =
  // 60, and at the bottom at 1920 - 150 = 1770. The 900x750 px square one has its right edge
  // position at 180 and its middle at (1920 - 750) / 2 = 585.
  const auto admob = [](int code) { return Banner("admob", "banner", 320, 50, code); };
  const auto max = [](int code) { return Banner("max", "square_banner", 300, 250, code); };
  const Case cases[] = {
      {"AdMob top", admob(0), {60, 0, 960, 150}},
      {"AdMob bottom", admob(1), {60, 1770, 960, 150}},
      {"AdMob top left", admob(2), {0, 0, 960, 150}},
      {"AdMob top right", admob(3), {120, 0, 960, 150}},
      {"AdMob bottom left", admob(4), {0, 1770, 960, 150}},
      {"AdMob bottom right", admob(5), {120, 1770, 960, 150}},
      {"AdMob centre", admob(6), {60, 885, 960, 150}},
      {"AdMob, an unknown number: top", admob(9), {60, 0, 960, 150}},
      {"MAX top left", max(0), {0, 0, 900, 750}},
      {"MAX top centre", max(1), {90, 0, 900, 750}},
      {"MAX top right", max(2), {180, 0, 900, 750}},
      {"MAX centred", max(3), {90, 585, 900, 750}},
      {"MAX centre left", max(4), {0, 585, 900, 750}},
      {"MAX centre right", max(5), {180, 585, 900, 750}},
      {"MAX bottom left", max(6), {0, 1170, 900, 750}},
      {"MAX bottom centre", max(7), {90, 1170, 900, 750}},
      {"MAX bottom right", max(8), {180, 1170, 900, 750}},
      {"MAX, an unknown number: top centre", max(-1), {90, 0, 900, 750}},
  };
  for (const Case& c : cases) EXPECT_EQ(BannerRect(c.banner), c.expected) << c.what;
}

TEST(AdLayer, FixedCoordinatesAndFullWidthBanners) {
  struct Case {
    const char* what;
    device::ShownBanner banner;
    Rect expected;
  };
  // Position 1 would put this at the bottom, but a set corner wins: 30 and 200.5 dp become 90 and
  // 601.5 px, with the half pixel kept.
  device::ShownBanner cornered = Banner("admob", "square_banner", 300, 250, 1);
  cornered.left_dp = 30;
  cornered.top_dp = 200.5f;
  // Here 360 dp already fill the 1080 px; the height of 56 dp gives 168 px, so the top is 1920 -
  // 168 = 1752.
  device::ShownBanner adaptive = Banner("admob", "banner", 360, 56, 1);
  adaptive.full_width = true;
  // Its 320 dp would be only 960 px wide. The flag widens it to 1080 and leaves the height at 150.
  device::ShownBanner stretched = Banner("max", "banner", 320, 50, 1);
  stretched.full_width = true;
  // A left of 40 dp would push a 1080 px banner 120 px off the right side, so the left is dropped
  // while the top, 100 dp or 300 px, still counts.
  device::ShownBanner stretched_at = stretched;
  stretched_at.left_dp = 40;
  stretched_at.top_dp = 100;
  const Case cases[] = {
      {"a corner in dp, the position number ignored", cornered, {90, 601.5f, 900, 750}},
      {"AdMob's adaptive banner at the bottom", adaptive, {0, 1752, 1080, 168}},
      {"MAX's banner with no width set, at the top centre", stretched, {0, 0, 1080, 150}},
      {"a full-width banner keeps to the screen's edges wherever its corner", stretched_at, {0, 300, 1080, 150}},
  };
  for (const Case& c : cases) EXPECT_EQ(BannerRect(c.banner), c.expected) << c.what;
}

// A screen with the adverts a test puts on it, and what the person did.
class FakeAdScreen : public device::AdScreen {
 public:
  std::vector<device::ShownBanner> Banners() const override { return banners; }
  std::optional<device::FullScreenAdvert> FullScreen() const override { return full_screen; }
  // This and `Close` only write down that they were called. The advert stays up and unearned until
  // the test changes `full_screen` itself.
  bool EarnReward() override {
    journal.push_back("reward");
    return true;
  }
  bool Close() override {
    journal.push_back("close");
    return true;
  }
  void SetPersonActs(bool on) override { person_acts = on; }
  bool PersonActs() const override { return person_acts; }
  void SetFill(bool on) override { fill = on; }
  bool Fill() const override { return fill; }

  std::vector<device::ShownBanner> banners;
  std::optional<device::FullScreenAdvert> full_screen;
  std::vector<std::string> journal;
  bool person_acts = true, fill = true;
};

// The defaults describe a rewarded advert whose countdown is over but whose reward has not been
// given yet, the state between counting and earned.
device::FullScreenAdvert Advert(std::string_view format, bool rewarded, double to_reward = 0, bool earned = false) {
  device::FullScreenAdvert a;
  a.network = "max";
  a.format = format;
  a.rewarded = rewarded;
  a.seconds_to_reward = to_reward;
  a.reward_earned = earned;
  return a;
}

TEST(AdLayer, TheCloseControlIsUpAtOnceOnAPlainAdvertAndAfterTheRewardOnARewardedOne) {
  struct Case {
    const char* what;
    device::FullScreenAdvert advert;
    bool close;
    std::string countdown;
  };
  // A rewarded advert goes through three states: counting, due and earned. The countdown rounds
  // up, so 4.2 s reads 5 while a whole 3 s stays 3 and "0 s" is not shown. The close control comes
  // with due, before the reward is marked earned.
  const Case cases[] = {
      {"interstitial", Advert("interstitial", false), true, ""},
      {"app-open", Advert("app_open", false), true, ""},
      {"rewarded, 4.2 s to go", Advert("rewarded", true, 4.2), false, "Reward in 5 s"},
      {"rewarded, a whole 3 s to go", Advert("rewarded", true, 3.0), false, "Reward in 3 s"},
      {"rewarded, due", Advert("rewarded", true, 0), true, "Reward due"},
      {"rewarded interstitial, earned", Advert("rewarded_interstitial", true, 0, true), true, "Reward earned"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CloseOffered(c.advert), c.close) << c.what;
    // The yes-or-no answer and the optional rectangle must agree, since one decides what is
    // offered and the other where it can be pressed.
    EXPECT_EQ(CloseControl(c.advert).has_value(), c.close) << c.what;
    if (c.close) {
      EXPECT_EQ(*CloseControl(c.advert), FullScreenAdParts().close) << c.what;
    }
    EXPECT_EQ(RewardCountdownText(c.advert), c.countdown) << c.what;
  }
}

TEST(AdLayer, TheFullScreenAdvertsPartsStayOnTheScreenAndApart) {
  const FullScreenAdLayout& at = FullScreenAdParts();
  const Rect screen{0, 0, engine::kReferenceWidth, engine::kReferenceHeight};
  EXPECT_EQ(at.screen, screen);
  const std::pair<const char*, Rect> parts[] = {{"badge", at.badge},       {"title", at.title},
                                                {"close", at.close},       {"creative", at.creative},
                                                {"headline", at.headline}, {"tagline", at.tagline},
                                                {"action", at.action}};
  auto inside = [&](const Rect& r) {
    // Parts may touch the screen's edges, hence the inclusive comparisons.
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width && r.y + r.height <= screen.height;
  };
  auto overlap = [](const Rect& a, const Rect& b) {
    // Strict comparisons let neighbours share an edge: a part that ends at x = 100 does not
    // overlap one that starts there.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  for (size_t i = 0; i < std::size(parts); ++i) {
    EXPECT_TRUE(inside(parts[i].second)) << parts[i].first;
    // Starting at `i + 1` takes each of the 21 pairs of the seven parts once and skips a part
    // against itself.
    for (size_t j = i + 1; j < std::size(parts); ++j)
      EXPECT_FALSE(overlap(parts[i].second, parts[j].second)) << parts[i].first << " and " << parts[j].first;
  }
  // The countdown and the close control can be up together, as when the reward is due, so the
  // countdown must keep clear of the parts as well.
  for (const auto& [what, part] : parts) EXPECT_FALSE(overlap(at.countdown, part)) << "countdown and " << what;
  // Big enough for a thumb: 88 reference pixels are about 8 mm on a phone.
  EXPECT_GE(at.close.width, 88);
  EXPECT_GE(at.close.height, 88);
}

TEST(AdLayer, EveryPictureTheAdvertsUseIsBuiltIn) {
  // The drawing tests below render with this same built-in library.
  for (std::string_view id :
       {kBannerArt, kSquareBannerArt, kFullScreenArt, kAdBadgeArt, kAdCloseArt, kAdEmblemArt, kAdActionArt})
    EXPECT_TRUE(ArtLibrary::BuiltIn().Has(id)) << id;
}

TEST(AdLayer, EachAdvertCarriesTheAdMarkAndItsNetworksName) {
  FakeAdScreen screen;
  screen.banners = {Banner("admob", "banner", 320, 50, 1), Banner("max", "square_banner", 300, 250, 1)};
  screen.full_screen = Advert("rewarded", true, 2.5);
  std::vector<AdPaint> paints;
  PaintAdverts(screen, paints);
  std::vector<std::string> texts;
  // The texts come in painting order: banners as listed, then the full-screen advert, which
  // therefore lies on top. Its countdown is last, with 2.5 s rounded up to 3.
  for (const AdPaint& p : paints)
    if (p.kind == AdPaint::Kind::kText) texts.push_back(p.what);
  EXPECT_THAT(texts, ElementsAre("Ad", "Armory Pro", "AdMob test ad", "OPEN",  //
                                 "Ad", "AppLovin MAX test ad", "Armory Pro", "Every weapon, no waiting", "INSTALL",
                                 "Ad", "AppLovin MAX - Rewarded video", "Armory Pro",
                                 "A test advert from the simulated network", "INSTALL", "Reward in 3 s"));
  // Every part of a banner lies inside the banner.
  const Rect banner = BannerRect(screen.banners[0]);
  // The first six paints are those of the first banner. The far edges are sums of floats and may
  // round a hair past the banner's, hence the 0.01 px of slack.
  for (size_t i = 0; i < 6; ++i) {
    const Rect& r = paints[i].box;
    EXPECT_TRUE(r.x >= banner.x && r.y >= banner.y && r.x + r.width <= banner.x + banner.width + 0.01f &&
                r.y + r.height <= banner.y + banner.height + 0.01f)
        << paints[i].what;
  }
}

// ---------------------------------------------------------------- drawn

Rgb Pixel(const Canvas& canvas, float ref_x, float ref_y) {
  // Scales a point from the 1080x1920 reference to the canvas and cuts off the fraction. The point
  // must lie short of the right and bottom edges, or the index below leaves its row or the buffer.
  const int x = static_cast<int>(ref_x * canvas.Width() / engine::kReferenceWidth);
  const int y = static_cast<int>(ref_y * canvas.Height() / engine::kReferenceHeight);
  // Pixels lie row by row with four bytes each; the fourth, alpha, is left out of the result. The
  // cast to `size_t` comes before the multiplication, so the index is not worked out in `int`.
  const uint8_t* p = &canvas.Pixels()[(static_cast<size_t>(y) * canvas.Width() + x) * 4];
  return {p[0], p[1], p[2]};
}

// The app's screen: a plain green backdrop, so whatever is not green is an
// advert.
class AdvertScene {
 public:
  AdvertScene() {
    engine::GameObject& layer = world.CreateObject("Screen");
    layer.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
    engine::GameObject& back = world.CreateObject("Background", &layer);
    back.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
    back.AddComponent<engine::Image>("test_block", engine::Color{0, 1, 0, 1});
    // The renderer is handed only the world and finds the adverts through this service, so a test
    // changes the picture just by changing `screen`.
    world.GetServices().Set<device::AdScreen>(&screen);
  }
  // `screen` is declared after `world` and destroyed before it; without this the world would hold
  // a dead pointer during its own teardown.
  ~AdvertScene() { world.GetServices().Set<device::AdScreen>(nullptr); }
  Canvas Render() {
    // Each call draws on a canvas of its own, so a picture taken earlier can be compared with a
    // later one.
    Canvas canvas(kScreenshotWidth, kScreenshotHeight);
    SceneRenderer(ArtLibrary::BuiltIn(), nullptr).Render(world, canvas);
    return canvas;
  }

  engine::World world;
  FakeAdScreen screen;
};

// The backdrop's colour {0, 1, 0} as it reads back in bytes; the comparisons with it are exact.
constexpr Rgb kGreen{0, 255, 0};

TEST(AdvertsDrawn, AFullScreenAdvertCoversTheWholeAppAndShowsItsCloseControl) {
  AdvertScene scene;
  scene.screen.banners = {Banner("admob", "banner", 320, 50, 1)};
  const Canvas before = scene.Render();
  // The banner starts at y = 1770, so this point is still the app's.
  EXPECT_EQ(Pixel(before, 540, 900), kGreen);
  scene.screen.full_screen = Advert("interstitial", false);
  const Canvas canvas = scene.Render();
  // Two points by opposite corners, the middle, and one where the banner was.
  for (auto [x, y] : {std::pair{5.f, 5.f}, {540.f, 960.f}, {1075.f, 1915.f}, {100.f, 1850.f}})
    EXPECT_NE(Pixel(canvas, x, y), kGreen) << "at " << x << "," << y;
  // The banner had already hidden the green here, so only a comparison with the earlier picture
  // shows that the advert is painted over it.
  EXPECT_NE(Pixel(canvas, 540, 1850), Pixel(before, 540, 1850)) << "over the banner too";
  // The close control's middle is its light cross; just inside its box, its dark disc.
  const Rect close = FullScreenAdParts().close;
  const Rgb cross = Pixel(canvas, close.x + close.width / 2, close.y + close.height / 2);
  const Rgb disc = Pixel(canvas, close.x + close.width * 0.25f, close.y + close.height / 2);
  // The three channels add up to 765 for white, so above 600 is light and below 250 is dark.
  EXPECT_GT(cross[0] + cross[1] + cross[2], 600);
  EXPECT_LT(disc[0] + disc[1] + disc[2], 250);

  scene.screen.full_screen = Advert("rewarded", true, 3);
  const Canvas counting = scene.Render();
  const Rgb no_cross = Pixel(counting, close.x + close.width / 2, close.y + close.height / 2);
  EXPECT_LT(no_cross[0] + no_cross[1] + no_cross[2], 600) << "no close control while the reward counts down";
}

TEST(AdvertsDrawn, AScreenshotWithABannerDiffersFromOneWithoutOnlyInTheBannersRectangle) {
  engine::World world;
  // Here the simulated phone provides the adverts in place of the fake, so the banner passes
  // through the network's own calls before it is drawn.
  sim::SimPlatform phone(world);
  engine::GameObject& layer = world.CreateObject("Screen");
  layer.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
  engine::GameObject& back = world.CreateObject("Background", &layer);
  back.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
  back.AddComponent<engine::Image>("test_block", engine::Color{0.2f, 0.3f, 0.4f, 1});
  auto render = [&] {
    Canvas canvas(kScreenshotWidth, kScreenshotHeight);
    SceneRenderer(ArtLibrary::BuiltIn(), nullptr).Render(world, canvas);
    return canvas;
  };
  // Taken before the banner exists; the backdrop does not change, so a later difference comes from
  // the banner.
  const Canvas without = render();
  phone.Max().CreateBanner(kUnit, device::MaxAdViewPosition::TopCenter);
  // A width of 320 dp is what makes the banner 960 px wide rather than the full 1080.
  phone.Max().SetBannerWidth(kUnit, 320);
  engine::test::RunFrames(world, 18, kFps);
  // Created at the top and moved while still hidden. Were the first position kept, the top of the
  // screen would differ and the count outside would not be 0.
  phone.Max().UpdateBannerPosition(kUnit, device::MaxAdViewPosition::BottomCenter);
  phone.Max().ShowBanner(kUnit);
  const Canvas with = render();
  const Rect banner{60, 1770, 960, 150};  // 320x50 dp at the bottom centre
  int inside = 0, differing_inside = 0, differing_outside = 0;
  for (int y = 0; y < with.Height(); ++y)
    for (int x = 0; x < with.Width(); ++x) {
      // The pixel's middle is mapped, not its corner, so a pixel is counted on the side of the
      // banner's edge where its centre falls.
      const float rx = (x + 0.5f) * engine::kReferenceWidth / with.Width();
      const float ry = (y + 0.5f) * engine::kReferenceHeight / with.Height();
      const size_t i = (static_cast<size_t>(y) * with.Width() + x) * 4;
      // Compares all four bytes, so a change in alpha alone counts as a difference too.
      const bool differs = std::memcmp(&with.Pixels()[i], &without.Pixels()[i], 4) != 0;
      if (banner.Contains(rx, ry)) {
        ++inside;
        differing_inside += differs;
      } else {
        differing_outside += differs;
      }
    }
  // Nine tenths are enough, as a pixel of the banner may happen to match the backdrop. Outside,
  // not a single pixel may change, so the banner must not bleed over its edges.
  EXPECT_GT(differing_inside, inside * 9 / 10);
  EXPECT_EQ(differing_outside, 0);
}

// ---------------------------------------------------------------- the person

TEST(AdControls, AFullScreenAdvertTakesEveryTouchAndClosesOnlyFromItsCloseControl) {
  engine::World world;
  FakeAdScreen screen;
  world.GetServices().Set<device::AdScreen>(&screen);
  // `Pointer` takes a press (true) or a release (false) and returns whether an advert took it;
  // false leaves the touch to the app.
  AdControls controls(world);
  const Rect close = FullScreenAdParts().close;
  const engine::Vec2 on_close{close.x + close.width / 2, close.y + close.height / 2};
  const engine::Vec2 elsewhere{540, 1600};

  EXPECT_FALSE(controls.Pointer(true, elsewhere)) << "no advert: the app's";
  EXPECT_FALSE(controls.Pointer(false, elsewhere));
  screen.full_screen = Advert("interstitial", false);
  EXPECT_TRUE(controls.Pointer(true, elsewhere));
  // Closing needs both the press and the release on the control. This pair has only the release
  // there, the next only the press, and the journal must stay empty after both.
  EXPECT_TRUE(controls.Pointer(false, on_close)) << "a press that did not begin on the control";
  EXPECT_TRUE(controls.Pointer(true, on_close));
  EXPECT_TRUE(controls.ClosePressed());
  EXPECT_TRUE(controls.Pointer(false, elsewhere)) << "dragged off before letting go";
  EXPECT_THAT(screen.journal, IsEmpty());
  EXPECT_TRUE(controls.Pointer(true, on_close));
  // The release may be at another point than the press, here one pixel inside the lower left
  // corner, as long as it is still on the control.
  EXPECT_TRUE(controls.Pointer(false, {close.x + 1, close.y + close.height - 1}));
  EXPECT_THAT(screen.journal, ElementsAre("close"));

  // The fake keeps its journal and its advert after a close, so both are replaced before the
  // rewarded case.
  screen.journal.clear();
  screen.full_screen = Advert("rewarded", true, 2);
  EXPECT_TRUE(controls.Pointer(true, on_close));
  EXPECT_TRUE(controls.Pointer(false, on_close));
  EXPECT_THAT(screen.journal, IsEmpty()) << "no close control while the reward counts down";
  // `screen` is destroyed before `world`, so the service must be taken back first.
  world.GetServices().Set<device::AdScreen>(nullptr);
}

TEST(AdControls, ABannerTakesTheTouchesOnItAndLetsTheRestThrough) {
  engine::World world;
  FakeAdScreen screen;
  screen.banners = {Banner("admob", "banner", 320, 50, 1)};
  world.GetServices().Set<device::AdScreen>(&screen);
  AdControls controls(world);
  // The banner covers y from 1770 to 1920: 1800 lies on it and 1700 just above.
  EXPECT_TRUE(controls.Pointer(true, {540, 1800}));
  EXPECT_TRUE(controls.Pointer(false, {540, 1800}));
  EXPECT_FALSE(controls.Pointer(true, {540, 1700}));
  EXPECT_FALSE(controls.Pointer(false, {540, 1700}));
  // A touch on the banner is swallowed and has no further effect: it neither closes nor rewards.
  EXPECT_THAT(screen.journal, IsEmpty());
  world.GetServices().Set<device::AdScreen>(nullptr);
}

// A rewarded MAX advert on the simulated phone, watched by the person.
class RewardedOnThePhone : public ::testing::Test {
 protected:
  // Leaves each test with the advert on screen and its countdown one frame old. The sink is set
  // first so that the trace covers the load and the showing, and the load gets its 18 frames
  // before the advert is asked for.
  RewardedOnThePhone() {
    world_.SetTraceSink(&trace_);
    phone_.AdScreen().SetPersonActs(true);
    phone_.Max().LoadRewardedAd(kUnit);
    Frames(18);
    phone_.Max().ShowRewardedAd(kUnit);
    Frames(1);
  }
  // `trace_` is declared after `world_` and dies before it, so the world must let go of it here.
  ~RewardedOnThePhone() override { world_.SetTraceSink(nullptr); }
  // Frames as the player runs them: the adverts' step first.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      controls_.Frame();
      engine::test::RunFrames(world_, 1, kFps);
    }
  }
  void Click(engine::Vec2 at) {
    // Press and release come with no frame between them, so the controls must handle a whole click
    // within one frame.
    controls_.Pointer(true, at);
    controls_.Pointer(false, at);
  }

  engine::World world_;
  engine::test::TraceKeeper trace_;
  sim::SimPlatform phone_{world_};
  // The phone and the controls both hold on to `world_`, so they are declared after it and
  // destroyed before it.
  AdControls controls_{world_};
};

TEST_F(RewardedOnThePhone, TheCountdownRunsOutThenTheRewardIsEarnedThenTheCloseControlCloses) {
  const Rect close = FullScreenAdParts().close;
  const engine::Vec2 on_close{close.x + close.width / 2, close.y + close.height / 2};
  std::optional<device::FullScreenAdvert> on = phone_.AdScreen().FullScreen();
  ASSERT_TRUE(on);
  EXPECT_EQ(RewardCountdownText(*on), "Reward in 5 s");
  // This early click must neither close the advert nor be remembered and close it once the control
  // appears.
  Click(on_close);
  // Four seconds take the text from 5 to 1, which leaves at most one second to run.
  Frames(4 * 60);
  on = phone_.AdScreen().FullScreen();
  ASSERT_TRUE(on) << "a click where the close control will be does nothing yet";
  EXPECT_EQ(RewardCountdownText(*on), "Reward in 1 s");
  EXPECT_THAT(trace_.OfType("ad_reward"), IsEmpty());
  // 62 frames are 1.03 s, just over the second that can remain, so the countdown is surely out.
  Frames(62);
  on = phone_.AdScreen().FullScreen();
  ASSERT_TRUE(on);
  EXPECT_TRUE(on->reward_earned);
  // Exactly one: the reward must not be given again on the frames after it is due.
  EXPECT_EQ(trace_.OfType("ad_reward").size(), 1u);
  ASSERT_TRUE(CloseControl(*on));
  // One more second with the control up and nobody clicking.
  Frames(60);
  EXPECT_TRUE(phone_.AdScreen().FullScreen()) << "the person closes it, no one else";
  Click(on_close);
  Frames(1);
  EXPECT_FALSE(phone_.AdScreen().FullScreen());
  std::vector<std::string> acts;
  // Each act of the person is traced with its name, and the order shows that the reward came
  // before the close.
  for (const auto& e : trace_.OfType("ad_person")) acts.push_back(e["action"]);
  EXPECT_THAT(acts, ElementsAre("reward", "close"));
}

TEST_F(RewardedOnThePhone, NoRewardComesWhileTheScriptedViewerWatches) {
  // The advert is already up when the person hands over, so this also covers a change in
  // mid-countdown.
  phone_.AdScreen().SetPersonActs(false);
  // A viewer who does not close keeps the advert up for the ten seconds, about twice the
  // countdown, so there is ample time for a stray act to show.
  phone_.AdUser().SetBehaviour(sim::AdUserBehaviour::NeverClose());
  Frames(10 * 60);
  EXPECT_THAT(trace_.OfType("ad_person"), IsEmpty()) << "the countdown is the script's, not the person's";
}

// The window's clicks: on an advert they reach the advert, never the app's
// control under it.
TEST(AdControls, TheWindowsClicksReachTheAdvertAndNotTheAppUnderIt) {
  engine::World world;
  sim::SimPlatform phone(world);
  phone.AdScreen().SetPersonActs(true);
  std::vector<std::string> heard;
  engine::GameObject& screen = world.CreateObject("Screen");
  screen.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
  const Rect close = FullScreenAdParts().close;
  engine::GameObject& under = world.CreateObject("UnderTheClose", &screen);
  // The app's button reaches 20 px beyond the close control on each side, so a click on the
  // control's middle would hit the button if the advert let it through.
  under.AddComponent<engine::RectTransform>(Rect{close.x - 20, close.y - 20, close.width + 40, close.height + 40});
  under.AddComponent<engine::Button>().onClick.AddListener([&] { heard.push_back("under the close"); });
  PlayerInput input(world, nullptr);
  auto click = [&](float x, float y) {
    // The window is 450x800, the same 9:16 shape as the 1080x1920 reference, so one scale serves
    // both axes: (540, 960) becomes (225, 400).
    constexpr float kScale = 450.0f / 1080.0f;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(x * kScale);
      e.button.y = static_cast<Sint32>(y * kScale);
      input.Handle(e, 450, 800, 0);
    }
    // A frame after each click lets the world act on what the input passed to it.
    engine::test::RunFrames(world, 1, kFps);
  };
  const float cx = close.x + close.width / 2, cy = close.y + close.height / 2;

  phone.Max().LoadInterstitial(kUnit);
  engine::test::RunFrames(world, 18, kFps);
  phone.Max().ShowInterstitial(kUnit);
  engine::test::RunFrames(world, 1, kFps);
  ASSERT_TRUE(phone.AdScreen().FullScreen());
  click(540, 960);
  EXPECT_TRUE(phone.AdScreen().FullScreen()) << "only the close control closes it";
  click(cx, cy);
  engine::test::RunFrames(world, 1, kFps);
  EXPECT_FALSE(phone.AdScreen().FullScreen());
  // The click that closed the advert must not also land on the button it uncovered.
  EXPECT_THAT(heard, IsEmpty());
  // The same point once more, with no advert: the button hears it now, which shows that the
  // silence before was not due to a misplaced button.
  click(cx, cy);
  engine::test::RunFrames(world, 1, kFps);
  EXPECT_THAT(heard, ElementsAre("under the close")) << "with the advert gone the app's control is there again";
}

TEST(AdFillKey, TheAKeySwitchesBothNetworksFillAndSaysSoForAMoment) {
  engine::World world;
  sim::SimPlatform phone(world);
  PlayerInput input(world, nullptr);
  SDL_Event key{};
  // `SDL_Event` is a union whose members begin with the same type field, so both names set one
  // value.
  key.type = key.key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  // The last argument is the time in seconds, and `Note` is asked on the same clock: the message
  // is still there after 0.5 s and gone after 1.6 s.
  input.Handle(key, 450, 800, 10.0);
  EXPECT_FALSE(phone.AdMob().Fill());
  EXPECT_FALSE(phone.Max().Fill());
  EXPECT_THAT(std::string(input.Note(10.5)), ::testing::HasSubstr("fill off"));
  EXPECT_TRUE(input.Note(11.6).empty()) << "gone after a moment";
  // SDL sets `repeat` on the key-downs it sends while a key is held. Were they acted on, holding
  // the key would flip the fill back and forth.
  key.key.repeat = 1;
  input.Handle(key, 450, 800, 11.7);
  EXPECT_FALSE(phone.AdMob().Fill()) << "a held key switches once";
  key.key.repeat = 0;
  // A fresh press switches both networks back on together, and its note can be read at the very
  // time of the press.
  input.Handle(key, 450, 800, 12.0);
  EXPECT_TRUE(phone.AdMob().Fill() && phone.Max().Fill());
  EXPECT_THAT(std::string(input.Note(12.0)), ::testing::HasSubstr("fill on"));
}

TEST(AdFillKey, APhoneWithoutAdvertsIgnoresTheKey) {
  engine::World world;
  // No simulated phone is attached to this world, so there is no fill to switch. The key must do
  // no harm and leave no note that claims a change.
  PlayerInput input(world, nullptr);
  SDL_Event key{};
  key.type = key.key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  input.Handle(key, 450, 800, 1.0);
  EXPECT_TRUE(input.Note(1.0).empty());
}

}  // namespace
}  // namespace desktop
