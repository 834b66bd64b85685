#pragma once

#include <optional>
#include <string>

#include "mediation/common/print.h"
#include "platform/engine/math.h"

#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

// What only the MAX adapters share: how they reach the SDK and the calls
// of each format, which the network keeps by ad unit. What every
// adapter shares (the hand-over, the back-off, the full-screen lifecycle,
// the reward grant) is in mediation/ads/common.
namespace max_adapter {

// Null when the platform has no MAX: the adapters then do nothing.
inline device::MaxSdk* Sdk(const engine::Component& component) {
  return component.GetWorld().GetServices().Get<device::MaxSdk>();
}

// One full-screen format's load, ready test and show, by ad unit.
struct FullScreenCalls {
  void (device::MaxSdk::*load)(const std::string& ad_unit);
  bool (device::MaxSdk::*ready)(const std::string& ad_unit);
  void (device::MaxSdk::*show)(const std::string& ad_unit);
};

inline constexpr FullScreenCalls kInterstitial{&device::MaxSdk::LoadInterstitial,
                                               &device::MaxSdk::IsInterstitialReady,
                                               &device::MaxSdk::ShowInterstitial};
inline constexpr FullScreenCalls kRewarded{&device::MaxSdk::LoadRewardedAd, &device::MaxSdk::IsRewardedAdReady,
                                           &device::MaxSdk::ShowRewardedAd};
inline constexpr FullScreenCalls kRewardedInterstitial{&device::MaxSdk::LoadRewardedInterstitialAd,
                                                       &device::MaxSdk::IsRewardedInterstitialAdReady,
                                                       &device::MaxSdk::ShowRewardedInterstitialAd};

// Each does nothing (or says not ready) without the SDK.
inline void Load(const engine::Component& adapter, const FullScreenCalls& calls, const std::string& ad_unit) {
  if (device::MaxSdk* sdk = Sdk(adapter)) (sdk->*calls.load)(ad_unit);
}
inline bool Ready(const engine::Component& adapter, const FullScreenCalls& calls, const std::string& ad_unit) {
  device::MaxSdk* sdk = Sdk(adapter);
  return sdk && (sdk->*calls.ready)(ad_unit);
}
inline void Show(const engine::Component& adapter, const FullScreenCalls& calls, const std::string& ad_unit) {
  if (device::MaxSdk* sdk = Sdk(adapter)) (sdk->*calls.show)(ad_unit);
}

// One banner kind's show, hide and moves, by ad unit.
struct BannerCalls {
  void (device::MaxSdk::*show)(const std::string& ad_unit);
  void (device::MaxSdk::*hide)(const std::string& ad_unit);
  void (device::MaxSdk::*move_to)(const std::string& ad_unit, device::MaxAdViewPosition position);
  void (device::MaxSdk::*move_to_point)(const std::string& ad_unit, float x, float y);
};

inline constexpr BannerCalls kBanner{
    &device::MaxSdk::ShowBanner, &device::MaxSdk::HideBanner,
    static_cast<void (device::MaxSdk::*)(const std::string&, device::MaxAdViewPosition)>(
        &device::MaxSdk::UpdateBannerPosition),
    static_cast<void (device::MaxSdk::*)(const std::string&, float, float)>(&device::MaxSdk::UpdateBannerPosition)};
inline constexpr BannerCalls kMRec{
    &device::MaxSdk::ShowMRec, &device::MaxSdk::HideMRec,
    static_cast<void (device::MaxSdk::*)(const std::string&, device::MaxAdViewPosition)>(
        &device::MaxSdk::UpdateMRecPosition),
    static_cast<void (device::MaxSdk::*)(const std::string&, float, float)>(&device::MaxSdk::UpdateMRecPosition)};

// Shows a loaded banner that is not up, at the position code or at `fixed`
// when the ads manager asks for a fixed place, and logs `name`, "True"
// and the position's name. `showing` is the kind's on-screen flag.
inline void ShowBanner(const engine::Component& adapter, const BannerCalls& calls, const std::string& ad_unit,
                       bool& showing, bool loaded, int32_t position, std::optional<engine::Vec2> fixed,
                       const char* name) {
  if (showing || !loaded) return;
  device::MaxSdk* sdk = Sdk(adapter);
  if (!sdk) return;
  showing = true;
  (sdk->*calls.show)(ad_unit);
  const auto code = static_cast<device::MaxAdViewPosition>(position);
  if (fixed)
    (sdk->*calls.move_to_point)(ad_unit, fixed->x, fixed->y);
  else
    (sdk->*calls.move_to)(ad_unit, code);
  Print::Message({std::string(Print::adcall), name, Print::Text(loaded), "Position",
                  std::string(device::MaxAdViewPositionName(code))});
}

// Hides a banner that is up.
inline void HideBanner(const engine::Component& adapter, const BannerCalls& calls, const std::string& ad_unit,
                       bool& showing) {
  if (!showing) return;
  showing = false;
  if (device::MaxSdk* sdk = Sdk(adapter)) (sdk->*calls.hide)(ad_unit);
}

}  // namespace max_adapter
