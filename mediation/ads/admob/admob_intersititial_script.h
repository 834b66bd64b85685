#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/device/admob_sdk.h"
#include "platform/engine/scene_object.h"

// AdMob's interstitial, used twice: the game's interstitial and the start-up
// (splash) interstitial, each with its own ad unit. One advert held at a
// time; a new one asked for after every close, failed display and failed
// load.
class AdmobIntersititialScript : public engine::Component {
 public:
  // ---- state, in declared order
  std::string ADID;  // scene data; the test unit in testing mode
  std::shared_ptr<device::AdMobFullScreenAd> interstitial;
  int32_t interstitialRetryAttempt = 0;  // failed loads since start; never reset
  bool callbackreceived = false;

  bool IsAnyCallBackReceived() const { return callbackreceived; }

  // Asks for a new advert once AdMob has started; the held one is destroyed.
  void Load();
  // Refused in review mode, on a device of 1024 MB or less and with no
  // advert (the ads manager tests the first two before it asks); a held
  // advert that cannot be shown, or another on screen, is "not ready". A
  // failure raised by the SDK reaches the caller (the ads manager catches
  // it).
  adapter_kit::ShowAnswer Show();
  bool IsLoaded() const;

  // ---- network events: any thread, possibly after the adapter has gone.
  // Each hands its work to the main thread (see adapter_kit::HandOver).
  static void OnLoaded(const engine::Ref<AdmobIntersititialScript>& self,
                       std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error);
  static void OnClosed(const engine::Ref<AdmobIntersititialScript>& self);
  static void OnOpenedFailed(const engine::Ref<AdmobIntersititialScript>& self, const device::AdMobAdError& error);
  static void OnPaidEvent(const engine::Ref<AdmobIntersititialScript>& self, const device::AdMobAdValue& value);

  // ---- delayed step
  void DisableAdsShowingBool();

 private:
  void Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad, const std::optional<device::AdMobLoadError>& error);
  void Closed();
  void OpenedFailed(const device::AdMobAdError& error);
  void Paid(const device::AdMobAdValue& value);

  adapter_kit::FullScreenLifecycle lifecycle_{*this, interstitialRetryAttempt, &callbackreceived, [this] { Load(); },
                                              {}};
};
