#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/admob_sdk.h"
#include "platform/engine/scene_object.h"

// AdMob's square (medium rectangle) banner, created hidden at the top. It
// lives as the standard banner does, and its operations mean what
// AdmobBannerScript's of the same names say (HideOnLoadedCallBack and
// Detroy are that class's HideOnLoadedCallback and Destroy); its flag and
// its position settings are its own.
class AdmobSqaureBannerScript : public engine::Component {
 public:
  std::string ADID;
  std::shared_ptr<device::AdMobBannerView> sqaurebannerView;
  int32_t sqaurebannerRetryAttempt = 0;
  bool callbackreceived = false;
  static bool SqaureBannerIsShowing;

  bool IsAnyCallBackReceived() const { return callbackreceived; }
  void Load();
  void Show(int32_t position);
  void Hide();
  bool IsLoaded() const { return sqaurebannerView != nullptr; }

  static void OnLoaded(const engine::Ref<AdmobSqaureBannerScript>& self);
  static void OnFailedToLoad(const engine::Ref<AdmobSqaureBannerScript>& self, const device::AdMobLoadError& error);
  static void OnPaidEvent(const engine::Ref<AdmobSqaureBannerScript>& self, const device::AdMobAdValue& value);

  void HideOnLoadedCallBack();
  void Detroy();

  static void ClearFlags() { SqaureBannerIsShowing = false; }

 private:
  void Answered(const std::optional<device::AdMobLoadError>& error);
  void HideView();
};
