#include "game/scene/flashlight_plugin.h"

#include <string>
#include <utility>

#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

namespace {

constexpr const char* kLogPrefix = "Flash Light Exception: ";

}  // namespace

template <class Work>
bool FlashlightPlugin::Guard(Work&& work) {
  return engine::Guarded(std::forward<Work>(work),
                         [this](std::string_view failure) { GetWorld().LogCaught(kLogPrefix + std::string(failure)); });
}

void FlashlightPlugin::Start() {
  // What a phone without the engine's Java side amounts to: the same as a
  // missing class, so it is reported the same way.
  Guard([&] {
    device::RequireBridge(Bridge()).FindClass(kPluginClass);
    javaObject = kPluginClass;
  });
}

void FlashlightPlugin::TurnOn() { CallPlugin("on"); }

void FlashlightPlugin::TurnOff() { CallPlugin("off"); }

device::JavaLocal FlashlightPlugin::GetHostActivity() {
  static const std::string kNullField =
      std::string(device::kPlayerClass) + "." + std::string(device::kCurrentActivityField) + " is null";
  device::JavaLocal activity;
  Guard([&] { activity = device::CurrentActivity(device::RequireBridge(Bridge()), kNullField); });
  return activity;
}

void FlashlightPlugin::CallPlugin(const char* method) {
  // A class missing at start-up is looked for again on every pulse, so each
  // pulse tells what went wrong instead of failing silently.
  const bool found = Guard([&] {
    device::JavaBridge& bridge = device::RequireBridge(Bridge());
    if (!javaObject) {
      bridge.FindClass(kPluginClass);
      javaObject = kPluginClass;
    }
  });
  if (!found) return;

  // Without the activity the plug-in has nothing to reach the camera with;
  // GetHostActivity has already said why.
  const device::JavaLocal activity = GetHostActivity();
  if (!activity) return;
  Guard([&] { Bridge()->CallStatic(*javaObject, method, {activity.Get()}); });
}

device::JavaBridge* FlashlightPlugin::Bridge() const {
  return GetWorld().GetServices().Get<device::JavaBridge>();
}
