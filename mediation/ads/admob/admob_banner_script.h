#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/admob_sdk.h"
#include "platform/engine/scene_object.h"

// AdMob's standard banner: one view at a time, created hidden at the
// bottom, shown and hidden by the ads manager. A load always ends hidden,
// so a banner shown before its load finished waits for the next request.
class AdmobBannerScript : public engine::Component {
 public:
  // ---- state, in declared order
  std::string ADID;  // scene data; the test unit in testing mode
  std::shared_ptr<device::AdMobBannerView> _bannerView;
  int32_t bannerRetryAttempt = 0;  // failed loads since start; never reset
  bool callbackreceived = false;
  // The banner was shown and not hidden or destroyed since.
  static bool SimpleBannerIsShowing;

  bool IsAnyCallBackReceived() const { return callbackreceived; }

  // A new hidden view asking for an advert, once AdMob has started; the old
  // view goes first.
  void Load();
  // At the AdMob position code (0 top, 1 bottom, 2 top left, 3 top right),
  // or at the ads manager's fixed place when it asks for one.
  void Show(int32_t position);
  void Hide();
  // A view exists (a failed one too, until the retry replaces it).
  bool IsLoaded() const { return _bannerView != nullptr; }

  // ---- network events: any thread, possibly after the adapter has gone.
  static void OnLoaded(const engine::Ref<AdmobBannerScript>& self);
  static void OnFailedToLoad(const engine::Ref<AdmobBannerScript>& self, const device::AdMobLoadError& error);
  static void OnPaidEvent(const engine::Ref<AdmobBannerScript>& self, const device::AdMobAdValue& value);

  void HideOnLoadedCallback();
  void Destroy();

  static void ClearFlags() { SimpleBannerIsShowing = false; }

 private:
  // A load answered: loaded without an error, failed with one.
  void Answered(const std::optional<device::AdMobLoadError>& error);
  // Hides the view, reporting a failure the SDK raises.
  void HideView();
};
