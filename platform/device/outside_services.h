#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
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

// A call an outside service refused: the SDK throws it from the call (a
// service not started, a bad argument, its own fault). what() is the
// service's message.
class ServiceCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The kind of advert an AppMetrica revenue report is about.
enum class AppMetricaAdType { Unknown, Native, Banner, Rewarded, Interstitial, Mrec, AppOpen, Other };
const char* AppMetricaAdTypeName(AppMetricaAdType type);  // "native", "banner", "MREC", "other", ...

// One paid impression as AppMetrica takes it. Only the revenue and its
// currency are required; every field left empty is not sent.
struct AppMetricaAdRevenue {
  double revenue = 0;
  std::string currency;
  std::optional<AppMetricaAdType> ad_type;
  std::optional<std::string> ad_network;
  std::optional<std::string> ad_unit_id;
  std::optional<std::string> ad_unit_name;
  std::optional<std::string> ad_placement_id;
  std::optional<std::string> ad_placement_name;
  std::optional<std::string> precision;
  std::optional<std::string> payload;  // extra text, JSON
  bool operator==(const AppMetricaAdRevenue&) const = default;
};

// AppMetrica keeps events in a buffer and sends them in batches. Every
// call is made on the main thread and returns at once; a refused call
// throws ServiceCallError.
class AppMetrica {
 public:
  virtual ~AppMetrica() = default;
  // Sends what is buffered now instead of at the next batch.
  virtual void SendEventsBuffer() = 0;
  // A custom event: its name and its parameters as one JSON text, which
  // the service parses (text that is not JSON is refused: the event is
  // lost, and the call throws).
  virtual void ReportEvent(const std::string& name, const std::string& json_parameters) = 0;
  virtual void ReportAdRevenue(const AppMetricaAdRevenue& revenue) = 0;
};

struct GameAnalyticsSettings {
  std::vector<std::string> platforms;  // "Android", "iOS", ...
  std::optional<std::string> organization;
  std::optional<std::string> studio;
  std::optional<std::string> game;
  std::vector<std::string> build;
};

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class GAErrorSeverity { Debug, Info, Warning, Error, Critical };
const char* GAProgressionStatusName(GAProgressionStatus status);  // "start", "complete", "fail"
const char* GAAdActionName(GAAdAction action);                    // "clicked", "show", ..., "reward_received", ...
const char* GAAdTypeName(GAAdType type);                          // "video", "rewarded_video", ...
const char* GAErrorSeverityName(GAErrorSeverity severity);        // "debug", ..., "critical"

// A purchase on Google Play as GameAnalytics records it.
struct GABusinessEvent {
  std::string currency;
  int32_t amount = 0;  // in the currency's cents
  std::string item_type;
  std::string item_id;
  std::string cart_type;
  std::string receipt;
  std::string signature;
  bool operator==(const GABusinessEvent&) const = default;
};

class GameAnalyticsSdk {
 public:
  virtual ~GameAnalyticsSdk() = default;
  // The events. Main thread; each returns at once; a refused call (the
  // service not started) throws ServiceCallError.
  virtual void NewDesignEvent(const std::string& event_id) = 0;
  virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression) = 0;
  virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdk_name,
                          const std::string& placement) = 0;
  virtual void NewErrorEvent(GAErrorSeverity severity, const std::string& message) = 0;
  virtual void NewBusinessEventGooglePlay(const GABusinessEvent& event) = 0;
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

// An Analytics event's parameter: a name and a text, a whole number or a
// number with a fraction.
struct FirebaseParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
  bool operator==(const FirebaseParameter&) const = default;
};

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
  // An Analytics event with its parameters, in the order given. Returns at
  // once; a refused call throws ServiceCallError.
  virtual void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) = 0;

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

// A paid impression as Adjust takes it: the source names the mediation
// SDK ("admob_sdk", "applovin_max_sdk"); network, unit and placement are
// sent only when set.
struct AdjustAdRevenue {
  std::string source;
  double revenue = 0;
  std::string currency;
  std::optional<std::string> network;
  std::optional<std::string> unit;
  std::optional<std::string> placement;
  bool operator==(const AdjustAdRevenue&) const = default;
};

// A custom event, named by its token (a per-app setting of the service),
// with a purchase's revenue and receipt when it is one.
struct AdjustEvent {
  std::string token;
  std::optional<double> revenue;
  std::string currency;
  std::optional<std::string> product_id;
  std::optional<std::string> purchase_token;
  bool operator==(const AdjustEvent&) const = default;
};

// Whether the user's data may be shared with partners: `enabled` absent
// leaves sharing as it is; the granular options go to one partner each.
struct AdjustThirdPartySharing {
  std::optional<bool> enabled;
  struct Option {
    std::string partner, key, value;
    bool operator==(const Option&) const = default;
  };
  std::vector<Option> granular_options;
  bool operator==(const AdjustThirdPartySharing&) const = default;
};

class AdjustSdk {
 public:
  virtual ~AdjustSdk() = default;
  virtual void InitSdk(const AdjustConfig& config) = 0;
  // Main thread; each returns at once; a refused call throws
  // ServiceCallError.
  virtual void TrackAdRevenue(const AdjustAdRevenue& revenue) = 0;
  virtual void TrackEvent(const AdjustEvent& event) = 0;
  virtual void TrackThirdPartySharing(const AdjustThirdPartySharing& sharing) = 0;
};

}  // namespace device
