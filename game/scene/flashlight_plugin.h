#pragma once

#include <optional>
#include <string>

#include "platform/device/java_bridge.h"
#include "platform/device/java_ref.h"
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
  // The activity, held; empty (and the failure logged) when there is none.
  device::JavaLocal GetHostActivity();
  // Runs a call to the Java side, logging its failure; says whether it went through.
  template <class Work>
  bool Guard(Work&& work);
  void CallPlugin(const char* method);
  device::JavaBridge* Bridge() const;
};
