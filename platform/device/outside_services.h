#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

namespace device {

// The few operations of the outside analytics and advertising SDKs that the
// mediation layer's housekeeping needs. Each service grows its own
// operations as the parts that use it arrive.

// AppMetrica keeps events in a buffer and sends them in batches.
class AppMetrica {
 public:
  virtual ~AppMetrica() = default;
  // Sends what is buffered now instead of at the next batch.
  virtual void SendEventsBuffer() = 0;
};

struct GameAnalyticsSettings {
  std::vector<std::string> platforms;  // "Android", "iOS", ...
  std::optional<std::string> organization;
  std::optional<std::string> studio;
  std::optional<std::string> game;
  std::vector<std::string> build;
};

class GameAnalyticsSdk {
 public:
  virtual ~GameAnalyticsSdk() = default;
  // The three logging switches of its settings object.
  virtual void SetInfoLogBuild(bool enabled) = 0;
  virtual void SetInfoLogEditor(bool enabled) = 0;
  virtual void SetVerboseLogBuild(bool enabled) = 0;

  // What the developer set in the service's settings object for this app:
  // the platforms built for, the selected organisation, studio and game
  // (first entries; absent or empty when not set) and the build texts.
  // The game key and secret stay in the settings object and are not here.
  virtual GameAnalyticsSettings Settings() const = 0;
  // Starts the service with those settings. Main thread; returns once the
  // service has taken them; never throws.
  virtual void Initialize() = 0;
  // The service's own hook into MAX's impression-level revenue: from now on
  // the service reads every paid MAX impression itself. Main thread.
  virtual void SubscribeMaxImpressions() = 0;
};


enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };
const char* FirebaseLogLevelName(FirebaseLogLevel level);

// What Firebase's dependency check reports: Available, or why the device
// cannot run it. The names are Firebase's own, as its error texts print them.
enum class FirebaseDependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableBadCertificate,
  UnavailableOther,
};
const char* FirebaseDependencyStatusName(FirebaseDependencyStatus status);

enum class FirebaseConsentType { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };
enum class FirebaseConsentStatus { Granted, Denied };
const char* FirebaseConsentTypeName(FirebaseConsentType type);  // "analytics_storage", ...

// Remote Config's last fetch, as it reports it after a fetch completes.
enum class FirebaseFetchStatus { Success, Failure, Pending };
enum class FirebaseFetchFailureReason { Invalid, Throttled, Error };
const char* FirebaseFetchStatusName(FirebaseFetchStatus status);
const char* FirebaseFetchFailureReasonName(FirebaseFetchFailureReason reason);
struct FirebaseFetchInfo {
  FirebaseFetchStatus status = FirebaseFetchStatus::Success;
  FirebaseFetchFailureReason reason = FirebaseFetchFailureReason::Invalid;  // read only on Failure
  double throttled_end_time = 0;  // game seconds; read only when throttled
};

// Where a value came from: no value at all (static), the activated server
// values (remote), or the registered defaults (default).
enum class FirebaseValueSource { Static, Remote, Default };
const char* FirebaseValueSourceName(FirebaseValueSource source);

// A Remote Config value. On the wire and in the store every value is text;
// the typed readers convert it each time they are asked, by these rules
// (the service's own, which never fail):
// - bool: "1", "true", "t", "yes", "y", "on" (any case) are true; every
//   other text, a number such as "2" included, is false;
// - double: the whole text as a decimal number ("20", "-1.5", "1e3");
//   anything else (empty, "abc", "1.5s") reads as 0;
// - long: the whole text as a 64-bit whole number; anything else ("1.5",
//   "true", out of range) reads as 0;
// - string: the text as it is.
// So a server value of the wrong type reads as its type's zero (false, 0,
// 0) and is not replaced by the default: the default is only for a key the
// server does not have.
struct FirebaseConfigValue {
  std::string raw;
  FirebaseValueSource source = FirebaseValueSource::Static;
  bool BooleanValue() const;
  double DoubleValue() const;
  int64_t LongValue() const;
  const std::string& StringValue() const { return raw; }
};

// A default as the app registers it; stored as its text (bools as "true" or
// "false", numbers in plain decimal).
using FirebaseDefault = std::variant<bool, double, int64_t, std::string>;
std::string FirebaseDefaultText(const FirebaseDefault& value);

// Firebase: the app, Analytics and Remote Config. Every call is made on the
// main thread. The asynchronous ones never call back inside the call: the
// continuation is scheduled on the main thread and runs at the start of a
// later frame, in the order the answers are due (so a continuation may
// safely start the next step). A continuation that never comes (a check or
// fetch that hangs) is a failure the caller must outlive; none throws.
class FirebaseApp {
 public:
  virtual ~FirebaseApp() = default;
  virtual void SetLogLevel(FirebaseLogLevel level) = 0;

  // Checks, and repairs where it can, what Firebase needs on the device;
  // `done` gets the status.
  virtual void CheckAndFixDependencies(std::function<void(FirebaseDependencyStatus)> done) = 0;

  // Analytics: collection on or off, and the user's consent per type, in
  // the order given.
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetConsent(const std::vector<std::pair<FirebaseConsentType, FirebaseConsentStatus>>& consent) = 0;

  // Remote Config. Defaults replace the registered ones; `done` comes once
  // they are in.
  virtual void SetDefaults(const std::vector<std::pair<std::string, FirebaseDefault>>& defaults,
                           std::function<void()> done) = 0;
  // Fetches the server's values (not yet active). A cache expiration of 0
  // asks the server every time. `done` comes when the fetch has ended, in
  // whatever way: read LastFetchInfo for how.
  virtual void Fetch(double cache_expiration_seconds, std::function<void()> done) = 0;
  virtual FirebaseFetchInfo LastFetchInfo() const = 0;
  // Makes the last fetched values the active ones; `done` says whether any
  // active value changed.
  virtual void Activate(std::function<void(bool changed)> done) = 0;
  // The active value of a key: the server's if activated, else the default,
  // else empty with source Static.
  virtual FirebaseConfigValue GetValue(std::string_view key) const = 0;
};

enum class AdjustEnvironment { Sandbox, Production };
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

// The Adjust SDK's settings component, placed in the scene beside the SDK
// manager: the app's token and how the service runs and logs. The token is
// a setting of the scene, never of the code, and is never logged.
class AdjustSettings : public engine::Component {
 public:
  std::string appToken;
  AdjustEnvironment environment = AdjustEnvironment::Production;
  AdjustLogLevel logLevel = AdjustLogLevel::Info;
};

// The Adjust SDK's start: the configuration made from the settings
// component. Main thread; the service starts in the background and the
// call returns at once; never throws. The token is the app's, never
// logged or traced.
struct AdjustConfig {
  std::string appToken;
  AdjustEnvironment environment = AdjustEnvironment::Production;
  AdjustLogLevel logLevel = AdjustLogLevel::Info;
};

class AdjustSdk {
 public:
  virtual ~AdjustSdk() = default;
  virtual void InitSdk(const AdjustConfig& config) = 0;
};

}  // namespace device
