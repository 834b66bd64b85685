#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/consent_form.h"
#include "platform/device/service_prompts.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_ad_network.h"

namespace sim {

inline constexpr double kDefaultConsentLatency = 0.3;
inline constexpr double kDefaultConsentAnswerAfter = 3;
// An error the service reports when the phone has no network at the call.
inline constexpr int32_t kConsentNetworkErrorCode = 2;
inline constexpr std::string_view kConsentNetworkErrorText = "No internet connection.";
// The TCF keys the service writes, as the platform's shared preferences keep them.
inline constexpr std::string_view kTcfGdprAppliesKey = "IABTCF_gdprApplies";
inline constexpr std::string_view kTcfPurposeConsentsKey = "IABTCF_PurposeConsents";

// One call's answer: success after a delay (for Show: the user's dismissal,
// timed by the user's answer), an error after a delay, or none at all.
struct ConsentOutcome {
  enum class Kind { kOk, kFail, kSilent };
  Kind kind = Kind::kOk;
  double after = kDefaultConsentLatency;
  int32_t code = 1;
  std::string message;

  static ConsentOutcome Ok(double after = kDefaultConsentLatency) { return {Kind::kOk, after, 0, {}}; }
  static ConsentOutcome Fail(std::string message, int32_t code = 1, double after = kDefaultConsentLatency) {
    return {Kind::kFail, after, code, std::move(message)};
  }
  static ConsentOutcome Silent() { return {Kind::kSilent, 0, 0, {}}; }
};

// How the user answers a form on screen: the purpose text and the
// regulation flag the service stores for that answer, and when.
struct ConsentUserAnswer {
  std::string purposes = "11111111111";
  int32_t gdpr_applies = 1;
  double after = kDefaultConsentAnswerAfter;  // game seconds on screen
};

// The consent-form service as the simulated phone answers it. An update
// finds the status the scenario set for this user (outside the EEA unless
// told: not required, no form), except that a user who must consent and
// whose answer is already stored finds it obtained, as on a second launch.
// A queued outcome answers the next call of its kind; without one a call
// succeeds after kDefaultConsentLatency, or fails with a network error when
// the phone has no network at the call. Answers come from the world's
// frame-start listener in the frame whose game time reaches them, on the
// service's worker thread, which the frame waits for; the TCF keys are
// written on the main thread before the dismissal is heard.
//
// In manual mode a form on screen waits for AnswerNow (the person at the
// window) instead of the scripted answer's seconds; the answer is heard at
// the next frame start, as the scripted one is.
class SimConsentForm : public device::ConsentForm, public device::ConsentFormScreen {
 public:
  explicit SimConsentForm(engine::World& world);
  ~SimConsentForm() override;
  SimConsentForm(const SimConsentForm&) = delete;
  SimConsentForm& operator=(const SimConsentForm&) = delete;

  // ---- device::ConsentForm
  void RequestInfoUpdate(const device::ConsentRequestParameters& parameters,
                         std::function<void(const device::ConsentError&)> on_updated) override;
  bool IsConsentFormAvailable() const override { return available_; }
  device::ConsentStatus Status() const override { return status_; }
  void LoadForm(std::function<void(std::optional<device::LoadedConsentForm>, const device::ConsentError&)> on_loaded) override;
  void Show(const device::LoadedConsentForm& form, std::function<void(const device::ConsentError&)> on_dismissed) override;
  void Reset() override;

  // ---- scripting
  // The status an update finds for a user who has not answered yet.
  void SetUserStatus(device::ConsentStatus status) { user_status_ = status; }
  void SetFormAvailable(bool available) { form_available_ = available; }
  void SetUserAnswer(ConsentUserAnswer answer) { answer_ = std::move(answer); }
  void QueueUpdate(ConsentOutcome outcome) { updates_.push_back(std::move(outcome)); }
  void QueueLoad(ConsentOutcome outcome) { loads_.push_back(std::move(outcome)); }
  void QueueShow(ConsentOutcome outcome) { shows_.push_back(std::move(outcome)); }
  // Manual mode on or off. Turned off while a form waits, the scripted
  // answer comes its seconds after that.
  void SetManual(bool manual);
  bool Manual() const { return manual_; }
  // Answers the form on screen now (its `after` is not used); false when no
  // form waits for a manual answer.
  bool AnswerNow(ConsentUserAnswer answer);

  // ---- device::ConsentFormScreen
  std::optional<int64_t> FormUp() const override { return answered_ ? std::nullopt : on_screen_; }
  void SetPersonAnswers(bool on) override { SetManual(on); }
  bool PersonAnswers() const override { return manual_; }
  bool AnswerForm(std::string purposes, int32_t gdpr_applies) override {
    return AnswerNow(ConsentUserAnswer{std::move(purposes), gdpr_applies, 0});
  }

  // The form on screen, if any, and the parameters of the last update.
  std::optional<int64_t> FormOnScreen() const { return on_screen_; }
  const std::optional<device::ConsentRequestParameters>& LastParameters() const { return last_parameters_; }
  size_t Pending() const { return timeline_.size(); }
  bool WorkerStarted() const { return worker_.Started(); }

 private:
  using Delivery = std::function<std::function<void()>()>;
  struct Entry {
    double due;
    uint64_t seq;
    Delivery deliver;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };

  ConsentOutcome Next(std::deque<ConsentOutcome>& queue, bool needs_network);
  void At(double after, Delivery deliver);
  void DeliverDue();
  void TraceError(std::string_view type, const ConsentOutcome& outcome);
  // The dismissal of the form on screen with `answer`, delivered `after`
  // seconds from now.
  void Dismiss(double after, ConsentUserAnswer answer, std::function<void(const device::ConsentError&)> on_dismissed);

  engine::World& world_;
  device::ConsentStatus user_status_ = device::ConsentStatus::NotRequired;
  bool form_available_ = false;
  ConsentUserAnswer answer_;
  device::ConsentStatus status_ = device::ConsentStatus::Unknown;
  bool available_ = false;
  std::deque<ConsentOutcome> updates_, loads_, shows_;
  std::optional<device::ConsentRequestParameters> last_parameters_;
  std::optional<int64_t> on_screen_;
  bool manual_ = false;
  // The dismissal callback of a form that waits for a manual answer.
  std::function<void(const device::ConsentError&)> waiting_;
  bool form_waits_ = false;
  bool answered_ = false;  // answered by hand, the service not told yet
  std::vector<int64_t> unshown_;  // loaded forms not yet shown
  int64_t next_form_ = 1;
  std::priority_queue<Entry, std::vector<Entry>, Later> timeline_;
  uint64_t next_seq_ = 0;
  int listener_ = 0;
  AdWorker worker_;
};

}  // namespace sim
