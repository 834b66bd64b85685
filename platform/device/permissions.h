#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace device {

// The outcome callbacks of one request; each takes the permission's name.
struct PermissionCallbacks {
  std::function<void(const std::string&)> granted;
  std::function<void(const std::string&)> denied;
  std::function<void(const std::string&)> denied_and_dont_ask_again;
};

// The phone's runtime-permission service. An answer may arrive on any thread,
// later; whoever asks hands it to the main thread.
class PermissionService {
 public:
  virtual ~PermissionService() = default;
  virtual bool HasUserAuthorizedPermission(std::string_view permission) = 0;
  virtual void RequestUserPermission(std::string_view permission, PermissionCallbacks callbacks) = 0;
};

inline constexpr std::string_view kCameraPermission = "android.permission.CAMERA";

}  // namespace device
