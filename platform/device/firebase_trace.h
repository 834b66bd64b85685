#pragma once

#include <string_view>

#include "platform/device/device_trace.h"

// The trace events of the simulated Firebase and their fields, named once
// for the sim that records them and the tests and conditions that read
// them. Every call the app makes and every continuation Firebase schedules
// back is one event. Remote Config keys and values are the app's tuning,
// not secrets, but only their number is recorded: the values line of the
// app's log already says what arrived.
namespace device::trace::firebase {

// ---- calls into Firebase
inline constexpr std::string_view kCheck = "firebase_check";          // {}
inline constexpr std::string_view kCollection = "firebase_collection";  // {enabled}
inline constexpr std::string_view kConsent = "firebase_consent";      // {analytics_storage, ad_storage, ...}: granted|denied
inline constexpr std::string_view kDefaults = "firebase_defaults";    // {count}
inline constexpr std::string_view kFetch = "firebase_fetch";          // {cache_expiration}
inline constexpr std::string_view kActivate = "firebase_activate";    // {}

// ---- continuations, on the main thread
inline constexpr std::string_view kChecked = "firebase_checked";          // {status}
inline constexpr std::string_view kDefaultsSet = "firebase_defaults_set";  // {count}
inline constexpr std::string_view kFetched = "firebase_fetched";          // {status, [reason], [throttled_until]}
inline constexpr std::string_view kActivated = "firebase_activated";      // {changed}

namespace field {
using namespace device::trace::field;
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kCount = "count";
inline constexpr std::string_view kCacheExpiration = "cache_expiration";
inline constexpr std::string_view kReason = "reason";
inline constexpr std::string_view kThrottledUntil = "throttled_until";
inline constexpr std::string_view kChanged = "changed";
}  // namespace field

inline constexpr std::string_view kGranted = "granted";
inline constexpr std::string_view kDenied = "denied";

}  // namespace device::trace::firebase
