#include "game/scene/flashlight_plugin.h"

#include <exception>
#include <stdexcept>
#include <variant>

#include "platform/engine/world.h"

namespace {

constexpr const char* kLogPrefix = "Flash Light Exception: ";
// What a phone without the engine's Java side amounts to: the same as a
// missing class, so it is reported the same way.
constexpr const char* kNoBridge = "no Java bridge on this platform";
constexpr const char* kUnknown = "unknown error";

}  // namespace

void FlashlightPlugin::Start() {
  try {
    device::JavaBridge* bridge = Bridge();
    if (!bridge) throw std::runtime_error(kNoBridge);
    bridge->FindClass(kPluginClass);
    javaObject = kPluginClass;
  } catch (const std::exception& e) {
    GetWorld().Log(std::string(kLogPrefix) + e.what());
  } catch (...) {
    GetWorld().Log(std::string(kLogPrefix) + kUnknown);
  }
}

void FlashlightPlugin::TurnOn() { CallPlugin("on"); }

void FlashlightPlugin::TurnOff() { CallPlugin("off"); }

std::optional<device::JavaObject> FlashlightPlugin::GetHostActivity() {
  try {
    device::JavaBridge* bridge = Bridge();
    if (!bridge) throw std::runtime_error(kNoBridge);
    bridge->FindClass(device::kPlayerClass);
    device::JavaValue field = bridge->GetStatic(device::kPlayerClass, device::kCurrentActivityField);
    const auto* activity = std::get_if<device::JavaObject>(&field);
    if (!activity || activity->Null())
      throw std::runtime_error(std::string(device::kPlayerClass) + "." + std::string(device::kCurrentActivityField) +
                               " is null");
    return *activity;
  } catch (const std::exception& e) {
    GetWorld().Log(std::string(kLogPrefix) + e.what());
  } catch (...) {
    GetWorld().Log(std::string(kLogPrefix) + kUnknown);
  }
  return std::nullopt;
}

void FlashlightPlugin::CallPlugin(const char* method) {
  // A class missing at start-up is looked for again on every pulse, so each
  // pulse tells what went wrong instead of failing silently.
  try {
    device::JavaBridge* bridge = Bridge();
    if (!bridge) throw std::runtime_error(kNoBridge);
    if (!javaObject) {
      bridge->FindClass(kPluginClass);
      javaObject = kPluginClass;
    }
  } catch (const std::exception& e) {
    GetWorld().Log(std::string(kLogPrefix) + e.what());
    return;
  } catch (...) {
    GetWorld().Log(std::string(kLogPrefix) + kUnknown);
    return;
  }

  // Without the activity the plug-in has nothing to reach the camera with;
  // GetHostActivity has already said why.
  std::optional<device::JavaObject> activity = GetHostActivity();
  if (!activity) return;
  device::JavaBridge* bridge = Bridge();
  try {
    bridge->CallStatic(*javaObject, method, {*activity});
  } catch (const std::exception& e) {
    GetWorld().Log(std::string(kLogPrefix) + e.what());
  } catch (...) {
    GetWorld().Log(std::string(kLogPrefix) + kUnknown);
  }
  bridge->Release(*activity);
}

device::JavaBridge* FlashlightPlugin::Bridge() const {
  return GetWorld().GetServices().Get<device::JavaBridge>();
}
