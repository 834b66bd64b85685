#pragma once

#include <string_view>

#include "platform/device/device_trace.h"

// The trace events of the simulated consent-form service and their fields,
// named once for the service that records them and the conditions that
// read them. Every call the app makes and every answer the service gives is
// one event; test-device identifiers are counted, never recorded.
namespace device::trace::consent {

// ---- calls into the service
inline constexpr std::string_view kUpdate = "consent_update";  // {under_age, geography, test_devices}
inline constexpr std::string_view kLoad = "consent_load";
inline constexpr std::string_view kShow = "consent_show";      // {form}
inline constexpr std::string_view kReset = "consent_reset";

// ---- what the service sends back
inline constexpr std::string_view kUpdated = "consent_updated";              // {status, available, thread}
inline constexpr std::string_view kUpdateFailed = "consent_update_failed";   // {code, message, thread}
inline constexpr std::string_view kLoaded = "consent_loaded";                // {form, status, thread}
inline constexpr std::string_view kLoadFailed = "consent_load_failed";       // {code, message, thread}
inline constexpr std::string_view kDismissed = "consent_dismissed";          // {purposes, gdpr_applies, thread}
inline constexpr std::string_view kShowFailed = "consent_show_failed";       // {code, message, thread}

namespace field {
using namespace device::trace::field;
inline constexpr std::string_view kUnderAge = "under_age";
inline constexpr std::string_view kGeography = "geography";
inline constexpr std::string_view kTestDevices = "test_devices";  // how many
inline constexpr std::string_view kStatus = "status";             // a status's name
inline constexpr std::string_view kAvailable = "available";
inline constexpr std::string_view kForm = "form";                 // a loaded form's number
inline constexpr std::string_view kCode = "code";
inline constexpr std::string_view kPurposes = "purposes";         // the purpose text written
inline constexpr std::string_view kGdprApplies = "gdpr_applies";
inline constexpr std::string_view kThread = "thread";             // "worker": where an answer came
}  // namespace field

}  // namespace device::trace::consent
