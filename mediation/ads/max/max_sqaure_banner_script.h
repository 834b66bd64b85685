#pragma once

#include <cstdint>
#include <string>

#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// The MAX square banner (the network's medium rectangle), kept by MAX like
// the banner; this adapter remembers the last load answer and whether it is
// on screen, and never asks again after a failure.
class MaxSqaureBannerScript : public engine::Component {
 public:
  // ---- scene data: the unit must come from the mediation settings; the
  // placeholder is no unit the network knows
  std::string ADID = "ENTER_MREC_AD_UNIT_ID_HERE";

  // Shown and not hidden since; separate from AdMob's flag of that name.
  static bool SqaureBannerIsShowing;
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
