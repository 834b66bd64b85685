#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/ad_screen.h"
#include "platform/engine/widgets.h"

// The adverts the ad networks put over the app, as the screen shows them:
// where each banner lands, how a full-screen advert is laid out and where
// its close control is, and the things to draw for them. The renderer draws
// them over everything the app draws (windows and screenshots alike), and
// the player finds the close control where it is drawn.
namespace desktop {

// The phone the networks lay their views out on (device::kPhoneWidthDp
// wide), and 640 dp tall.
inline constexpr float kReferencePxPerDp = device::kReferenceUnitsPerDp;
inline constexpr float kPhoneWidthDp = device::kPhoneWidthDp;
inline constexpr float kPhoneHeightDp = engine::kReferenceHeight / kReferencePxPerDp;

// Where a banner lands, in the reference frame: by its top-left corner when
// the app placed it so, otherwise by its network's position number; a
// full-width banner spans the screen. An unknown number puts it at the top
// centre.
engine::Rect BannerRect(const device::ShownBanner& banner);

// The parts of a full-screen advert, in the reference frame.
struct FullScreenAdLayout {
  engine::Rect screen;     // all of it
  engine::Rect badge;      // the "Ad" mark
  engine::Rect title;      // the network and the kind of advert
  engine::Rect close;      // the close control: drawn there, touched there
  engine::Rect countdown;  // a rewarded advert's time to its reward, under the close control
  engine::Rect creative;   // the advertised thing's picture
  engine::Rect headline, tagline;
  engine::Rect action;     // the advertiser's button (it takes no touch)
};
const FullScreenAdLayout& FullScreenAdParts();

// Whether the close control is up: at once for a plain advert; for a
// rewarded one once its reward is earned, or due, so the person is never
// left without a way out.
bool CloseOffered(const device::FullScreenAdvert& advert);
// The close control's rectangle while it is up.
std::optional<engine::Rect> CloseControl(const device::FullScreenAdvert& advert);
// "Reward in 4 s" while a rewarded advert counts down (whole seconds, up),
// "Reward earned" after; empty for a plain advert.
std::string RewardCountdownText(const device::FullScreenAdvert& advert);

// "AdMob", "AppLovin MAX"; "Interstitial", "Rewarded video", ...
std::string_view NetworkTitle(std::string_view network);
std::string_view FormatTitle(std::string_view format);

// One thing to draw for the adverts, in the reference frame.
struct AdPaint {
  enum class Kind { kPicture, kFill, kText };
  Kind kind = Kind::kFill;
  engine::Rect box;
  std::string what;  // a picture's id, or a text
  engine::Color color{1, 1, 1, 1};  // a picture's tint, a fill's or a text's colour
  float text_px = 0;                // a text's size, reference pixels
  engine::Text::Align align = engine::Text::Align::Center;
};
// What the screen shows of the adverts now, bottom to top: the banners, then
// the full-screen advert over them. Appended to `out`; nothing when the
// screen has no advert.
void PaintAdverts(const device::AdScreen& screen, std::vector<AdPaint>& out);

// The built-in pictures the adverts are drawn with.
inline constexpr std::string_view kBannerArt = "ad_banner";
inline constexpr std::string_view kSquareBannerArt = "ad_square_banner";
inline constexpr std::string_view kFullScreenArt = "ad_full_screen";
inline constexpr std::string_view kAdBadgeArt = "ad_badge";
inline constexpr std::string_view kAdCloseArt = "ad_close";
inline constexpr std::string_view kAdEmblemArt = "ad_emblem";
inline constexpr std::string_view kAdActionArt = "ad_action";

}  // namespace desktop
