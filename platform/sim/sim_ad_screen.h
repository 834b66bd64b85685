#pragma once

#include "platform/device/ad_screen.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_ad_network.h"
#include "platform/sim/sim_admob.h"
#include "platform/sim/sim_max.h"

namespace sim {

// The simulated phone's screen as the two networks draw on it: read from
// what the networks themselves say of their banner views and of the advert
// the person is watching, acted on through the person (SimAdUser).
class SimAdScreen : public device::AdScreen {
 public:
  SimAdScreen(engine::World& world, SimAdUser& user, SimAdMob& admob, SimMax& max)
      : world_(world), user_(user), admob_(admob), max_(max) {}

  // AdMob's views, then MAX's.
  std::vector<device::ShownBanner> Banners() const override;
  std::optional<device::FullScreenAdvert> FullScreen() const override;
  bool EarnReward() override;
  bool Close() override;
  // The person's own habit replaces every scripted one while on; off, the
  // viewer goes back to the everyday habits (DefaultAdUserBehaviour), as a
  // player's session has no script to go back to.
  void SetPersonActs(bool on) override;
  bool PersonActs() const override { return person_acts_; }
  void SetFill(bool on) override;
  bool Fill() const override { return admob_.Fill() && max_.Fill(); }

 private:
  // Records what the person did; false when they already did it to this
  // advert (a second click before the network has heard the first).
  bool Acted(std::string_view action, const OnScreenAdvert& advert, std::optional<double>& done_to);

  engine::World& world_;
  SimAdUser& user_;
  SimAdMob& admob_;
  SimMax& max_;
  bool person_acts_ = false;
  // When the advert last closed or rewarded by the person came on screen.
  std::optional<double> closed_, rewarded_;
};

}  // namespace sim
