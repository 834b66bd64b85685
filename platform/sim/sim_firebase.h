#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/outside_services.h"
#include "platform/engine/world.h"
#include "platform/sim/service_faults.h"

namespace sim {

// How the simulated server answers a fetch (a fetch without a network
// fails with an error whatever is set): the last fetch status it
// leaves, after how many game seconds, or never.
struct FirebaseFetchOutcome {
  device::FirebaseFetchStatus status = device::FirebaseFetchStatus::Success;
  device::FirebaseFetchFailureReason reason = device::FirebaseFetchFailureReason::Invalid;
  double after = 0.5;
  bool never = false;
};

// Firebase as the simulated phone answers it. Continuations are queued at
// game time and delivered from the world's frame-start listener, on the main
// thread, as Firebase schedules them; one scheduled while others are being
// delivered waits for the next frame. The server's values and how it
// answers are set by the scenario (`firebase ...`); what the app registers
// and activates lives for this launch only (a fresh install's store).
//
// Analytics events are logged as Firebase logs them: Firebase never turns
// a call down for its content but mends the event, and the trace shows the
// event as mended. A name that is not 1 to 40 letters, digits and '_'
// starting with a letter, or that starts with "firebase_", "google_" or
// "ga_", loses the event: a `firebase_error` event {firebase_error: 2,
// firebase_error_value: the name} is logged instead. A parameter whose
// name is not such a name (code 3) or whose text is over 100 characters
// (code 4) is dropped, as is every parameter past the 25th (code 5), and
// the event gets `firebase_error` (the first such code) and, for 3 and 4,
// `firebase_error_value` (the parameter's name). A name given twice keeps
// its first place and its last value. Only a `service fail firebase`
// refuses the call.
class SimFirebase : public device::FirebaseApp {
 public:
  static constexpr std::array<std::string_view, 1> kOperations{"LogEvent"};
  static constexpr size_t kMaxNameLength = 40;
  static constexpr size_t kMaxTextLength = 100;
  static constexpr size_t kMaxParameters = 25;

  // A throttled fetch reports the end of the service's throttle window,
  // this long after the answer.
  static constexpr double kThrottleSeconds = 3600;
  // How long the dependency check takes unless set otherwise.
  static constexpr double kCheckSeconds = 0.1;

  explicit SimFirebase(engine::World& world);
  ~SimFirebase() override;
  SimFirebase(const SimFirebase&) = delete;
  SimFirebase& operator=(const SimFirebase&) = delete;

  // ---- device::FirebaseApp
  void SetLogLevel(device::FirebaseLogLevel level) override;
  void CheckAndFixDependencies(std::function<void(device::FirebaseDependencyStatus)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetConsent(
      const std::vector<std::pair<device::FirebaseConsentType, device::FirebaseConsentStatus>>& consent) override;
  void SetDefaults(const std::vector<std::pair<std::string, device::FirebaseDefault>>& defaults,
                   std::function<void()> done) override;
  void Fetch(double cache_expiration_seconds, std::function<void()> done) override;
  device::FirebaseFetchInfo LastFetchInfo() const override { return last_fetch_; }
  void Activate(std::function<void(bool changed)> done) override;
  device::FirebaseConfigValue GetValue(std::string_view key) const override;
  void LogEvent(const std::string& name, const std::vector<device::FirebaseParameter>& parameters) override;

  // ---- what the phone and the server are set to do
  void SetDependencyAnswer(device::FirebaseDependencyStatus status, double after = kCheckSeconds);
  void SetDependencyNever() { check_never_ = true; }
  void SetFetchOutcome(FirebaseFetchOutcome outcome) { fetch_outcome_ = outcome; }
  // A server value is text, as on the wire; the readers convert it.
  void SetServerValue(const std::string& key, std::string text) { server_[key] = std::move(text); }
  void RemoveServerValue(const std::string& key) { server_.erase(key); }

  // ---- what the app did
  device::FirebaseLogLevel LogLevel() const { return level_; }
  bool CollectionEnabled() const { return collection_; }
  const std::vector<std::pair<device::FirebaseConsentType, device::FirebaseConsentStatus>>& Consent() const {
    return consent_;
  }
  int Fetches() const { return fetches_; }
  ServiceFaults& Faults() { return faults_; }
  // Every Analytics event logged, in order, as Firebase logged it.
  struct Event {
    std::string name;
    std::vector<device::FirebaseParameter> parameters;
    bool operator==(const Event&) const = default;
  };
  const std::vector<Event>& Events() const { return events_; }
  size_t QueuedAnswers() const { return queue_.size(); }

 private:
  void At(double after, std::function<void()> deliver);
  void DeliverDue();

  engine::World& world_;
  ServiceFaults faults_;
  int listener_ = 0;
  device::FirebaseLogLevel level_ = device::FirebaseLogLevel::Info;
  device::FirebaseDependencyStatus check_status_ = device::FirebaseDependencyStatus::Available;
  double check_after_ = kCheckSeconds;
  bool check_never_ = false;
  FirebaseFetchOutcome fetch_outcome_;
  std::map<std::string, std::string, std::less<>> server_;
  std::map<std::string, std::string, std::less<>> defaults_, fetched_, active_;
  bool has_fetched_ = false;
  device::FirebaseFetchInfo last_fetch_;
  bool collection_ = false;
  std::vector<std::pair<device::FirebaseConsentType, device::FirebaseConsentStatus>> consent_;
  int fetches_ = 0;
  std::vector<Event> events_;
  // Due continuations by (game time, order asked).
  std::map<std::pair<double, uint64_t>, std::function<void()>> queue_;
  uint64_t next_seq_ = 0;
};

}  // namespace sim
