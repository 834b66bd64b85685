/*
 * Reports what the two simulated networks have on screen and passes the viewer's actions to the
 * person they share. Banners and the full-screen advert are read afresh on each call, so nothing
 * here can lag behind the networks. EarnReward and Close go through Acted, which traces an action
 * once per advert, and then ask the person, whose network hears it in a later delivery.
 * SetPersonActs switches the person between manual and everyday habits.
 */
#include "platform/sim/sim_ad_screen.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace ad = device::trace::ad;
namespace field = device::trace::ad::field;

namespace {

// How long a rewarded advert must be watched for its reward when the
// person, not a script, is watching: the everyday viewer's time.
double RewardAfter(const AdUserBehaviour& habit, std::string_view format) {
  if (habit.kind == AdUserBehaviour::Kind::kRewardThenClose) return habit.reward_at;
  // A manual habit carries a reward time of 0, which would promise the reward at once, so the
  // default of 5 s for rewarded formats is used.
  return DefaultAdUserBehaviour(format).reward_at;
}

}  // namespace

std::vector<device::ShownBanner> SimAdScreen::Banners() const {
  std::vector<device::ShownBanner> out;
  // A view up without an advert shows nothing: an empty view is clear.
  for (const SimAdMob::BannerState& view : admob_.BannerViews()) {
    if (!view.visible || !view.loaded) continue;
    device::ShownBanner banner;
    banner.network = ad::kAdMob;
    banner.format = view.format;
    banner.width_dp = static_cast<float>(view.size.width);
    banner.height_dp = static_cast<float>(view.size.height);
    banner.full_width = view.size.adaptive;
    banner.position_code = static_cast<int>(view.position);
    if (view.corner) {
      banner.left_dp = static_cast<float>(view.corner->first);
      banner.top_dp = static_cast<float>(view.corner->second);
    }
    out.push_back(banner);
  }
  for (const SimMax::ViewState& view : max_.Views()) {
    if (!view.shown || !view.loaded) continue;
    device::ShownBanner banner;
    banner.network = ad::kMax;
    banner.format = SimMax::FormatName(view.format);
    banner.width_dp = view.width;
    banner.height_dp = view.height;
    // MAX stretches a banner across the screen until the app sets its width;
    // a medium rectangle keeps its size.
    banner.full_width = view.format == device::MaxAdFormat::Banner && !view.width_set;
    banner.position_code = static_cast<int>(view.position);
    if (view.corner) {
      banner.left_dp = view.corner->first;
      banner.top_dp = view.corner->second;
    }
    out.push_back(banner);
  }
  return out;
}

std::optional<device::FullScreenAdvert> SimAdScreen::FullScreen() const {
  const std::optional<OnScreenAdvert> on = user_.OnScreen();
  if (!on) return std::nullopt;
  device::FullScreenAdvert advert;
  advert.network = on->network;
  advert.format = on->format;
  advert.seconds_on_screen = on->seconds_on_screen;
  advert.rewarded = on->rewarded;
  advert.reward_earned = on->reward_earned;
  if (on->rewarded && !on->reward_earned) {
    const double after = RewardAfter(user_.BehaviourFor(on->network, on->format), on->format);
    // After 3.5 s of a 5 s wait this gives 1.5. Past 5 s it stays at 0 until the reward is earned.
    advert.seconds_to_reward = std::max(0.0, after - on->seconds_on_screen);
  }
  return advert;
}

bool SimAdScreen::Acted(std::string_view action, const OnScreenAdvert& advert, std::optional<double>& done_to) {
  // The opening time identifies the advert: at 15 s with 3 s on screen, and at 15.5 s with 3.5 s,
  // it is 12 both times. The tolerance below absorbs rounding in these sums.
  const double shown_at = world_.Time() - advert.seconds_on_screen;
  if (done_to && std::abs(*done_to - shown_at) < 1e-6) return false;
  done_to = shown_at;
  world_.Trace(ad::kPersonAct, {{field::kNetwork, advert.network},
                                {field::kFormat, advert.format},
                                {field::kAction, action}});
  return true;
}

bool SimAdScreen::EarnReward() {
  const std::optional<OnScreenAdvert> on = user_.OnScreen();
  // Acted comes last because it records and traces the action, which must not happen when there is
  // no reward to earn.
  if (!on || !on->rewarded || on->reward_earned || !Acted(ad::kRewardAction, *on, rewarded_)) return false;
  return user_.UserEarnReward();
}

bool SimAdScreen::Close() {
  const std::optional<OnScreenAdvert> on = user_.OnScreen();
  if (!on || !Acted(ad::kCloseAction, *on, closed_)) return false;
  return user_.UserClose();
}

void SimAdScreen::SetPersonActs(bool on) {
  // Setting the same value again returns early, so scripted habits survive a repeated off.
  if (on == person_acts_) return;
  person_acts_ = on;
  // Cleared first, since a habit left for one network or format would win over the general manual
  // one.
  user_.ClearBehaviours();
  if (on) user_.SetBehaviour(AdUserBehaviour::Manual());
  world_.Trace(ad::kPersonActs, {{field::kValue, on}});
}

void SimAdScreen::SetFill(bool on) {
  admob_.SetFill(on);
  max_.SetFill(on);
  world_.Trace(ad::kFillSwitch, {{field::kValue, on}});
}

}  // namespace sim
