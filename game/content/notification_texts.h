#pragma once

#include <string_view>
#include <vector>

#include "mediation/notifications/notification_handler_script.h"

namespace scenes {

inline constexpr std::string_view kNotificationsFile = "content/notifications.json";

// The come-back reminder's texts the splash picks from: content/
// notifications.json (built into the binary), an object whose one field
// "notifications" lists at least one entry of a non-empty "title" and
// "info". Throws engine::content::ContentError with one line naming the
// file, the entry and the field: an empty list is refused here, at load, so
// the pick always has an entry to take.
std::vector<NotificationInfo> ParseNotificationTexts(std::string_view file_name, std::string_view text);
// The built-in file, read once.
const std::vector<NotificationInfo>& BuiltInNotificationTexts();

// The notifications file's text, as it was when the binary was built.
std::string_view BuiltInNotificationsText();

}  // namespace scenes
