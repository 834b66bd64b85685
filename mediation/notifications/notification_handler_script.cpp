/*
 * Schedules the launch reminder and runs a small demonstration, both through a notification
 * manager made on the spot. Each start asks for permission first and does the rest in the
 * callback, where the channel is registered before anything is sent to it.
 */
#include "mediation/notifications/notification_handler_script.h"

#include <memory>

#include "mediation/notifications/notification_manager_script.h"
#include "platform/engine/world.h"

void NotificationHandlerScript::StartNotification(const std::vector<NotificationInfo>& AllNotifications) {
  auto manager = std::make_shared<NotificationManagerScript>(GetWorld());
  // The manager is held weakly here: the sequence keeps it alive, and a
  // strong hold in its own callback would never let it go.
  std::weak_ptr<NotificationManagerScript> weak = manager;
  StartSequence(manager->RequestNotificationPermission([this, weak, AllNotifications] {
    const auto manager = weak.lock();
    // The callback runs on refusal as well, so the grant has to be checked here.
    if (!manager || !manager->PermissionGranted()) return;
    if (AllNotifications.empty()) {
      GetWorld().LogFailure("No notification text to send; expected at least one entry in the splash's list");
      return;
    }
    manager->InitializeGameNotifications();
    const NotificationInfo entry = SelectRandomNotification(AllNotifications);
    // Cancelling comes before sending; the other way round would remove the new reminder too.
    manager->CancelAllDeliveredAndUnDeliveredNotifications();
    manager->SendNotification(entry.title, entry.info, kReminderMinutes, kReminderId, true);
  }));
}

NotificationInfo NotificationHandlerScript::SelectRandomNotification(const std::vector<NotificationInfo>& AllNotifications) {
  const int count = static_cast<int>(AllNotifications.size());
  // The index is clamped to the list: with three entries, 3 becomes 2 and -1 becomes 0. With none,
  // the clamp itself would give -1, so the list must not be empty.
  const int index = GetWorld().RandomRange(0, count);
  return AllNotifications[static_cast<size_t>(index < 0 ? 0 : index >= count ? count - 1 : index)];
}

void NotificationDemoScript::Start() {
  auto manager = std::make_shared<NotificationManagerScript>(GetWorld());
  std::weak_ptr<NotificationManagerScript> weak = manager;
  StartSequence(manager->RequestNotificationPermission([weak] {
    const auto manager = weak.lock();
    if (!manager || !manager->PermissionGranted()) return;
    manager->InitializeGameNotifications();
    // 0.3 minutes is 18 seconds. The id equals kReminderId, so a launch reminder still scheduled
    // is updated to this text.
    manager->SendNotification("Product Delivered", "Yo! Your products are delivered come and play", 0.3, 10001, true);
  }));
}

void NotificationDemoScript::SendNotification() {
  // A manager on the stack is enough here, as only the permission request needs shared ownership.
  // Nothing is sent unless the channel is already enabled.
  NotificationManagerScript manager(GetWorld());
  manager.SendNotification("First Notification", "This is my first notification", 0.1, 10002, false);
}

void NotificationDemoScript::CancelNotification() {
  NotificationManagerScript manager(GetWorld());
  // This is not limited to the demonstration's ids: the launch reminder goes as well.
  manager.CancelAllDeliveredAndUnDeliveredNotifications();
}
