#include "mediation/services/sdk_manager.h"

#include <string_view>
#include <utility>

#include "mediation/ads/ads_manager.h"
#include "mediation/common/failure_report.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/common/print.h"
#include "platform/device/java_ref.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

engine::Ref<SDKManager> SDKManager::Instance;
namespace {
const engine::AppStatic kForgetInstance([] { SDKManager::Instance = nullptr; });
}  // namespace

namespace {

// The phone's side of every device service: the Java bridge, or a failure
// the caller logs like any Java one.
device::JavaBridge& Bridge(engine::World& world) {
  return device::RequireBridge(world.GetServices().Get<device::JavaBridge>());
}

// Runs `work`, turning any failure into the tagged log's error line for
// `operation`; says whether it went through.
template <class Work>
bool Guarded(const char* operation, Work&& work) {
  return engine::Guarded(
      std::forward<Work>(work),
      [operation](std::string_view failure) {
        mediation::LogFailure(std::string(operation) + " : " + std::string(failure));
      },
      "unknown failure");
}

}  // namespace

void SDKManager::Awake() {
  if (Instance) return;
  Instance = this;
  // Testing mode opens the tagged log until the remote values are in. Read
  // at each line, as a tester may switch it while the app runs.
  Print::SetTestingModeGate([self = engine::Ref<SDKManager>(this)]() -> engine::World* {
    SDKManager* manager = self.Get();
    return manager && manager->InTestingMode ? &manager->GetWorld() : nullptr;
  });
}

void SDKManager::OnApplicationPause(bool) { FlushAppMetrica(); }

void SDKManager::OnApplicationQuit() { FlushAppMetrica(); }

void SDKManager::FlushAppMetrica() {
  // Events waiting in AppMetrica's buffer are lost if the phone kills a
  // paused app, so they go out at every pause, resume and quit.
  if (auto* metrica = GetWorld().GetServices().Get<device::AppMetrica>()) metrica->SendEventsBuffer();
}

void SDKManager::StartMediationPlugin() {
  // Both on this component, so both end with the mediation root. An
  // earlier start's sequences are left to run: a second start starts the
  // services again, it does not take the first one back.
  if (PluginsInitializerScript* plugins = pluginsInitializerScript.Get())
    StartSequence(plugins->StartInitializingPlugins());
  if (AdsManager* ads = adsManager.Get()) StartSequence(ads->StartLoadingAds());
}

void SDKManager::ShowToast(const std::string& message) {
  SDKManager* manager = Instance.Get();
  if (!manager) return;
  engine::World& world = manager->GetWorld();
  Guarded("Toast", [&] {
    device::JavaBridge& bridge = Bridge(world);
    const device::JavaLocal held = device::CurrentActivity(bridge);
    const device::JavaObject activity = held.Get();
    // Android shows toasts only from its UI thread.
    auto show = std::make_shared<device::JavaRunnable>([&bridge, activity, message] {
      constexpr int32_t kLengthShort = 0;
      const device::JavaLocal toast = device::HoldObject(
          bridge, bridge.CallStatic(device::kToastClass, "makeText", {activity, message, kLengthShort}),
          "java.lang.NullPointerException: no toast made");
      bridge.Call(toast.Get(), "show", {});
    });
    bridge.Call(activity, "runOnUiThread", {show});
  });
}

bool SDKManager::ShowDialog(std::function<void()> onOkClicked) {
  engine::World& world = GetWorld();
  return Guarded("Show Internet Dialogue", [&] {
    device::JavaBridge& bridge = Bridge(world);
    const device::JavaLocal held = device::CurrentActivity(bridge);
    const device::JavaObject activity = held.Get();
    auto pause = std::make_shared<device::JavaRunnable>([&bridge, activity] { bridge.Call(activity, "onPause", {}); });
    bridge.Call(activity, "runOnUiThread", {pause});
    const device::JavaLocal builder(bridge, bridge.New(device::kAlertDialogBuilderClass, {activity}));
    bridge.Call(builder.Get(), "setTitle", {std::string(kNoInternetTitle)});
    bridge.Call(builder.Get(), "setMessage", {std::string(kNoInternetMessage)});
    auto listener = std::make_shared<PositiveButtonClickListener>(bridge, std::move(onOkClicked), activity);
    bridge.Call(builder.Get(), "setPositiveButton",
                {std::string("OK"), std::shared_ptr<device::JavaProxy>(listener)});
    bridge.Call(builder.Get(), "setCancelable", {false});
    const device::JavaLocal dialog = device::HoldObject(bridge, bridge.Call(builder.Get(), "create", {}),
                                                        "java.lang.NullPointerException: no dialog made");
    bridge.Call(dialog.Get(), "show", {});
  });
}

void SDKManager::OpenInternetSettings() {
  engine::World& world = GetWorld();
  Guarded("OpenInternetSettings", [&] {
    device::JavaBridge& bridge = Bridge(world);
    const device::JavaLocal activity = device::CurrentActivity(bridge);
    const device::JavaLocal intent(bridge,
                                   bridge.New(device::kIntentClass, {std::string(device::kWifiSettingsAction)}));
    bridge.Call(activity.Get(), "startActivity", {intent.Get()});
  });
}

std::string SDKManager::GetAndroidAdvertiserId() {
  SDKManager* manager = Instance.Get();
  if (!manager) return {};
  engine::World& world = manager->GetWorld();
  std::string id;
  Guarded("GetAndroidAdvertiserId", [&] {
    device::JavaBridge& bridge = Bridge(world);
    const device::JavaLocal activity = device::CurrentActivity(bridge);
    // Blocks until Play services answer, as the phone's call does.
    device::JavaLocal info = device::HoldObject(
        bridge, bridge.CallStatic(device::kAdvertisingIdClientClass, "getAdvertisingIdInfo", {activity.Get()}),
        "java.lang.NullPointerException: no advertising id info");
    const device::JavaValue value = bridge.Call(info.Get(), "getId", {});
    info.Reset();
    if (const auto* text = std::get_if<std::string>(&value)) id = *text;
  });
  return id;
}

void SDKManager::SetVerbose(bool value) {
  engine::World& world = GetWorld();
  world.SetLogEnabled(value);
  engine::Services& services = world.GetServices();
  if (auto* max = services.Get<device::MaxSdk>()) max->SetVerboseLogging(value);
  if (auto* ga = services.Get<device::GameAnalyticsSdk>()) {
    ga->SetInfoLogBuild(value);
    ga->SetInfoLogEditor(value);
    ga->SetVerboseLogBuild(value);
  }
  if (device::AdjustSettings* settings = adjust.Get())
    settings->logLevel = value ? device::AdjustLogLevel::Verbose : device::AdjustLogLevel::Suppress;
  if (auto* firebase = services.Get<device::FirebaseApp>())
    firebase->SetLogLevel(value ? device::FirebaseLogLevel::Verbose : device::FirebaseLogLevel::Error);
}

SDKManager::PositiveButtonClickListener::PositiveButtonClickListener(device::JavaBridge& bridge,
                                                                     std::function<void()> onOkClicked,
                                                                     device::JavaObject activity)
    : device::JavaProxy(std::string(device::kDialogClickListener)),
      bridge_(bridge),
      onOkClicked_(std::move(onOkClicked)),
      activity_(std::move(activity)) {}

device::JavaValue SDKManager::PositiveButtonClickListener::Invoke(std::string_view method,
                                                                  const std::vector<device::JavaValue>& args) {
  if (method != "onClick") return {};
  const int32_t* which = args.size() > 1 ? std::get_if<int32_t>(&args[1]) : nullptr;
  onClick(args.empty() ? device::JavaValue{} : args[0], which ? *which : 0);
  return {};
}

void SDKManager::PositiveButtonClickListener::onClick(const device::JavaValue&, int32_t) {
  // Android calls this on its own; a failure thrown back at it would bring
  // the app down, so it ends here like any other device service's.
  Guarded("Show Internet Dialogue", [&] {
    if (onOkClicked_) onOkClicked_();
    device::JavaBridge& bridge = bridge_;
    const device::JavaObject activity = activity_;
    auto resume =
        std::make_shared<device::JavaRunnable>([&bridge, activity] { bridge.Call(activity, "onResume", {}); });
    bridge.Call(activity, "runOnUiThread", {std::shared_ptr<device::JavaProxy>(resume)});
  });
}
