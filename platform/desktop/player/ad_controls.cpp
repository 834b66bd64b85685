/*
 * Decides whether a pointer press belongs to an advert or to the app, and earns rewards as frames
 * pass. Pointer remembers a press it took in held_ and close_held_, so the matching release is
 * taken too, wherever it lands. Frame runs between the two and can cancel the closing part of the
 * press.
 */
#include "platform/desktop/player/ad_controls.h"

#include "platform/desktop/render/ad_layer.h"

namespace desktop {

bool AdControls::Pointer(bool down, engine::Vec2 at) {
  device::AdScreen* screen = Screen();
  if (!screen) return false;
  const std::optional<device::FullScreenAdvert> advert = screen->FullScreen();
  const std::optional<engine::Rect> close = advert ? CloseControl(*advert) : std::nullopt;
  const bool on_close = close && close->Contains(at.x, at.y);
  if (down) {
    bool on_advert = advert.has_value();
    for (const device::ShownBanner& banner : screen->Banners())
      if (BannerRect(banner).Contains(at.x, at.y)) on_advert = true;
    if (!on_advert) return false;
    held_ = true;
    close_held_ = on_close;
    return true;
  }
  if (!held_) return false;
  // The advert closes when the press that began on its close control ends on it.
  if (close_held_ && on_close) screen->Close();
  held_ = close_held_ = false;
  return true;
}

void AdControls::Frame() {
  device::AdScreen* screen = Screen();
  if (!screen || !screen->PersonActs()) return;
  const std::optional<device::FullScreenAdvert> advert = screen->FullScreen();
  if (!advert) {
    // If the advert goes away while its close control is held, that press must not close a later
    // one. held_ stays set, so Pointer still takes the release.
    close_held_ = false;
    return;
  }
  if (advert->rewarded && !advert->reward_earned && advert->seconds_to_reward <= 0) screen->EarnReward();
}

std::string AdControls::SwitchFill() {
  device::AdScreen* screen = Screen();
  if (!screen) return {};
  const bool on = !screen->Fill();
  screen->SetFill(on);
  return on ? "Ad fill on: adverts load again" : "Ad fill off: no advert loads";
}

}  // namespace desktop
