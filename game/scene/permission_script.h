#pragma once

#include <functional>
#include <string>

#include "platform/engine/widgets.h"

// The permissions the app can name; only Camera is ever asked for.
enum class PermissionNames : int32_t { Camera = 0, ExternalStorageRead = 1, ExternalStorageWrite = 2 };

// Asks for the camera permission the torch needs, records the outcome in
// "FlashPermission" (0 never asked, 1 granted, 9 refused), switches the torch
// setting to match, and explains a refusal with an information panel.
class PermissionScript : public engine::Component {
 public:
  using PermissionCallback = std::function<void(const std::string&)>;

  void RequestUserPermission(PermissionNames permissionNames, PermissionCallback Granted, PermissionCallback Denied);
  void PermissionPanelOpen(const std::string& title, const std::string& description);
  void PermissionPanelOk();
  void PermissionFlashOk();
  void PermissionFlashDenied();
  void CameraPermissionGranted(const std::string& permission);
  void CameraPermissionDenied(const std::string& permission);

  engine::Ref<engine::GameObject> PermissionPanel;
  engine::Ref<engine::GameObject> PermissionPanelFlash;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> Description;
};

// The Android name of a permission; empty for the two never asked for.
std::string PermissionAndroidName(PermissionNames permission);
