#pragma once

#include <string_view>

#include "platform/engine/trace.h"

// The trace events of the phone's services (haptics, the Java bridge, the
// permission dialog, the outside SDKs, the camera filters) and their fields,
// named once for the services that record them and the player that acts on
// them. Fields shared with the engine's events (path, value, text, name,
// action) are the engine's: engine::trace::field.
namespace device::trace {

inline constexpr std::string_view kHaptic = "haptic";
inline constexpr std::string_view kIntent = "intent";
inline constexpr std::string_view kActivity = "activity";
inline constexpr std::string_view kToast = "toast";
inline constexpr std::string_view kDialog = "dialog";
inline constexpr std::string_view kJavaError = "java_error";
inline constexpr std::string_view kTorch = "torch";
inline constexpr std::string_view kPermission = "permission";
inline constexpr std::string_view kVerbose = "verbose";
inline constexpr std::string_view kFlush = "flush";
inline constexpr std::string_view kFilter = "filter";
// An analytics service started (GameAnalytics, Adjust), and what it was
// started with; never its keys or token.
inline constexpr std::string_view kServiceStart = "service_start";
inline constexpr std::string_view kServiceHook = "service_hook";

namespace field {
using namespace engine::trace::field;
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kCall = "call";
inline constexpr std::string_view kDuration = "duration";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kMessage = "message";
inline constexpr std::string_view kButtons = "buttons";
inline constexpr std::string_view kButton = "button";
inline constexpr std::string_view kCancelable = "cancelable";
inline constexpr std::string_view kClass = "class";
inline constexpr std::string_view kMethod = "method";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kAsked = "asked";
inline constexpr std::string_view kAnswer = "answer";
inline constexpr std::string_view kService = "service";
inline constexpr std::string_view kSetting = "setting";
inline constexpr std::string_view kEnabled = "enabled";
inline constexpr std::string_view kEnvironment = "environment";
inline constexpr std::string_view kLogLevel = "log_level";
}  // namespace field

// Values: the torch's state, a toast's length, a dialog's step.
inline constexpr std::string_view kOn = "on";
inline constexpr std::string_view kOff = "off";
inline constexpr std::string_view kShort = "short";
inline constexpr std::string_view kLong = "long";
inline constexpr std::string_view kShow = "show";
inline constexpr std::string_view kPress = "press";

}  // namespace device::trace
