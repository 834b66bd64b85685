/*
 * Turns the app's reminder calls into calls on the phone's notification service, using one channel
 * in one group. The intended order is to request permission, register the channel, then send;
 * sending and cancelling check the stored permission again each time. The service is looked up on
 * each use, and its absence makes a call do nothing.
 */
#include "mediation/notifications/notification_manager_script.h"

#include <utility>

#include "platform/device/notifications.h"
#include "platform/engine/world.h"

// With package "my.app", the id "channel_1" becomes "my.appchannel_1".
NotificationVendorData::NotificationVendorData(std::string_view package_identifier, std::string_view group_id,
                                               std::string group_name, std::string_view channel_id,
                                               std::string channel_name, std::string channel_description)
    : NotificationGroupID(std::string(package_identifier) + std::string(group_id)),
      NotificationGroupName(std::move(group_name)),
      NotificationChannelID(std::string(package_identifier) + std::string(channel_id)),
      NotificationChannelName(std::move(channel_name)),
      NotificationChannelDescription(std::move(channel_description)) {}

NotificationManagerScript::NotificationManagerScript(engine::World& world)
    : vendorData(world.Device().package_identifier, "group_1", "DefaultNotifications", "channel_1", "GameNotifcations",
                 "channel for all game notifications"),
      world_(world) {}

device::LocalNotifications* NotificationManagerScript::Service() const {
  return world_.GetServices().Get<device::LocalNotifications>();
}

bool NotificationManagerScript::PermissionGranted() const {
  // Only a stored 1 counts as granted; a missing key reads as 0, so an unasked user counts as not
  // granted.
  return world_.Prefs().GetInt(device::kNotificationPermissionKey, 0) == 1;
}

engine::Sequence NotificationManagerScript::RequestNotificationPermission(std::function<void()> action) {
  // Nothing here removes listeners, so the request is best made once per manager.
  OnPermissionCallBack.AddListener(std::move(action));
  // The manager must already be owned by a shared_ptr; on a stack object shared_from_this throws
  // std::bad_weak_ptr.
  return AskAndWait(shared_from_this());
}

engine::Sequence NotificationManagerScript::AskAndWait(std::shared_ptr<NotificationManagerScript> keep_alive) {
  // The frame holds `keep_alive`, so `this` outlives every wait below.
  (void)keep_alive;
  // With no service there is nothing to wait for, and control goes straight to the callbacks.
  if (device::LocalNotifications* service = Service()) {
    const auto request = service->RequestPermission();
    while (request->Status() == device::NotificationPermissionStatus::kPending) co_await engine::NextFrame{};
  }
  // Whatever the outcome: the callbacks read PermissionGranted themselves.
  OnPermissionCallBack.Invoke();
}

void NotificationManagerScript::InitializeGameNotifications() {
  device::LocalNotifications* service = Service();
  if (!service) return;
  // The group goes first because the channel registered next refers to it by id.
  service->RegisterChannelGroup(vendorData.NotificationGroupID, vendorData.NotificationGroupName);
  service->RegisterChannel({vendorData.NotificationChannelID, vendorData.NotificationChannelName,
                            vendorData.NotificationChannelDescription, vendorData.NotificationGroupID,
                            device::NotificationImportance::kHigh});
  service->CancelAllDisplayed();
}

void NotificationManagerScript::SendNotification(const std::string& title, const std::string& description, double time,
                                                 int Id, bool UpdateThisNotification) {
  if (!PermissionGranted()) return;
  device::LocalNotifications* service = Service();
  if (!service) return;
  // No answer about the channel counts as disabled, so sending before InitializeGameNotifications
  // may quietly do nothing.
  const bool enabled = service->ChannelEnabled(vendorData.NotificationChannelID).value_or(false);
  const device::NotificationStatus status = service->Status(Id);
  // Minutes become seconds on top of the service's local time: 1440 adds 86400, and 0.3 adds 18.
  const device::LocalNotification notification{title, description, service->LocalTimeNow() + time * 60.0, false};
  if (!enabled) return;
  // An id the service does not hold is sent as new. One still scheduled is rewritten only if the
  // caller asked for it; with UpdateThisNotification false the earlier text and time stand. Any
  // other status, such as one already delivered, sends nothing, so reusing that id needs a cancel
  // first.
  if (status == device::NotificationStatus::kUnavailable || status == device::NotificationStatus::kUnknown)
    service->Send(notification, vendorData.NotificationChannelID, Id);
  else if (status == device::NotificationStatus::kScheduled && UpdateThisNotification)
    service->Update(Id, notification, vendorData.NotificationChannelID);
}

void NotificationManagerScript::CancelAllDeliveredAndUnDeliveredNotifications() {
  // Without permission this returns before reaching the service, so whatever was scheduled earlier
  // is not cancelled here.
  if (!PermissionGranted()) return;
  if (device::LocalNotifications* service = Service()) service->CancelAll();
}
