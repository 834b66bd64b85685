#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace device {

// Where a permission request to post notifications stands. The phone's
// service fills it in; the app reads it.
enum class NotificationPermissionStatus { kPending, kAllowed, kDenied };

// One permission request. The answer is written by the service on a thread
// of its own, at any time after the request, or never (the person left the
// dialog up); the app polls Status() once a frame on the main thread, so
// the status is the only thing the two threads share.
class NotificationPermissionRequest {
 public:
  NotificationPermissionStatus Status() const { return status_.load(std::memory_order_acquire); }
  // The service's side: any thread, once.
  void Answer(NotificationPermissionStatus status) { status_.store(status, std::memory_order_release); }

 private:
  std::atomic<NotificationPermissionStatus> status_{NotificationPermissionStatus::kPending};
};

// The service's importance scale, as its channels take it.
enum class NotificationImportance { kNone = 0, kLow = 2, kDefault = 3, kHigh = 4 };

// A channel as the app registers it. Options other than the importance are
// the service's defaults (no badge, lights or vibration, do-not-disturb kept,
// lock-screen visibility private).
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  std::string group;
  NotificationImportance importance = NotificationImportance::kDefault;
};

// What one notification shows and when. `fire_time` is on the phone's local
// clock (LocalTimeNow()), in seconds.
struct LocalNotification {
  std::string title;
  std::string text;
  double fire_time = 0;
  bool show_in_foreground = false;
};

// The scheduled status of a notification identifier. kUnavailable: the
// service cannot tell (no permission to ask, say); kUnknown: nothing under
// that identifier.
enum class NotificationStatus { kUnavailable, kUnknown, kScheduled, kDelivered };

// The phone's local notification service. Every call is made on the main
// thread, and every call but the permission answer returns its result at
// once. Order: a channel must be registered before anything is sent on it;
// a send or update on a channel that is not registered is dropped by the
// service (as the phone does) and reported by the simulation's trace.
// Failures: the service throws nothing; an identifier that is not scheduled
// makes Update a no-op, and lookups of unknown channels say so.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;

  // Starts a permission request and shows the phone's prompt. The returned
  // request stays kPending until the person answers; the answer is written
  // on a worker thread, or never. The outcome is also kept in the preference
  // store under kNotificationPermissionKey (1: allowed, 0: denied), written
  // on the main thread before the request's status changes.
  virtual std::shared_ptr<NotificationPermissionRequest> RequestPermission() = 0;

  // Channel groups have an identifier and a name, and no description here.
  virtual void RegisterChannelGroup(std::string_view id, std::string_view name) = 0;
  // Registering an identifier again replaces its texts and group but keeps
  // whether the person switched the channel off, as the phone does.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Whether the person has the channel enabled; nullopt when no channel of
  // that identifier is registered.
  virtual std::optional<bool> ChannelEnabled(std::string_view id) const = 0;

  virtual NotificationStatus Status(int id) const = 0;
  // Schedules `notification` on `channel` under `id`, replacing whatever the
  // identifier held.
  virtual void Send(const LocalNotification& notification, std::string_view channel, int id) = 0;
  // Changes the notification scheduled under `id` in place (texts and fire
  // time); nothing happens when `id` is not scheduled.
  virtual void Update(int id, const LocalNotification& notification, std::string_view channel) = 0;
  // Removes the notifications on display; the scheduled ones stay.
  virtual void CancelAllDisplayed() = 0;
  // Removes every notification, scheduled and on display.
  virtual void CancelAll() = 0;

  // The phone's local clock, in seconds, on the scale of fire_time.
  virtual double LocalTimeNow() const = 0;
};

// The preference key under which the service keeps its permission outcome.
inline constexpr std::string_view kNotificationPermissionKey = "notifications.permission";

}  // namespace device
