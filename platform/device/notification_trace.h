#pragma once

#include <string_view>

#include "platform/device/device_trace.h"

// The trace events of the simulated local notification service and their
// fields, named once for the service that records them and the scenario
// words and conditions that read them.
namespace device::trace::notify {

// ---- calls into the service
inline constexpr std::string_view kPermissionRequest = "notify_permission_request";  // {}
inline constexpr std::string_view kChannelGroup = "notify_channel_group";            // {id, name}
inline constexpr std::string_view kChannel = "notify_channel";      // {id, name, description, group, importance}
inline constexpr std::string_view kSend = "notify_send";            // {id, channel, title, text, fire_time, foreground}
inline constexpr std::string_view kUpdate = "notify_update";        // {id, channel, title, text, fire_time, foreground}
inline constexpr std::string_view kDropped = "notify_dropped";      // {id, channel, action, reason}
inline constexpr std::string_view kCancelDisplayed = "notify_cancel_displayed";  // {count}
inline constexpr std::string_view kCancelAll = "notify_cancel_all";              // {count}

// ---- what the service and the person do
inline constexpr std::string_view kPermissionAnswer = "notify_permission_answer";  // {answer, thread}
inline constexpr std::string_view kChannelSwitch = "notify_channel_switch";        // {id, enabled}
inline constexpr std::string_view kDelivered = "notify_delivered";                 // {id, channel, title}
// Every notification the service holds, a scenario's `notify dump`.
inline constexpr std::string_view kDump = "notifications";                          // {notifications: [...]}

namespace field {
using namespace device::trace::field;
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kChannel = "channel";
inline constexpr std::string_view kDescription = "description";
inline constexpr std::string_view kGroup = "group";
inline constexpr std::string_view kImportance = "importance";
inline constexpr std::string_view kFireTime = "fire_time";
inline constexpr std::string_view kForeground = "foreground";
inline constexpr std::string_view kCount = "count";
inline constexpr std::string_view kReason = "reason";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kThread = "thread";
inline constexpr std::string_view kNotifications = "notifications";
}  // namespace field

// Answers (field answer).
inline constexpr std::string_view kAllowed = "allowed";
inline constexpr std::string_view kDenied = "denied";
// Dump statuses (field status).
inline constexpr std::string_view kScheduled = "scheduled";
inline constexpr std::string_view kDeliveredStatus = "delivered";
// Why a send or update went nowhere (field reason).
inline constexpr std::string_view kNoChannel = "no_channel";
inline constexpr std::string_view kNotScheduled = "not_scheduled";
// Actions (field action).
inline constexpr std::string_view kSendAction = "send";
inline constexpr std::string_view kUpdateAction = "update";
inline constexpr std::string_view kWorker = "worker";

}  // namespace device::trace::notify
