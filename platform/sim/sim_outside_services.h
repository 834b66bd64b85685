#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/device/outside_services.h"
#include "platform/engine/world.h"
#include "platform/sim/service_faults.h"

namespace sim {

// The outside SDKs as the simulated phone answers them: each call is
// something sent to or set on a service, so each goes into the trace
// (`flush`, `verbose`, `service_start`, and the analytics events of
// platform/device/analytics_trace.h), and each sim keeps what it received,
// in order, for a test to read. A refused call is traced and thrown by
// the service's ServiceFaults (platform/sim/service_faults.h), which is
// also what a scenario tells to fail (`service fail ...`). docs/services.md
// says, per operation, what each takes, records and refuses.

// AppMetrica: custom events and revenue reports. Both go into the
// service's buffer, which SendEventsBuffer sends (`flush` {service, count});
// the simulated phone never sends a batch by itself. A custom event's
// parameters are parsed as JSON (any JSON value) and text that is not JSON
// is refused, as the service drops it; so are an empty event name and a
// revenue that is not a finite number or whose currency is not an ISO 4217
// code (three capital letters).
class SimAppMetrica : public device::AppMetrica {
 public:
  static constexpr std::array<std::string_view, 2> kOperations{"ReportEvent", "ReportAdRevenue"};
  struct Event {
    std::string name;
    std::string json_parameters;
    bool operator==(const Event&) const = default;
  };

  explicit SimAppMetrica(engine::World& world) : world_(world), faults_(world, "AppMetrica", kOperations) {}
  void SendEventsBuffer() override;
  void ReportEvent(const std::string& name, const std::string& json_parameters) override;
  void ReportAdRevenue(const device::AppMetricaAdRevenue& revenue) override;

  ServiceFaults& Faults() { return faults_; }
  int Flushes() const { return flushes_; }
  // What waits in the buffer, and what the flushes sent in all.
  int Buffered() const { return buffered_; }
  int Sent() const { return sent_; }
  // Everything taken, in order (refused calls are not).
  const std::vector<Event>& Events() const { return events_; }
  const std::vector<device::AppMetricaAdRevenue>& Revenues() const { return revenues_; }

 private:
  engine::World& world_;
  ServiceFaults faults_;
  int flushes_ = 0;
  int buffered_ = 0;
  int sent_ = 0;
  std::vector<Event> events_;
  std::vector<device::AppMetricaAdRevenue> revenues_;
};

// One GameAnalytics event as received, of each kind.
struct GADesignEvent {
  std::string event_id;
  bool operator==(const GADesignEvent&) const = default;
};
struct GAProgressionEvent {
  device::GAProgressionStatus status = device::GAProgressionStatus::Start;
  std::string progression;
  bool operator==(const GAProgressionEvent&) const = default;
};
struct GAAdEvent {
  device::GAAdAction action = device::GAAdAction::Show;
  device::GAAdType type = device::GAAdType::Interstitial;
  std::string sdk_name;
  std::string placement;
  bool operator==(const GAAdEvent&) const = default;
};
struct GAErrorEvent {
  device::GAErrorSeverity severity = device::GAErrorSeverity::Error;
  std::string message;
  bool operator==(const GAErrorEvent&) const = default;
};
using GAEvent = std::variant<GADesignEvent, GAProgressionEvent, GAAdEvent, GAErrorEvent, device::GABusinessEvent>;

// GameAnalytics: refuses every event until Initialize ("GameAnalytics is
// not initialised"), and the events it would drop for their form: a design
// event id of one to five parts joined by ':', a progression of one part,
// each part 1 to 64 letters, digits, blanks or - _ . ( ) ! ?; an error
// message up to 8192 characters; a purchase's currency of three capital
// letters.
class SimGameAnalytics : public device::GameAnalyticsSdk {
 public:
  static constexpr std::array<std::string_view, 5> kOperations{
      "NewDesignEvent", "NewProgressionEvent", "NewAdEvent", "NewErrorEvent", "NewBusinessEventGooglePlay"};
  static constexpr std::string_view kNotInitialised = "GameAnalytics is not initialised";

  explicit SimGameAnalytics(engine::World& world) : world_(world), faults_(world, "GameAnalytics", kOperations) {}
  void SetInfoLogBuild(bool enabled) override;
  void SetInfoLogEditor(bool enabled) override;
  void SetVerboseLogBuild(bool enabled) override;
  device::GameAnalyticsSettings Settings() const override { return settings_; }
  void Initialize() override;
  void SubscribeMaxImpressions() override;
  void NewDesignEvent(const std::string& event_id) override;
  void NewProgressionEvent(device::GAProgressionStatus status, const std::string& progression) override;
  void NewAdEvent(device::GAAdAction action, device::GAAdType type, const std::string& sdk_name,
                  const std::string& placement) override;
  void NewErrorEvent(device::GAErrorSeverity severity, const std::string& message) override;
  void NewBusinessEventGooglePlay(const device::GABusinessEvent& event) override;

  ServiceFaults& Faults() { return faults_; }
  // Everything taken, in order (refused calls are not).
  const std::vector<GAEvent>& Events() const { return events_; }
  bool InfoLogBuild() const { return info_build_; }
  bool InfoLogEditor() const { return info_editor_; }
  bool VerboseLogBuild() const { return verbose_build_; }

 private:
  // Refuses the call when told to fail or not started.
  void Admit(std::string_view operation) const;

  engine::World& world_;
  ServiceFaults faults_;
  bool info_build_ = false, info_editor_ = false, verbose_build_ = false;
  // As the app's settings object has them: Android, with the app's names.
  device::GameAnalyticsSettings settings_{{"Android"}, "Kelvrin", "Kelvrin Studio", "Armory", {"1.0"}};
  int starts_ = 0;
  bool subscribed_ = false;
  std::vector<GAEvent> events_;

 public:
  void SetSettings(device::GameAnalyticsSettings settings) { settings_ = std::move(settings); }
  int Starts() const { return starts_; }
  bool SubscribedToMax() const { return subscribed_; }
};

// Adjust as the simulated phone answers it: what it was started with goes
// into the trace (`service_start` {service, environment, log_level}), never
// the app token, which stays here for a test to compare. Tracking needs no
// start (the SDK keeps what comes early until it starts). Refused as the
// SDK drops them: an ad revenue without a source, an event without a
// token, a revenue below zero or without a currency.
class SimAdjust : public device::AdjustSdk {
 public:
  static constexpr std::array<std::string_view, 3> kOperations{"TrackAdRevenue", "TrackEvent",
                                                               "TrackThirdPartySharing"};
  explicit SimAdjust(engine::World& world) : world_(world), faults_(world, "Adjust", kOperations) {}
  void InitSdk(const device::AdjustConfig& config) override;
  void TrackAdRevenue(const device::AdjustAdRevenue& revenue) override;
  void TrackEvent(const device::AdjustEvent& event) override;
  void TrackThirdPartySharing(const device::AdjustThirdPartySharing& sharing) override;
  int Starts() const { return starts_; }
  const device::AdjustConfig& LastConfig() const { return last_; }
  ServiceFaults& Faults() { return faults_; }
  // Everything taken, in order (refused calls are not).
  const std::vector<device::AdjustAdRevenue>& AdRevenues() const { return revenues_; }
  const std::vector<device::AdjustEvent>& Events() const { return events_; }
  const std::vector<device::AdjustThirdPartySharing>& Sharings() const { return sharings_; }

 private:
  engine::World& world_;
  ServiceFaults faults_;
  int starts_ = 0;
  device::AdjustConfig last_;
  std::vector<device::AdjustAdRevenue> revenues_;
  std::vector<device::AdjustEvent> events_;
  std::vector<device::AdjustThirdPartySharing> sharings_;
};

const char* AdjustEnvironmentName(device::AdjustEnvironment environment);  // "sandbox", "production"
const char* AdjustLogLevelName(device::AdjustLogLevel level);              // "verbose", ..., "suppress"

}  // namespace sim
