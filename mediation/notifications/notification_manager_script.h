#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/sequence.h"

namespace engine {
class World;
}
namespace device {
class LocalNotifications;
}

// The app's notification channel group and channel. The two identifiers are
// prefixed with the app's package identifier, with nothing between.
struct NotificationVendorData {
  NotificationVendorData(std::string_view package_identifier, std::string_view group_id, std::string group_name,
                         std::string_view channel_id, std::string channel_name, std::string channel_description);

  std::string NotificationGroupID;
  std::string NotificationGroupName;
  std::string NotificationChannelID;
  std::string NotificationChannelName;
  std::string NotificationChannelDescription;
};

// Wraps the phone's local notification service for the app's one channel.
// A plain object, made where it is needed; the permission request is a
// sequence the calling component runs, so it ends with that component.
// Main thread only. Without a notification service in the world every call
// does nothing and the permission request finishes at once, not granted.
class NotificationManagerScript : public std::enable_shared_from_this<NotificationManagerScript> {
 public:
  explicit NotificationManagerScript(engine::World& world);

  bool PermissionGranted() const;
  // Adds `action` to OnPermissionCallBack and returns the sequence that asks,
  // waits a frame at a time while the answer is pending, then calls every
  // callback whatever the outcome. The sequence keeps this manager alive.
  engine::Sequence RequestNotificationPermission(std::function<void()> action);
  void InitializeGameNotifications();
  // `time` in minutes from now.
  void SendNotification(const std::string& title, const std::string& description, double time, int Id,
                        bool UpdateThisNotification);
  void CancelAllDeliveredAndUnDeliveredNotifications();

  engine::Event<> OnPermissionCallBack;
  NotificationVendorData vendorData;

 private:
  // A member, not a static: clang's function-type check puts a prologue on
  // static and free functions that refers back to the function's symbol,
  // and a coroutine's resume part, placed in a section of its own, cannot
  // encode that difference (the fuzzing build fails to assemble).
  engine::Sequence AskAndWait(std::shared_ptr<NotificationManagerScript> keep_alive);
  device::LocalNotifications* Service() const;

  engine::World& world_;
};
