#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/device/ad_trace.h"
#include "platform/engine/widgets.h"

// The phone's screen as the ad networks use it: what they draw over the app
// (banner views, a full-screen advert) and what the person in front of it
// can do about that. The app never draws an advert itself; the front ends
// (the player's window, screenshots) ask this service what to draw, and the
// player hands it the person's clicks and keys.
namespace device {

// The phone the networks lay their views out on is 360 dp wide, so the
// 1080-wide reference frame has 3 units to a dp. The front ends draw a
// banner by it, and the game keeps its dialogues clear of one by it.
inline constexpr float kPhoneWidthDp = 360;
inline constexpr float kReferenceUnitsPerDp = engine::kReferenceWidth / kPhoneWidthDp;

// One banner view up on the screen, with an advert in it.
struct ShownBanner {
  std::string_view network;  // trace::ad::kAdMob or kMax
  std::string_view format;   // trace::ad::kBannerFormat or kSquareBanner
  // The size in density-independent pixels (dp). A full-width banner (AdMob's
  // anchored adaptive one, MAX's banner with no width set) spans the screen,
  // whatever `width_dp` says.
  float width_dp = 320;
  float height_dp = 50;
  bool full_width = false;
  // Where: the network's own position number (AdMob: top 0, bottom 1, top
  // left 2, top right 3, bottom left 4, bottom right 5, centre 6; MAX: top
  // left 0 ... bottom right 8), unless the app placed it by its top-left
  // corner, in dp.
  int position_code = 0;
  std::optional<float> left_dp, top_dp;
  bool ByCorner() const { return left_dp.has_value() && top_dp.has_value(); }
};

// The full-screen advert on screen.
struct FullScreenAdvert {
  std::string_view network;  // trace::ad::kAdMob or kMax
  std::string_view format;   // app_open, interstitial, rewarded, rewarded_interstitial
  double seconds_on_screen = 0;
  bool rewarded = false;
  bool reward_earned = false;
  // Until the reward is earned by watching: 0 once it is due, earned, or
  // when the advert has none.
  double seconds_to_reward = 0;
};

class AdScreen {
 public:
  virtual ~AdScreen() = default;

  // ---- what is on the screen now
  // The banner views up with an advert, bottom to top: where two overlap
  // the later is drawn over the earlier.
  virtual std::vector<ShownBanner> Banners() const = 0;
  virtual std::optional<FullScreenAdvert> FullScreen() const = 0;

  // ---- the person
  // Earns the reward of the rewarded advert on screen, or closes the advert
  // on screen; the network hears it in the next frame. False when there is
  // nothing to act on (no advert, no reward, already earned).
  virtual bool EarnReward() = 0;
  virtual bool Close() = 0;
  // On: the adverts wait for the person (EarnReward, Close) instead of the
  // scripted viewer's habits; off: back to those habits.
  virtual void SetPersonActs(bool on) = 0;
  virtual bool PersonActs() const = 0;
  // The networks' simulated fill: off, every load answers no fill.
  virtual void SetFill(bool on) = 0;
  virtual bool Fill() const = 0;
};

}  // namespace device

// What the person does about the adverts, named once for the service that
// records it and whoever reads the trace.
namespace device::trace::ad {
inline constexpr std::string_view kPersonAct = "ad_person";     // {network, format, action}: close | reward
inline constexpr std::string_view kPersonActs = "ad_person_acts";  // {value}: the person acts, or the habits do
inline constexpr std::string_view kFillSwitch = "ad_fill";      // {value}: both networks' fill on or off
// Actions of kPersonAct.
inline constexpr std::string_view kCloseAction = "close";
inline constexpr std::string_view kRewardAction = "reward";
}  // namespace device::trace::ad
