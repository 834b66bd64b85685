#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/java_bridge.h"
#include "platform/device/outside_services.h"
#include "platform/engine/scene_object.h"

class PluginsInitializerScript;
class LowMemoryScript;
class AdsManager;
class GDPRConsentHandler;
class RemoteValuesScript;

// The root of the mediation layer: the references through which its parts
// reach one another, its testing mode, and the phone's services they share
// (toast, the no-internet dialog, the Wi-Fi settings, the advertising
// identifier, every service's verbosity, AppMetrica's buffer).
class SDKManager : public engine::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // The first SDK manager made; a later one never replaces it.
  static engine::Ref<SDKManager> Instance;

  // ---- scene data; the code never sets these
  engine::Ref<PluginsInitializerScript> pluginsInitializerScript;
  engine::Ref<LowMemoryScript> lowMemoryScript;
  engine::Ref<AdsManager> adsManager;
  engine::Ref<GDPRConsentHandler> gDPRConsentHandler;
  engine::Ref<RemoteValuesScript> remotevaluesManager;
  engine::Ref<device::AdjustSettings> adjust;
  bool InTestingMode = false;

  // Starts the start-up sequence, then the ads manager's loading pass, both
  // on this component. Only the facade calls it, after counting the launch.
  void StartMediationPlugin();

  // ---- device services
  // A short toast, made on the phone's UI thread. Needs the SDK manager's
  // phone: with no instance there is none to show it on.
  static void ShowToast(const std::string& message);
  // The system's no-internet dialog; OK runs `onOkClicked`, then resumes.
  // Says whether it came up: a caller that waits for its OK must not wait
  // for a dialog that failed to show.
  bool ShowDialog(std::function<void()> onOkClicked);
  void OpenInternetSettings();
  // The advertising identifier, or empty text when it cannot be had.
  static std::string GetAndroidAdvertiserId();
  // Every service's logging, and the engine's own, on or off.
  void SetVerbose(bool value);

  // ---- timers and probes
  // A one-shot timer on a scene object of its own, named `timerName`.
  void StartRequestTimeOut(const std::string& timerName, int32_t _time, std::function<void()> FinishedCallBack);
  // A ping of PingAddress on a scene object of its own, named `name`;
  // `callback` hears whether it answered within PingTimeOut seconds and
  // under GoodPingMs, and the limit used.
  void CheckInternetPing(const std::string& name, std::function<void(bool, int64_t)> callback);
  // Scene values of the probe (the app's settings file gives them); these
  // defaults are what every caller has always wanted.
  std::string PingAddress = "8.8.8.8";
  float PingTimeOut = 1.0f;
  int64_t GoodPingMs = 120;

  // The no-internet dialog's OK listener, as Java sees it: it runs the OK
  // callback, then asks the activity to resume on the UI thread.
  class PositiveButtonClickListener : public device::JavaProxy {
   public:
    PositiveButtonClickListener(device::JavaBridge& bridge, std::function<void()> onOkClicked,
                                device::JavaObject activity);
    device::JavaValue Invoke(std::string_view method, const std::vector<device::JavaValue>& args) override;
    void onClick(const device::JavaValue& dialog, int32_t which);

   private:
    device::JavaBridge& bridge_;
    std::function<void()> onOkClicked_;
    device::JavaObject activity_;
  };

  static constexpr const char* kNoInternetTitle = "No Internet Connection";
  static constexpr const char* kNoInternetMessage = "No Internet Connection, Please Connect To Internet To Proceed";

 private:
  void FlushAppMetrica();
};
