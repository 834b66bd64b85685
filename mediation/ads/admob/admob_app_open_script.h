#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mediation/ads/common/full_screen_lifecycle.h"
#include "platform/device/admob_sdk.h"
#include "platform/engine/scene_object.h"

// AdMob's app-open advert, shown at start-up and on return to the app. A
// loaded advert is good for four hours; a stale one stays held, unshown,
// until a close, a failed display or a failed load brings a new request.
class AdmobAppOpenScript : public engine::Component {
 public:
  // ---- state, in declared order
  std::string ADID;  // scene data; the test unit in testing mode
  std::shared_ptr<device::AdMobFullScreenAd> request_appOpenAd;
  int32_t appopenRetryAttempt = 0;  // failed loads since start; never reset
  double loadTime = 0;  // the device's UTC clock at the last load, seconds since 1970

  static constexpr double kMaxAgeHours = 4.0;

  // Asks for a new advert once AdMob has started; the held one is destroyed.
  void Load();
  // Shows an available advert while no other is on screen. A failure the
  // SDK raises is reported here, and the on-screen flag cleared a second
  // later, as a failed display reported by the network would. The answer
  // says which: a held advert that is not available is past its four hours.
  adapter_kit::ShowAnswer Show();
  // An advert is held, however old.
  bool IsLoaded() const { return request_appOpenAd != nullptr; }
  // An advert is held and younger than four hours.
  bool IsAdAvailable() const;

  // ---- network events: any thread, possibly after the adapter has gone.
  // Each hands its work to the main thread (see adapter_kit::HandOver).
  static void OnLoaded(const engine::Ref<AdmobAppOpenScript>& self, std::shared_ptr<device::AdMobFullScreenAd> ad,
                       std::optional<device::AdMobLoadError> error);
  static void OnClosedEvent(const engine::Ref<AdmobAppOpenScript>& self);
  static void OnFailedToOpenEvent(const engine::Ref<AdmobAppOpenScript>& self, const device::AdMobAdError& error);
  static void OnOpennedEvent(const engine::Ref<AdmobAppOpenScript>& self);
  static void OnPaidEvent(const engine::Ref<AdmobAppOpenScript>& self, const device::AdMobAdValue& value);

  // ---- delayed step
  void DisableAdsShowingBool();

 private:
  void Loaded(std::shared_ptr<device::AdMobFullScreenAd> ad, const std::optional<device::AdMobLoadError>& error);
  // After a close or a failed display (whose line is `line`): the advert
  // is forgotten (the SDK still holds it for its last events) and a new one
  // asked for.
  void Ended(const adapter_kit::FullScreenLifecycle::Line& line);
  void Paid(const device::AdMobAdValue& value);

  adapter_kit::FullScreenLifecycle lifecycle_{*this, appopenRetryAttempt, nullptr, [this] { Load(); },
                                              {}};
};
