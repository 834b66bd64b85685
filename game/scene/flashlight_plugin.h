#pragma once

#include <optional>
#include <string>

#include "platform/device/java_bridge.h"
#include "platform/engine/scene_object.h"

// Switches the camera torch through the torch plug-in on the phone's Java
// side. Every failure is caught and logged as "Flash Light Exception: ...":
// a phone without a usable torch still fires.
class FlashlightPlugin : public engine::Component {
 public:
  static constexpr const char* kPluginClass = "com.myflashlight.flashlightlib.Flashlight";

  void Start() override;

  void TurnOn();
  void TurnOff();

  // The handle to the plug-in's class: its name, once found.
  std::optional<std::string> javaObject;

 private:
  std::optional<device::JavaObject> GetHostActivity();
  void CallPlugin(const char* method);
  device::JavaBridge* Bridge() const;
};
