/*
 * Turns the enumerators of the outside services into fixed texts, and converts Remote Config
 * values between text and typed form. The name functions are plain switches that return string
 * literals, so the caller owns nothing and the pointers stay valid for the whole run. The typed
 * readers parse the raw text again on each call and keep no result, and text they cannot read
 * gives false or zero rather than an error. FirebaseDefaultText goes the other way, writing a
 * typed default as text that those readers can take back.
 */
#include "platform/device/outside_services.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace device {

const char* FirebaseLogLevelName(FirebaseLogLevel level) {
  switch (level) {
    case FirebaseLogLevel::Verbose: return "Verbose";
    case FirebaseLogLevel::Debug: return "Debug";
    case FirebaseLogLevel::Info: return "Info";
    case FirebaseLogLevel::Warning: return "Warning";
    case FirebaseLogLevel::Error: return "Error";
    case FirebaseLogLevel::Assert: return "Assert";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. With no default case
  // in the switch, a compiler can warn when a new enumerator has no name here.
  return "Unknown";
}

const char* FirebaseDependencyStatusName(FirebaseDependencyStatus status) {
  switch (status) {
    case FirebaseDependencyStatus::Available: return "Available";
    case FirebaseDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case FirebaseDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case FirebaseDependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case FirebaseDependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case FirebaseDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case FirebaseDependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case FirebaseDependencyStatus::UnavailableBadCertificate: return "UnavailableBadCertificate";
    case FirebaseDependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "Unknown";
}

const char* FirebaseConsentTypeName(FirebaseConsentType type) {
  switch (type) {
    case FirebaseConsentType::AnalyticsStorage: return "analytics_storage";
    case FirebaseConsentType::AdStorage: return "ad_storage";
    case FirebaseConsentType::AdUserData: return "ad_user_data";
    case FirebaseConsentType::AdPersonalization: return "ad_personalization";
  }
  return "unknown";
}

const char* FirebaseFetchStatusName(FirebaseFetchStatus status) {
  switch (status) {
    case FirebaseFetchStatus::Success: return "Success";
    case FirebaseFetchStatus::Failure: return "Failure";
    case FirebaseFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

const char* FirebaseFetchFailureReasonName(FirebaseFetchFailureReason reason) {
  switch (reason) {
    case FirebaseFetchFailureReason::Invalid: return "Invalid";
    case FirebaseFetchFailureReason::Throttled: return "Throttled";
    case FirebaseFetchFailureReason::Error: return "Error";
  }
  return "Unknown";
}

const char* FirebaseValueSourceName(FirebaseValueSource source) {
  switch (source) {
    case FirebaseValueSource::Static: return "static";
    case FirebaseValueSource::Remote: return "remote";
    case FirebaseValueSource::Default: return "default";
  }
  return "unknown";
}

// An unlisted value reads the same as the Unknown enumerator, and Mrec is the only name in
// capitals.
const char* AppMetricaAdTypeName(AppMetricaAdType type) {
  switch (type) {
    case AppMetricaAdType::Unknown: return "unknown";
    case AppMetricaAdType::Native: return "native";
    case AppMetricaAdType::Banner: return "banner";
    case AppMetricaAdType::Rewarded: return "rewarded";
    case AppMetricaAdType::Interstitial: return "interstitial";
    case AppMetricaAdType::Mrec: return "MREC";
    case AppMetricaAdType::AppOpen: return "app_open";
    case AppMetricaAdType::Other: return "other";
  }
  return "unknown";
}

const char* GAProgressionStatusName(GAProgressionStatus status) {
  switch (status) {
    case GAProgressionStatus::Start: return "start";
    case GAProgressionStatus::Complete: return "complete";
    case GAProgressionStatus::Fail: return "fail";
  }
  return "undefined";
}

const char* GAAdActionName(GAAdAction action) {
  switch (action) {
    case GAAdAction::Clicked: return "clicked";
    case GAAdAction::Show: return "show";
    case GAAdAction::FailedShow: return "failed_show";
    case GAAdAction::RewardReceived: return "reward_received";
    case GAAdAction::Request: return "request";
    case GAAdAction::Loaded: return "loaded";
  }
  return "undefined";
}

const char* GAAdTypeName(GAAdType type) {
  switch (type) {
    case GAAdType::Video: return "video";
    case GAAdType::RewardedVideo: return "rewarded_video";
    case GAAdType::Playable: return "playable";
    case GAAdType::Interstitial: return "interstitial";
    case GAAdType::OfferWall: return "offer_wall";
    case GAAdType::Banner: return "banner";
  }
  return "undefined";
}

const char* GAErrorSeverityName(GAErrorSeverity severity) {
  switch (severity) {
    case GAErrorSeverity::Debug: return "debug";
    case GAErrorSeverity::Info: return "info";
    case GAErrorSeverity::Warning: return "warning";
    case GAErrorSeverity::Error: return "error";
    case GAErrorSeverity::Critical: return "critical";
  }
  return "undefined";
}

bool FirebaseConfigValue::BooleanValue() const {
  std::string lower(raw);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The whole text must match, so "TRUE" is true after lowering, while " true" with its leading
  // space and the empty text are false.
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (lower == yes) return true;
  return false;
}

double FirebaseConfigValue::DoubleValue() const {
  double out = 0;
  const char* end = raw.data() + raw.size();
  const auto [at, ec] = std::from_chars(raw.data(), end, out);
  // Parsing "1.5s" succeeds but stops at the "s", so the end check is what rejects it. The finite
  // check is needed because from_chars also accepts "inf" and "nan". A leading space or plus sign
  // fails the parse, so "+5" gives 0.
  if (ec != std::errc() || at != end || !std::isfinite(out)) return 0;
  return out;
}

int64_t FirebaseConfigValue::LongValue() const {
  int64_t out = 0;
  const char* end = raw.data() + raw.size();
  const auto [at, ec] = std::from_chars(raw.data(), end, out);
  // For "1.5" the parse yields 1 and stops at the dot, so the end check turns it into 0 instead of
  // a truncated 1. "9223372036854775808", one above the largest value, sets the error code and
  // also gives 0.
  if (ec != std::errc() || at != end) return 0;
  return out;
}

// Tries the variant's alternatives in turn; the final std::get assumes that only a string is left,
// so a new alternative needs its own branch above it or that line throws.
std::string FirebaseDefaultText(const FirebaseDefault& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int64_t* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  if (const double* d = std::get_if<double>(&value)) {
    // The shortest text that reads back as the same number.
    char buf[64];
    // A default of 20.0 becomes "20", which LongValue can read too, while 0.5 becomes "0.5", which
    // LongValue reads as 0.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    // to_chars writes no terminating zero, so the string is built from the range up to its end
    // pointer.
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
  }
  return std::get<std::string>(value);
}

}  // namespace device
