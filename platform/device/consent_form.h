#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The consent-form service (the user-messaging platform of the ad SDK), as
// the consent step reaches it: it asks whether this user must give privacy
// consent, loads the form, shows it, and on the user's answer writes the
// IAB TCF keys ("IABTCF_gdprApplies", "IABTCF_PurposeConsents") into the
// app's default shared preferences, where the app reads them.
//
// Threads. Every call below is made on the app's main thread. Every
// completion callback comes on a thread of the service's, never inside a
// call of the app; the app only hands the answer on to its main thread.
//
// Order. RequestInfoUpdate answers once, with no error or with one; only
// after a successful update do IsConsentFormAvailable and Status say
// anything new. LoadForm answers once, with a form or with an error. Show
// answers once, when the user has dismissed the form (the TCF keys are
// written just before), or with an error when it cannot be shown. Any
// answer may also never come (no network, a service that hangs): the app
// needs its own time-out. A later call does not cancel an earlier one.
//
// Failures. None of the calls throw; a failure is the error of the answer.
namespace device {

// The service's consent status, with the service's own numbers.
enum class ConsentStatus : int32_t {
  Unknown = 0,
  NotRequired = 1,
  Required = 2,
  Obtained = 3,
};
// The status's name as the log prints it ("Required", ...).
std::string_view ConsentStatusName(ConsentStatus status);

// Where the service pretends the device is, for testing the form.
enum class DebugGeography : int32_t {
  Disabled = 0,
  Eea = 1,
  NotEea = 2,
};
std::string_view DebugGeographyName(DebugGeography geography);

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  // Devices the debug geography applies to, by the identifier the service
  // prints for them.
  std::vector<std::string> test_device_ids;
};

// What the app says about the user with each information update.
struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
  ConsentDebugSettings debug;
};

// An answer's error: a code of the service's and its message.
struct ConsentFormError {
  int32_t code = 0;
  std::string message;
};
using ConsentError = std::optional<ConsentFormError>;

// A loaded form, to hand back to Show. Each load makes a new one.
struct LoadedConsentForm {
  int64_t id = 0;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;

  // Asks the service for this user's consent information.
  virtual void RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                 std::function<void(const ConsentError&)> on_updated) = 0;
  // What the last successful update said.
  virtual bool IsConsentFormAvailable() const = 0;
  virtual ConsentStatus Status() const = 0;

  // Loads a form; on success the answer carries it and the error is empty.
  virtual void LoadForm(std::function<void(std::optional<LoadedConsentForm>, const ConsentError&)> on_loaded) = 0;
  // Shows a loaded form; the answer comes when the user dismisses it.
  virtual void Show(const LoadedConsentForm& form, std::function<void(const ConsentError&)> on_dismissed) = 0;

  // Forgets the stored consent (the TCF keys and the status), so that the
  // next update asks again.
  virtual void Reset() = 0;
};

}  // namespace device
