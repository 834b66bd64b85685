#include "mediation/services/sdk_manager.h"

#include <optional>
#include <stdexcept>

#include "mediation/services/print.h"
#include "platform/engine/world.h"

engine::Ref<SDKManager> SDKManager::Instance;

namespace {

// The phone's side of every device service: the Java bridge, or a failure
// the caller logs like any Java one.
device::JavaBridge& Bridge(engine::World& world) {
  auto* bridge = world.GetServices().Get<device::JavaBridge>();
  if (!bridge) throw std::runtime_error("no Java bridge on this platform");
  return *bridge;
}

device::JavaObject CurrentActivity(device::JavaBridge& bridge) {
  bridge.FindClass(device::kPlayerClass);
  device::JavaValue field = bridge.GetStatic(device::kPlayerClass, device::kCurrentActivityField);
  const auto* activity = std::get_if<device::JavaObject>(&field);
  if (!activity || activity->Null()) throw std::runtime_error("no current activity");
  return *activity;
}

// Runs `work`, turning any failure into the tagged log's error line for
// `operation`; says whether it went through.
template <class Work>
bool Guarded(const char* operation, Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    Print::Message({std::string(Print::error), operation, e.what()});
  } catch (...) {
    Print::Message({std::string(Print::error), operation, "unknown failure"});
  }
  return false;
}

}  // namespace

void SDKManager::Awake() {
  if (!Instance) Instance = this;
}

void SDKManager::OnApplicationPause(bool) { FlushAppMetrica(); }

void SDKManager::OnApplicationQuit() { FlushAppMetrica(); }

void SDKManager::FlushAppMetrica() {
  // Events waiting in AppMetrica's buffer are lost if the phone kills a
  // paused app, so they go out at every pause, resume and quit.
  if (auto* metrica = GetWorld().GetServices().Get<device::AppMetrica>()) metrica->SendEventsBuffer();
}

void SDKManager::ShowToast(const std::string& message) {
  SDKManager* manager = Instance.Get();
  if (!manager) return;
  engine::World& world = manager->GetWorld();
  Guarded("Toast", [&] {
    device::JavaBridge& bridge = Bridge(world);
    const device::JavaObject activity = CurrentActivity(bridge);
    // Android shows toasts only from its UI thread.
    auto show = std::make_shared<device::JavaRunnable>([&bridge, activity, message] {
      constexpr int32_t kLengthShort = 0;
      device::JavaValue toast = bridge.CallStatic(device::kToastClass, "makeText", {activity, message, kLengthShort});
      const auto* made = std::get_if<device::JavaObject>(&toast);
      if (!made || made->Null()) throw device::JavaException("java.lang.NullPointerException: no toast made");
      try {
        bridge.Call(*made, "show", {});
      } catch (...) {
        bridge.Release(*made);
        throw;
      }
      bridge.Release(*made);
    });
    bridge.Call(activity, "runOnUiThread", {show});
  });
}

bool SDKManager::ShowDialog(std::function<void()> onOkClicked) {
  engine::World& world = GetWorld();
  return Guarded("Show Internet Dialogue", [&] {
    device::JavaBridge& bridge = Bridge(world);
    const device::JavaObject activity = CurrentActivity(bridge);
    auto pause = std::make_shared<device::JavaRunnable>([&bridge, activity] { bridge.Call(activity, "onPause", {}); });
    bridge.Call(activity, "runOnUiThread", {pause});
    const device::JavaObject builder = bridge.New(device::kAlertDialogBuilderClass, {activity});
    std::optional<device::JavaObject> dialog;
    try {
      bridge.Call(builder, "setTitle", {std::string(kNoInternetTitle)});
      bridge.Call(builder, "setMessage", {std::string(kNoInternetMessage)});
      auto listener = std::make_shared<PositiveButtonClickListener>(bridge, std::move(onOkClicked), activity);
      bridge.Call(builder, "setPositiveButton", {std::string("OK"), std::shared_ptr<device::JavaProxy>(listener)});
      bridge.Call(builder, "setCancelable", {false});
      device::JavaValue made = bridge.Call(builder, "create", {});
      if (const auto* d = std::get_if<device::JavaObject>(&made); d && !d->Null()) dialog = *d;
      if (!dialog) throw device::JavaException("java.lang.NullPointerException: no dialog made");
      bridge.Call(*dialog, "show", {});
    } catch (...) {
      bridge.Release(builder);
      if (dialog) bridge.Release(*dialog);
      throw;
    }
    bridge.Release(builder);
    bridge.Release(*dialog);
  });
}

void SDKManager::OpenInternetSettings() {
  engine::World& world = GetWorld();
  device::JavaBridge* bridge = world.GetServices().Get<device::JavaBridge>();
  std::optional<device::JavaObject> intent;
  Guarded("OpenInternetSettings", [&] {
    device::JavaBridge& java = Bridge(world);
    const device::JavaObject activity = CurrentActivity(java);
    intent = java.New(device::kIntentClass, {std::string(device::kWifiSettingsAction)});
    java.Call(activity, "startActivity", {*intent});
  });
  if (bridge && intent) bridge->Release(*intent);
}

std::string SDKManager::GetAndroidAdvertiserId() {
  SDKManager* manager = Instance.Get();
  if (!manager) return {};
  engine::World& world = manager->GetWorld();
  std::string id;
  Guarded("GetAndroidAdvertiserId", [&] {
    device::JavaBridge& bridge = Bridge(world);
    const device::JavaObject activity = CurrentActivity(bridge);
    // Blocks until Play services answer, as the phone's call does.
    device::JavaValue info = bridge.CallStatic(device::kAdvertisingIdClientClass, "getAdvertisingIdInfo", {activity});
    const auto* made = std::get_if<device::JavaObject>(&info);
    if (!made || made->Null()) throw device::JavaException("java.lang.NullPointerException: no advertising id info");
    device::JavaValue value;
    try {
      value = bridge.Call(*made, "getId", {});
    } catch (...) {
      bridge.Release(*made);
      throw;
    }
    bridge.Release(*made);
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
