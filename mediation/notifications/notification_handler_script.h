#pragma once

#include <string>
#include <vector>

#include "platform/engine/scene_object.h"

// One reminder's texts, as the splash holds them.
struct NotificationInfo {
  std::string title;
  std::string info;
};

// The launch reminder: asks for the permission and, once it is granted,
// replaces whatever was scheduled by one reminder 24 hours ahead.
class NotificationHandlerScript : public engine::Component {
 public:
  // Returns at once; the request runs as a sequence of this component, so
  // it ends without scheduling anything if this goes before the answer.
  void StartNotification(const std::vector<NotificationInfo>& AllNotifications);

  static constexpr int kReminderId = 10001;
  static constexpr double kReminderMinutes = 1440;

 private:
  // Never reads past the list; an empty list is refused before this is called.
  NotificationInfo SelectRandomNotification(const std::vector<NotificationInfo>& AllNotifications);
};

// The package's demonstration of the manager with fixed texts, for scene
// bindings.
class NotificationDemoScript : public engine::Component {
 public:
  void Start() override;
  void SendNotification();
  void CancelNotification();
};
