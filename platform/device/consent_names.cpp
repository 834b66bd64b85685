/*
 * Names consent statuses and debug geographies as string literals, with an unlisted value falling
 * past the switch to the name of the enumerator numbered 0.
 */
#include "platform/device/consent_form.h"

namespace device {

std::string_view ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

std::string_view DebugGeographyName(DebugGeography geography) {
  switch (geography) {
    case DebugGeography::Disabled: return "Disabled";
    // Upper case, unlike the enumerator, so text comparisons must use "EEA".
    case DebugGeography::Eea: return "EEA";
    case DebugGeography::NotEea: return "NotEEA";
  }
  return "Disabled";
}

}  // namespace device
