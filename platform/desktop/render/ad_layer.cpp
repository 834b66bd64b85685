/*
 * Lays out adverts in reference pixels and appends them as a flat list of pictures and texts, in
 * painting order. `PaintAdverts` walks the banners and then the full-screen advert; `BannerRect`
 * and `FullScreenAdParts` supply the rectangles. `CloseOffered` decides both whether the close
 * picture is painted and whether `CloseControl` gives a rectangle to touch, so the two agree. No
 * state is kept between calls, so the countdown and the close control follow the advert passed in.
 */
#include "platform/desktop/render/ad_layer.h"

#include <cmath>

namespace desktop {

namespace {

namespace ad = device::trace::ad;
using engine::Color;
using engine::Rect;
using Align = engine::Text::Align;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoftWhite{0.86f, 0.88f, 0.92f, 1};
constexpr Color kInk{0.08f, 0.09f, 0.12f, 1};
constexpr Color kBadgeInk{0.22f, 0.16f, 0.0f, 1};
// Each network's creatives in a colour of their own, so a glance tells
// which one filled.
constexpr Color kAdMobColor{0.26f, 0.52f, 0.96f, 1};
constexpr Color kMaxColor{0.56f, 0.36f, 0.95f, 1};

constexpr std::string_view kHeadline = "Armory Pro";
constexpr std::string_view kTagline = "Every weapon, no waiting";

// A network other than MAX gets the AdMob colour, an unknown name included.
Color NetworkColor(std::string_view network) { return network == ad::kMax ? kMaxColor : kAdMobColor; }

// Where a box of w x h lands on the screen by a position number; x and y
// pick the column and the row, each 0 (start), 1 (middle) or 2 (end).
Rect Anchored(float w, float h, int column, int row) {
  // The free space is split by halves: a banner 960 wide leaves 120, so columns 0, 1 and 2 start
  // at x = 0, 60 and 120.
  const float x = (engine::kReferenceWidth - w) * static_cast<float>(column) / 2;
  const float y = (engine::kReferenceHeight - h) * static_cast<float>(row) / 2;
  return {x, y, w, h};
}

struct Cell {
  int column, row;
};

// AdMob: top 0, bottom 1, top left 2, top right 3, bottom left 4, bottom
// right 5, centre 6.
Cell AdMobCell(int code) {
  constexpr Cell cells[] = {{1, 0}, {1, 2}, {0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 1}};
  // The bound must match the table's length; the fallback cell is the top centre.
  return code >= 0 && code < 7 ? cells[code] : Cell{1, 0};
}

// MAX: top left 0, top centre 1, top right 2, centred 3, centre left 4,
// centre right 5, bottom left 6, bottom centre 7, bottom right 8.
Cell MaxCell(int code) {
  constexpr Cell cells[] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  return code >= 0 && code < 9 ? cells[code] : Cell{1, 0};
}

void Picture(std::vector<AdPaint>& out, std::string_view id, Rect box, Color tint) {
  out.push_back({AdPaint::Kind::kPicture, box, std::string(id), tint, 0, Align::Center});
}

void Text(std::vector<AdPaint>& out, std::string text, Rect box, float px, Color color, Align align = Align::Center) {
  out.push_back({AdPaint::Kind::kText, box, std::move(text), color, px, align});
}

// The "Ad" mark every advert carries, as the networks require.
void Badge(std::vector<AdPaint>& out, Rect box) {
  Picture(out, kAdBadgeArt, box, kWhite);
  Text(out, "Ad", box, box.height * 0.62f, kBadgeInk);
}

void PaintBanner(const device::ShownBanner& banner, std::vector<AdPaint>& out) {
  // Each part below is placed as a share of this rectangle, so a banner of another size keeps its
  // proportions. Text sizes follow the height alone.
  const Rect r = BannerRect(banner);
  const Color tint = NetworkColor(banner.network);
  const std::string network(NetworkTitle(banner.network));
  if (banner.format == ad::kSquareBanner) {
    const float w = r.width, h = r.height;
    Picture(out, kSquareBannerArt, r, tint);
    Badge(out, {r.x, r.y, w * 0.11f, h * 0.075f});
    Text(out, network + " test ad", {r.x + w * 0.14f, r.y + h * 0.01f, w * 0.72f, h * 0.08f}, h * 0.05f, kWhite);
    Picture(out, kAdEmblemArt, {r.x + (w - h * 0.42f) / 2, r.y + h * 0.13f, h * 0.42f, h * 0.42f}, tint);
    Text(out, std::string(kHeadline), {r.x + w * 0.05f, r.y + h * 0.58f, w * 0.9f, h * 0.12f}, h * 0.09f, kWhite);
    Text(out, std::string(kTagline), {r.x + w * 0.05f, r.y + h * 0.70f, w * 0.9f, h * 0.08f}, h * 0.05f, kSoftWhite);
    const Rect action{r.x + w * 0.25f, r.y + h * 0.81f, w * 0.5f, h * 0.13f};
    Picture(out, kAdActionArt, action, kWhite);
    Text(out, "INSTALL", action, h * 0.055f, kInk);
    return;
  }
  const float w = r.width, h = r.height;
  Picture(out, kBannerArt, r, tint);
  // The mark in the corner, the emblem clear of it.
  Badge(out, {r.x, r.y, h * 0.5f, h * 0.3f});
  Picture(out, kAdEmblemArt, {r.x + h * 0.56f, r.y + h * 0.12f, h * 0.76f, h * 0.76f}, tint);
  // The emblem ends at 1.32 h and the button starts at 0.75 w, so the text runs between them with
  // a small gap on both sides. For w = 960 and h = 150 it starts 217.5 in and is about 483 wide,
  // ending at 701, before the button at 720.
  const float text_x = r.x + h * 1.45f, text_w = w * 0.73f - h * 1.45f;
  Text(out, std::string(kHeadline), {text_x, r.y + h * 0.1f, text_w, h * 0.42f}, h * 0.3f, kWhite, Align::Left);
  Text(out, network + " test ad", {text_x, r.y + h * 0.52f, text_w, h * 0.36f}, h * 0.21f, kSoftWhite, Align::Left);
  const Rect action{r.x + w * 0.75f, r.y + h * 0.22f, w * 0.22f, h * 0.56f};
  Picture(out, kAdActionArt, action, kWhite);
  Text(out, "OPEN", action, h * 0.26f, kInk);
}

void PaintFullScreen(const device::FullScreenAdvert& advert, std::vector<AdPaint>& out) {
  const FullScreenAdLayout& at = FullScreenAdParts();
  const Color tint = NetworkColor(advert.network);
  // The background goes first, since entries are painted in list order and it covers the whole
  // screen.
  Picture(out, kFullScreenArt, at.screen, tint);
  Badge(out, at.badge);
  Text(out, std::string(NetworkTitle(advert.network)) + " - " + std::string(FormatTitle(advert.format)), at.title,
       40, kWhite, Align::Left);
  Picture(out, kAdEmblemArt, at.creative, tint);
  Text(out, std::string(kHeadline), at.headline, 96, kWhite);
  Text(out, "A test advert from the simulated network", at.tagline, 42, kSoftWhite);
  Picture(out, kAdActionArt, at.action, kWhite);
  Text(out, "INSTALL", at.action, 60, kInk);
  if (advert.rewarded) {
    // The countdown stays under the close control once that is up, so the
    // person sees the reward is theirs.
    Picture(out, kAdActionArt, at.countdown, {0, 0, 0, 0.55f});
    Text(out, RewardCountdownText(advert), at.countdown, 40, kWhite);
  }
  // The same test guards `CloseControl`, so the control is touchable exactly while it is painted.
  if (CloseOffered(advert)) Picture(out, kAdCloseArt, at.close, kWhite);
}

}  // namespace

Rect BannerRect(const device::ShownBanner& banner) {
  // A full-width banner ignores its own `width_dp` and becomes 360 dp, or 1080 pixels; its height
  // still comes from `height_dp`.
  const float w = (banner.full_width ? kPhoneWidthDp : banner.width_dp) * kReferencePxPerDp;
  const float h = banner.height_dp * kReferencePxPerDp;
  if (banner.ByCorner()) {
    // `left_dp` is read only when the banner is not full width, while `top_dp` is read for both;
    // `ByCorner()` is what vouches for these optionals.
    const float x = banner.full_width ? 0 : *banner.left_dp * kReferencePxPerDp;
    return {x, *banner.top_dp * kReferencePxPerDp, w, h};
  }
  const Cell cell = banner.network == ad::kMax ? MaxCell(banner.position_code) : AdMobCell(banner.position_code);
  // With the full width there is no free space across, so the column has no effect and x is 0.
  return Anchored(w, h, cell.column, cell.row);
}

const FullScreenAdLayout& FullScreenAdParts() {
  // Built on the first call and kept for the whole run, so callers may hold on to the reference.
  static const FullScreenAdLayout layout{
      .screen = {0, 0, engine::kReferenceWidth, engine::kReferenceHeight},
      .badge = {48, 64, 96, 60},
      .title = {168, 58, 740, 72},
      .close = {948, 52, 88, 88},
      .countdown = {596, 190, 440, 76},
      .creative = {290, 500, 500, 500},
      .headline = {90, 1080, 900, 130},
      .tagline = {90, 1220, 900, 80},
      .action = {240, 1560, 600, 150},
  };
  return layout;
}

bool CloseOffered(const device::FullScreenAdvert& advert) {
  // A rewarded advert at 0 seconds can be closed even if `reward_earned` has not been set yet.
  return !advert.rewarded || advert.reward_earned || advert.seconds_to_reward <= 0;
}

std::optional<Rect> CloseControl(const device::FullScreenAdvert& advert) {
  if (!CloseOffered(advert)) return std::nullopt;
  return FullScreenAdParts().close;
}

std::string RewardCountdownText(const device::FullScreenAdvert& advert) {
  if (!advert.rewarded) return {};
  if (advert.reward_earned) return "Reward earned";
  // Rounds up, so 3.2 seconds reads as 4. The small subtraction keeps a value a hair above a whole
  // number, such as 4.0000000001, from showing as 5.
  const double left = std::ceil(advert.seconds_to_reward - 1e-9);
  // The time has run out but the reward is not marked as earned, so neither a count of 0 nor
  // "Reward earned" is shown.
  if (left <= 0) return "Reward due";
  return "Reward in " + std::to_string(static_cast<int>(left)) + " s";
}

std::string_view NetworkTitle(std::string_view network) {
  if (network == ad::kAdMob) return "AdMob";
  if (network == ad::kMax) return "AppLovin MAX";
  // An unknown name is passed through as a view of the caller's own text, so the result lasts only
  // as long as that text does.
  return network;
}

std::string_view FormatTitle(std::string_view format) {
  if (format == ad::kAppOpen) return "App open";
  if (format == ad::kInterstitial) return "Interstitial";
  if (format == ad::kRewarded) return "Rewarded video";
  if (format == ad::kRewardedInterstitial) return "Rewarded interstitial";
  if (format == ad::kBannerFormat) return "Banner";
  if (format == ad::kSquareBanner) return "Square banner";
  return format;
}

void PaintAdverts(const device::AdScreen& screen, std::vector<AdPaint>& out) {
  // Banners keep the screen's order, so a later one covers an earlier one where they overlap.
  for (const device::ShownBanner& banner : screen.Banners()) PaintBanner(banner, out);
  if (const std::optional<device::FullScreenAdvert> advert = screen.FullScreen()) PaintFullScreen(*advert, out);
}

}  // namespace desktop
