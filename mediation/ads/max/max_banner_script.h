#pragma once

#include <cstdint>
#include <string>

#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// The MAX banner. MAX keeps the banner itself, created at a position and
// refreshed by the network; this adapter remembers the network's last load
// answer and whether the banner is on screen. It never asks again after a
// failure: the banner's own refresh brings the next answer.
class MaxBannerScript : public engine::Component {
 public:
  // ---- scene data: the app's banner unit, from the mediation settings
  std::string ADID;

  // Shown and not hidden since; separate from AdMob's flag of that name.
  static bool SimpleBannerIsShowing;
  // The network's last answer: loaded (true) or failed (false).
  bool isloaded = false;
  // Some load answer has come; never cleared.
  bool callbackreceived = false;

  void HookCallBacks();
  void Load();
  // A MAX position code, 0..8.
  void Show(int32_t position);
  void Hide();
  bool IsLoaded() const { return isloaded; }
  bool IsAnyCallBackReceived() const { return callbackreceived; }

  // The network's events, on the main thread.
  void OnLoaded(const std::string& ad_unit, const device::MaxAdInfo& info);
  void OnFailed(const std::string& ad_unit, const device::MaxErrorInfo& error);
  void OnPaid(const std::string& ad_unit, const device::MaxAdInfo& info);

  static void ClearFlags();
};
