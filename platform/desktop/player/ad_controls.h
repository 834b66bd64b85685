#pragma once

#include <string>

#include "platform/device/ad_screen.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace desktop {

// The person at the window and the adverts over the app: a full-screen
// advert takes every touch and is closed by its close control (pressed and
// let go on it); a rewarded one is watched to the end of its countdown,
// which earns the reward; a banner takes the touches that land on it, as the
// network's view lies over the app's controls. The fill key switches the
// networks' simulated fill. Everything goes through the phone's advert
// screen (device::AdScreen), found in the world's services; a phone without
// one has no adverts and every call here does nothing.
class AdControls {
 public:
  explicit AdControls(engine::World& world) : world_(world) {}

  // A pointer going down or up at a point of the reference frame; true when
  // an advert took it.
  bool Pointer(bool down, engine::Vec2 at);
  // Once a frame, before it runs: the reward of a rewarded advert whose
  // countdown has run out while on screen is earned, when the person (not a
  // script) is watching.
  void Frame();
  // The fill key: the networks' fill off, or back on. Returns the words of
  // the short note the player shows for it; empty without an advert screen.
  std::string SwitchFill();
  // The close control is held down.
  bool ClosePressed() const { return close_held_; }

 private:
  device::AdScreen* Screen() const { return world_.GetServices().Get<device::AdScreen>(); }

  engine::World& world_;
  bool held_ = false;        // a pointer went down on an advert and is not up yet
  bool close_held_ = false;  // ... on its close control
};

}  // namespace desktop
