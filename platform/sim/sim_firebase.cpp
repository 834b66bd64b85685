/*
 * Plays the Firebase SDK for an app running in the simulated world: start-up check, remote
 * configuration and analytics. Calls that take a continuation never run it themselves; they queue
 * it through At with a due game time, and DeliverDue runs it from the world's frame-start
 * listener. Configuration text moves from server_ to fetched_ when a fetch succeeds, and from
 * fetched_ to active_ on activation, and GetValue reads only active_ and then defaults_. Analytics
 * events take no part in the queue: each is mended, stored and traced within the call.
 */
#include "platform/sim/sim_firebase.h"

#include "platform/device/analytics_trace.h"
#include "platform/device/firebase_trace.h"

namespace sim {

namespace {

namespace fb = device::trace::firebase;

// An answer due now is delivered in this frame despite rounding of the clock.
constexpr double kDueSlack = 1e-9;

// Firebase's own names for what it logs about an event it mended.
constexpr std::string_view kErrorEvent = "firebase_error";
constexpr std::string_view kErrorParameter = "firebase_error";
constexpr std::string_view kErrorValue = "firebase_error_value";
constexpr int64_t kBadEventName = 2, kBadParameterName = 3, kTextTooLong = 4, kTooManyParameters = 5;

// An event's or a parameter's name as Firebase Analytics takes it.
bool IsFirebaseName(std::string_view name) {
  // Length is tested first, so name[0] below is never read from an empty name. A name of 40 passes
  // and one of 41 does not.
  if (name.empty() || name.size() > SimFirebase::kMaxNameLength) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  // The match is case-sensitive and needs the underscore: "ga_level" is refused, "gain" passes.
  // Refusing "firebase_" also means no parameter of the app can collide with the error parameters
  // LogEvent appends.
  for (std::string_view reserved : {"firebase_", "google_", "ga_"})
    if (name.starts_with(reserved)) return false;
  return true;
}

}  // namespace

SimFirebase::SimFirebase(engine::World& world) : world_(world), faults_(world, "Firebase", kOperations) {
  listener_ = world_.AddFrameStartListener([this] { DeliverDue(); });
}

// The listener captures this, so it has to be gone before the members are. Answers still queued
// are dropped without being called.
SimFirebase::~SimFirebase() { world_.RemoveFrameStartListener(listener_); }

void SimFirebase::SetLogLevel(device::FirebaseLogLevel level) {
  level_ = level;
  world_.Trace(device::trace::kVerbose, {{device::trace::field::kService, "Firebase"},
                                         {device::trace::field::kSetting, "log_level"},
                                         {device::trace::field::kValue, device::FirebaseLogLevelName(level)}});
}

// Also undoes an earlier SetDependencyNever, but only for later checks: one already made under it
// queued nothing and stays unanswered.
void SimFirebase::SetDependencyAnswer(device::FirebaseDependencyStatus status, double after) {
  check_status_ = status;
  check_after_ = after;
  check_never_ = false;
}

void SimFirebase::CheckAndFixDependencies(std::function<void(device::FirebaseDependencyStatus)> done) {
  world_.Trace(fb::kCheck);
  if (check_never_) return;
  // Copied at the call, so a SetDependencyAnswer made while the check is pending does not alter
  // its answer.
  const device::FirebaseDependencyStatus status = check_status_;
  At(check_after_, [this, status, done = std::move(done)] {
    world_.Trace(fb::kChecked, {{fb::field::kStatus, device::FirebaseDependencyStatusName(status)}});
    if (done) done(status);
  });
}

void SimFirebase::SetAnalyticsCollectionEnabled(bool enabled) {
  collection_ = enabled;
  world_.Trace(fb::kCollection, {{fb::field::kEnabled, enabled}});
}

void SimFirebase::SetConsent(
    const std::vector<std::pair<device::FirebaseConsentType, device::FirebaseConsentStatus>>& consent) {
  // A type not named keeps what it had; a named one takes the new status.
  for (const auto& [type, status] : consent) {
    bool found = false;
    for (auto& held : consent_)
      if (held.first == type) {
        held.second = status;
        found = true;
      }
    if (!found) consent_.emplace_back(type, status);
  }
  // The trace lists what this call named, not the merged state in consent_. A call naming one type
  // traces one field even when others are held from before.
  if (!world_.Tracing()) return;
  std::vector<engine::TraceField> fields;
  for (const auto& [type, status] : consent)
    fields.push_back({device::FirebaseConsentTypeName(type),
                      status == device::FirebaseConsentStatus::Granted ? fb::kGranted : fb::kDenied});
  world_.Trace(fb::kConsent, fields);
}

void SimFirebase::SetDefaults(const std::vector<std::pair<std::string, device::FirebaseDefault>>& defaults,
                              std::function<void()> done) {
  world_.Trace(fb::kDefaults, {{fb::field::kCount, static_cast<int64_t>(defaults.size())}});
  // The new set replaces the old one whole and GetValue sees it at once; only the continuation
  // waits for a frame.
  defaults_.clear();
  for (const auto& [key, value] : defaults) defaults_[key] = device::FirebaseDefaultText(value);
  const int64_t count = static_cast<int64_t>(defaults.size());
  At(0, [this, count, done = std::move(done)] {
    world_.Trace(fb::kDefaultsSet, {{fb::field::kCount, count}});
    if (done) done();
  });
}

void SimFirebase::Fetch(double cache_expiration_seconds, std::function<void()> done) {
  ++fetches_;
  world_.Trace(fb::kFetch, {{fb::field::kCacheExpiration, cache_expiration_seconds}});
  FirebaseFetchOutcome outcome = fetch_outcome_;
  // Tested before the network, so a fetch set never to answer stays silent offline too, though it
  // has been counted and traced.
  if (outcome.never) return;
  // Without a network the server cannot answer: the fetch fails as
  // Firebase reports a connection error, whatever the server would say.
  if (world_.Reachability() == engine::NetworkReachability::NotReachable) {
    outcome.status = device::FirebaseFetchStatus::Failure;
    outcome.reason = device::FirebaseFetchFailureReason::Error;
  }
  // The outcome is fixed at the call, while server_ is read at delivery: a value set during the
  // wait is still part of the fetch. A failed fetch leaves fetched_ as it was, so an earlier
  // success can still be activated.
  At(outcome.after, [this, outcome, done = std::move(done)] {
    device::FirebaseFetchInfo info;
    info.status = outcome.status;
    info.reason = outcome.reason;
    if (outcome.status == device::FirebaseFetchStatus::Success) {
      // What the server holds when the answer leaves it.
      fetched_ = server_;
      has_fetched_ = true;
    }
    const bool throttled = outcome.status == device::FirebaseFetchStatus::Failure &&
                           outcome.reason == device::FirebaseFetchFailureReason::Throttled;
    // Counted from delivery, not from the call: an answer delivered at game time 10 gives 3610. An
    // offline fetch never gets here, since its reason was overwritten with Error.
    if (throttled) info.throttled_end_time = world_.Time() + kThrottleSeconds;
    // Stored before done runs, so a continuation that asks LastFetchInfo sees this fetch and not
    // the one before.
    last_fetch_ = info;
    if (throttled)
      world_.Trace(fb::kFetched, {{fb::field::kStatus, device::FirebaseFetchStatusName(info.status)},
                                  {fb::field::kReason, device::FirebaseFetchFailureReasonName(info.reason)},
                                  {fb::field::kThrottledUntil, info.throttled_end_time}});
    else if (outcome.status == device::FirebaseFetchStatus::Failure)
      world_.Trace(fb::kFetched, {{fb::field::kStatus, device::FirebaseFetchStatusName(info.status)},
                                  {fb::field::kReason, device::FirebaseFetchFailureReasonName(info.reason)}});
    else
      world_.Trace(fb::kFetched, {{fb::field::kStatus, device::FirebaseFetchStatusName(info.status)}});
    if (done) done();
  });
}

void SimFirebase::Activate(std::function<void(bool changed)> done) {
  world_.Trace(fb::kActivate);
  At(0, [this, done = std::move(done)] {
    // Activating twice, or with nothing fetched, changes nothing.
    const bool changed = has_fetched_ && fetched_ != active_;
    if (has_fetched_) active_ = fetched_;
    world_.Trace(fb::kActivated, {{fb::field::kChanged, changed}});
    if (done) done(changed);
  });
}

device::FirebaseConfigValue SimFirebase::GetValue(std::string_view key) const {
  if (auto it = active_.find(key); it != active_.end()) return {it->second, device::FirebaseValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, device::FirebaseValueSource::Default};
  return {};
}

void SimFirebase::LogEvent(const std::string& name, const std::vector<device::FirebaseParameter>& parameters) {
  namespace an = device::trace::analytics;
  // Comes before anything is stored, so a call refused here leaves no event behind.
  faults_.Check(kOperations[0]);
  Event logged;
  if (!IsFirebaseName(name)) {
    logged.name = kErrorEvent;
    logged.parameters = {{std::string(kErrorParameter), kBadEventName},
                         {std::string(kErrorValue), name.substr(0, kMaxTextLength)}};
  } else {
    logged.name = name;
    int64_t error = 0;
    std::string error_value;
    // Only the first problem is kept: a bad name followed by an overlong text reports code 3, yet
    // both parameters are dropped.
    const auto note = [&](int64_t code, const std::string& what) {
      if (error != 0) return;
      error = code;
      error_value = what.substr(0, kMaxTextLength);
    };
    size_t given = 0;
    for (const device::FirebaseParameter& p : parameters) {
      // Counts parameters as given, including dropped and repeated ones. With 26 given and one of
      // the first 25 badly named, the 26th is still cut off, and the code stays 3.
      if (++given > kMaxParameters) {
        note(kTooManyParameters, {});
        break;
      }
      if (!IsFirebaseName(p.name)) {
        note(kBadParameterName, p.name);
        continue;
      }
      const std::string* text = std::get_if<std::string>(&p.value);
      if (text && text->size() > kMaxTextLength) {
        note(kTextTooLong, p.name);
        continue;
      }
      bool replaced = false;
      // For {a: 1, b: 2, a: 3} this leaves {a: 3, b: 2}.
      for (device::FirebaseParameter& kept : logged.parameters)
        if (kept.name == p.name) {
          kept.value = p.value;
          replaced = true;
        }
      if (!replaced) logged.parameters.push_back(p);
    }
    if (error != 0) {
      // Appended after the limit was applied, so a mended event can hold 26 parameters: 25 kept
      // plus the code, or 24 kept plus code and value.
      logged.parameters.push_back({std::string(kErrorParameter), error});
      if (error != kTooManyParameters) logged.parameters.push_back({std::string(kErrorValue), error_value});
    }
  }
  // Stored whether or not tracing is on, so Events() is complete either way.
  events_.push_back(std::move(logged));
  if (!world_.Tracing()) return;
  const Event& event = events_.back();
  std::vector<engine::TraceField> values;
  values.reserve(event.parameters.size());
  for (const device::FirebaseParameter& p : event.parameters)
    values.push_back({p.name, std::visit([](const auto& v) { return engine::TraceValue(v); }, p.value)});
  world_.Trace(an::kFirebaseEvent, {{an::field::kName, event.name},
                                    {an::field::kParameters, std::span<const engine::TraceField>(values)}});
}

// The sequence number keeps answers due at the same time in the order they were asked for, and
// keeps their keys distinct. A fetch at game time 2 with a delay of 0.5 is keyed 2.5.
void SimFirebase::At(double after, std::function<void()> deliver) {
  queue_.emplace(std::make_pair(world_.Time() + after, next_seq_++), std::move(deliver));
}

void SimFirebase::DeliverDue() {
  if (queue_.empty()) return;
  const double now = world_.Time() + kDueSlack;
  // Take the due batch first: what it schedules comes in a later frame.
  std::vector<std::function<void()>> batch;
  // The map is sorted by due time, so the first entry not yet due ends the search. Entries leave
  // the queue before any of them runs, which lets a continuation call At freely.
  while (!queue_.empty() && queue_.begin()->first.first <= now) {
    batch.push_back(std::move(queue_.begin()->second));
    queue_.erase(queue_.begin());
  }
  for (auto& deliver : batch) deliver();
}

}  // namespace sim
