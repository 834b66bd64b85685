/*
 * Acts out a consent service on game time: a call draws an outcome and puts a delivery on a
 * timeline ordered by due time, then by order of entry. At each frame start the due deliveries run
 * first, changing state, preferences and trace, and the app callbacks they return then go to the
 * worker as one batch. A form id comes from a successful load and is good for one Show, with one
 * form on screen at a time. A successful Show ends in Dismiss, after the scripted answer's seconds
 * or, in manual mode, once AnswerNow is called.
 */
#include "platform/sim/sim_consent_form.h"

#include <utility>

#include "platform/device/consent_trace.h"
#include "platform/engine/guarded.h"

namespace sim {

namespace consent = device::trace::consent;
using device::ConsentStatus;

namespace {

// Game time is a sum of frame steps: an answer due after 0.3 s must not
// slip a frame because eighteen steps of 1/60 add up a hair short.
constexpr double kDueSlack = 1e-9;
// The trace lines are written before the worker runs, but they name the thread on which the app
// will hear the answer.
constexpr std::string_view kWorker = "worker";
// The service's answer to a form it did not hand out, or one already shown.
constexpr int32_t kUsedFormCode = 4;

}  // namespace

SimConsentForm::SimConsentForm(engine::World& world) : world_(world) {
  listener_ = world_.AddFrameStartListener([this] { DeliverDue(); });
}

// The listener captures this, so it must not stay registered in the world after the service is
// gone.
SimConsentForm::~SimConsentForm() { world_.RemoveFrameStartListener(listener_); }

// A queued outcome wins over the network state: a queued success succeeds even offline. Show
// passes false, as a loaded form needs no network.
ConsentOutcome SimConsentForm::Next(std::deque<ConsentOutcome>& queue, bool needs_network) {
  if (!queue.empty()) {
    ConsentOutcome next = std::move(queue.front());
    queue.pop_front();
    return next;
  }
  if (needs_network && world_.Reachability() == engine::NetworkReachability::NotReachable)
    return ConsentOutcome::Fail(std::string(kConsentNetworkErrorText), kConsentNetworkErrorCode);
  return ConsentOutcome::Ok();
}

void SimConsentForm::At(double after, Delivery deliver) {
  // The sequence number settles ties, so two answers due at the same moment are delivered in the
  // order they were queued.
  timeline_.push(Entry{world_.Time() + after, next_seq_++, std::move(deliver)});
}

void SimConsentForm::TraceError(std::string_view type, const ConsentOutcome& outcome) {
  world_.Trace(type, {{consent::field::kCode, outcome.code},
                      {consent::field::kMessage, outcome.message},
                      {consent::field::kThread, kWorker}});
}

void SimConsentForm::RequestInfoUpdate(const device::ConsentRequestParameters& parameters,
                                       std::function<void(const device::ConsentError&)> on_updated) {
  // Kept even when the update then fails or never answers.
  last_parameters_ = parameters;
  world_.Trace(consent::kUpdate, {{consent::field::kUnderAge, parameters.tag_for_under_age_of_consent},
                                  {consent::field::kGeography, device::DebugGeographyName(parameters.debug.geography)},
                                  {consent::field::kTestDevices, parameters.debug.test_device_ids.size()}});
  ConsentOutcome outcome = Next(updates_, true);
  if (outcome.kind == ConsentOutcome::Kind::kSilent) return;
  // The user's status and the form's availability are read at delivery, so a change scripted
  // during the delay still counts. A failed update leaves status_ and available_ as they were.
  At(outcome.after, [this, outcome, on_updated = std::move(on_updated)]() -> std::function<void()> {
    if (outcome.kind == ConsentOutcome::Kind::kFail) {
      TraceError(consent::kUpdateFailed, outcome);
      return [on_updated, error = device::ConsentFormError{outcome.code, outcome.message}] {
        if (on_updated) on_updated(error);
      };
    }
    // A user who must consent and has answered before is not asked again.
    status_ = user_status_ == ConsentStatus::Required && world_.Prefs().HasKey(kTcfPurposeConsentsKey)
                  ? ConsentStatus::Obtained
                  : user_status_;
    available_ = form_available_;
    world_.Trace(consent::kUpdated, {{consent::field::kStatus, device::ConsentStatusName(status_)},
                                     {consent::field::kAvailable, available_},
                                     {consent::field::kThread, kWorker}});
    return [on_updated] {
      if (on_updated) on_updated(std::nullopt);
    };
  });
}

void SimConsentForm::LoadForm(
    std::function<void(std::optional<device::LoadedConsentForm>, const device::ConsentError&)> on_loaded) {
  world_.Trace(consent::kLoad);
  // Neither the status nor available_ is tested, so a load can succeed before any update has been
  // made.
  ConsentOutcome outcome = Next(loads_, true);
  if (outcome.kind == ConsentOutcome::Kind::kSilent) return;
  At(outcome.after, [this, outcome, on_loaded = std::move(on_loaded)]() -> std::function<void()> {
    if (outcome.kind == ConsentOutcome::Kind::kFail) {
      TraceError(consent::kLoadFailed, outcome);
      return [on_loaded, error = device::ConsentFormError{outcome.code, outcome.message}] {
        if (on_loaded) on_loaded(std::nullopt, error);
      };
    }
    // Numbers start at 1 and are given out at delivery, so a failed load uses none.
    const device::LoadedConsentForm form{next_form_++};
    unshown_.push_back(form.id);
    world_.Trace(consent::kLoaded, {{consent::field::kForm, form.id},
                                    {consent::field::kStatus, device::ConsentStatusName(status_)},
                                    {consent::field::kThread, kWorker}});
    return [on_loaded, form] {
      if (on_loaded) on_loaded(form, std::nullopt);
    };
  });
}

void SimConsentForm::Show(const device::LoadedConsentForm& form,
                          std::function<void(const device::ConsentError&)> on_dismissed) {
  world_.Trace(consent::kShow, {{consent::field::kForm, form.id}});
  ConsentOutcome outcome;
  bool handed_out = false;
  for (auto it = unshown_.begin(); it != unshown_.end(); ++it)
    if (*it == form.id) {
      // The form is used up before the other tests. With form 1 on screen, showing form 2 fails
      // with code 4, and showing it again fails as already shown until a new one is loaded.
      unshown_.erase(it);
      handed_out = true;
      break;
    }
  if (!handed_out)
    outcome = ConsentOutcome::Fail("The form " + std::to_string(form.id) + " was not loaded or was already shown.",
                                   kUsedFormCode, 0);
  else if (on_screen_)
    outcome = ConsentOutcome::Fail("A consent form is already on screen.", kUsedFormCode, 0);
  else
    outcome = Next(shows_, false);
  // Set for a silent outcome too. No dismissal follows that one, so the form stays on screen and
  // later shows are refused.
  if (outcome.kind != ConsentOutcome::Kind::kFail) on_screen_ = form.id;
  if (outcome.kind == ConsentOutcome::Kind::kSilent) return;
  if (outcome.kind == ConsentOutcome::Kind::kOk) {
    // Nothing goes on the timeline while the form waits, so Pending does not count it.
    if (manual_) {
      waiting_ = std::move(on_dismissed);
      form_waits_ = true;
      return;
    }
    // The outcome's own delay is not used: a successful show lasts for the answer's seconds, 3
    // unless scripted otherwise.
    Dismiss(answer_.after, answer_, std::move(on_dismissed));
    return;
  }
  At(outcome.after, [this, outcome, on_dismissed = std::move(on_dismissed)]() -> std::function<void()> {
    TraceError(consent::kShowFailed, outcome);
    return [on_dismissed, error = device::ConsentFormError{outcome.code, outcome.message}] {
      if (on_dismissed) on_dismissed(error);
    };
  });
}

void SimConsentForm::Dismiss(double after, ConsentUserAnswer answer,
                             std::function<void(const device::ConsentError&)> on_dismissed) {
  At(after, [this, answer = std::move(answer), on_dismissed = std::move(on_dismissed)]() -> std::function<void()> {
    // The platform's shared preferences hold the answer before the app hears of it.
    on_screen_.reset();
    answered_ = false;
    world_.Prefs().SetInt(kTcfGdprAppliesKey, answer.gdpr_applies);
    world_.Prefs().SetString(kTcfPurposeConsentsKey, answer.purposes);
    // The status changes without another update, and before the app's callback runs.
    status_ = ConsentStatus::Obtained;
    world_.Trace(consent::kDismissed, {{consent::field::kPurposes, answer.purposes},
                                       {consent::field::kGdprApplies, answer.gdpr_applies},
                                       {consent::field::kThread, kWorker}});
    return [on_dismissed] {
      if (on_dismissed) on_dismissed(std::nullopt);
    };
  });
}

void SimConsentForm::SetManual(bool manual) {
  manual_ = manual;
  // Turning manual mode on does not hold back a form whose dismissal is already on the timeline.
  if (manual_ || !form_waits_) return;
  form_waits_ = false;
  Dismiss(answer_.after, answer_, std::move(waiting_));
  // A moved-from std::function has no specified content, so it is emptied explicitly. form_waits_
  // is a separate flag because the app may have passed an empty callback.
  waiting_ = nullptr;
}

bool SimConsentForm::AnswerNow(ConsentUserAnswer answer) {
  if (!form_waits_) return false;
  form_waits_ = false;
  // FormUp reports no form from now on, while FormOnScreen keeps its id and new shows are refused
  // until the dismissal is delivered.
  answered_ = true;
  // Heard at the next frame start, whatever the answer's own delay says.
  Dismiss(0, std::move(answer), std::move(waiting_));
  waiting_ = nullptr;
  return true;
}

// Forgets the stored answer, so the next successful update reports the scripted user status again.
// Loaded forms, a form on screen and queued deliveries are left alone.
void SimConsentForm::Reset() {
  world_.Trace(consent::kReset);
  world_.Prefs().DeleteKey(kTcfGdprAppliesKey);
  world_.Prefs().DeleteKey(kTcfPurposeConsentsKey);
  status_ = ConsentStatus::Unknown;
  available_ = false;
}

void SimConsentForm::DeliverDue() {
  if (timeline_.empty()) return;
  const double now = world_.Time() + kDueSlack;
  // Callbacks are gathered first and run after the loop, so an answer queued by a callback, even
  // with no delay, waits for a later frame.
  std::vector<std::function<void()>> batch;
  while (!timeline_.empty() && timeline_.top().due <= now) {
    // top() gives const access only, hence the cast. Moving out deliver leaves due and seq intact,
    // so the queue's order still holds for the pop, which comes before deliver runs and may queue
    // more.
    Delivery deliver = std::move(const_cast<Entry&>(timeline_.top()).deliver);
    timeline_.pop();
    if (std::function<void()> call = deliver()) batch.push_back(std::move(call));
  }
  if (batch.empty()) return;
  // Failures come back as text and are logged here instead of being thrown into the frame.
  for (const std::string& failure : worker_.Run(batch))
    world_.LogFailure("consent form callback failed: " + failure);
}

}  // namespace sim
