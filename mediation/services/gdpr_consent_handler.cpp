#include "mediation/services/gdpr_consent_handler.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "mediation/ads/common/hand_over.h"
#include "mediation/common/analytics_events.h"
#include "mediation/common/failure_report.h"
#include "mediation/services/consent_decision.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/common/print.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

namespace {

const std::string kTag(Print::gdpr);

void Log(std::vector<std::string> items) {
  items.insert(items.begin(), kTag);
  Print::Message(items);
}

bool& Gathered() { return PluginsInitializerScript::GDPRInitialization; }

// The line for a load that brought neither a form nor an error, which the
// service promises never to send: there is nothing to show, so it counts as
// a failed load.
constexpr std::string_view kNoFormLoaded = "The consent form service loaded no form and reported no error.";

}  // namespace

device::ConsentForm* GDPRConsentHandler::Service() const {
  return GetWorld().GetServices().Get<device::ConsentForm>();
}

void GDPRConsentHandler::StartGDPRConsentInitialization() {
  IsTimedOut = false;
  DialogueWasLoadedAndShown = false;
  answered_ = false;
  if (GetWorld().Reachability() == engine::NetworkReachability::NotReachable) {
    // Nothing to ask without a network: the start-up goes on at once.
    IsTimedOut = true;
    Gathered() = false;
    return;
  }
  GetGDPRStatus();
}

void GDPRConsentHandler::GetGDPRStatus() {
  Log({"Getting Status..."});
  Gathered() = false;
  // The timer lives on a scene object the SDK manager makes; without one
  // there is no time-out, as there is no testing mode.
  SDKManager* sdk = SDKManager::Instance.Get();
  if (sdk) {
    engine::Ref<GDPRConsentHandler> self(this);
    sdk->StartRequestTimeOut(std::string(kTimeOutName), kTimeOutSeconds, [self] {
      if (GDPRConsentHandler* handler = self.Get()) handler->TimeOutCheck();
    });
  }
  device::ConsentRequestParameters parameters;
  parameters.tag_for_under_age_of_consent = false;
  const bool testing = sdk && sdk->InTestingMode;
  if (testing) {
    std::string id = GetWorld().Device().unique_identifier;
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Log({"ID", id});
    parameters.debug.geography = device::DebugGeography::Eea;
    parameters.debug.test_device_ids = {id};
  }
  // Without the service there is no answer to wait for: the time-out ends
  // the step, as it would for a service that never answers.
  if (device::ConsentForm* service = Service()) {
    engine::Ref<GDPRConsentHandler> self(this);
    service->RequestInfoUpdate(parameters, [self](const device::ConsentError& error) {
      adapter_kit::HandOver(self, [error](GDPRConsentHandler& handler) { handler.OnConsentInfoUpdated(error); });
    });
  }
  if (!testing) Log({"Update"});
}

void GDPRConsentHandler::TimeOutCheck() {
  if (Gathered() || DialogueWasLoadedAndShown) return;
  IsTimedOut = true;
  Gathered() = false;
  Log({"IsTimedOut"});
}

void GDPRConsentHandler::OnConsentInfoUpdated(const device::ConsentError& error) {
  Log({"OnConsentInfoUpdated"});
  if (error) {
    FailedAnswer(error->message);
    return;
  }
  if (IsTimedOut) return;
  device::ConsentForm* service = Service();
  if (service && service->IsConsentFormAvailable()) {
    Log({"Consent Form Is Available"});
    LoadConsentForm();
    return;
  }
  Gathered() = false;
  Log({"Consent Form Is Not Available"});
}

void GDPRConsentHandler::LoadConsentForm() {
  Log({"LoadConsentForm"});
  if (IsTimedOut) return;
  device::ConsentForm* service = Service();
  if (!service) return;
  engine::Ref<GDPRConsentHandler> self(this);
  service->LoadForm([self](std::optional<device::LoadedConsentForm> form, const device::ConsentError& error) {
    adapter_kit::HandOver(self,
                          [form, error](GDPRConsentHandler& handler) { handler.OnLoadConsentForm(form, error); });
  });
}

void GDPRConsentHandler::OnLoadConsentForm(std::optional<device::LoadedConsentForm> form,
                                           const device::ConsentError& error) {
  Log({"OnLoadConsentForm"});
  if (error || !form) {
    FailedAnswer(error ? error->message : std::string(kNoFormLoaded));
    return;
  }
  if (IsTimedOut) return;
  _consentForm = form;
  device::ConsentForm* service = Service();
  const device::ConsentStatus status = service ? service->Status() : device::ConsentStatus::Unknown;
  if (status == device::ConsentStatus::Required) {
    Log({"Show"});
    DialogueWasLoadedAndShown = true;
    engine::Ref<GDPRConsentHandler> self(this);
    service->Show(*_consentForm, [self](const device::ConsentError& shown) {
      adapter_kit::HandOver(self, [shown](GDPRConsentHandler& handler) { handler.OnShowForm(shown); });
    });
    return;
  }
  Log({"Consent Status", std::string(device::ConsentStatusName(status))});
  DialogueWasLoadedAndShown = false;
  Gathered() = true;
}

void GDPRConsentHandler::FailedAnswer(const std::string& message) {
  // Once the user has answered in this step the consent is gathered: a
  // failure to prepare the next form must not take that back, or the
  // start-up (whose time-out no longer applies) would wait for ever.
  if (!answered_) Gathered() = false;
  Log({message});
}

void GDPRConsentHandler::OnShowForm(const device::ConsentError& error) {
  if (error) {
    if (!answered_) {
      // The form was handed for display, so the time-out no longer applies
      // and nothing else would end the step: it ends here, not gathered.
      IsTimedOut = true;
      Gathered() = false;
    }
    Log({error->message});
    return;
  }
  Gathered() = true;
  answered_ = true;
  device::ConsentForm* service = Service();
  const device::ConsentStatus status = service ? service->Status() : device::ConsentStatus::Unknown;
  Log({"Consent Status", std::string(device::ConsentStatusName(status))});

  std::optional<std::string> failure;
  engine::Guarded([&] { failure = ParseStoredConsent(); },
                  [&](std::string_view what) { failure = std::string(mediation::kConsentErrorPrefix) + std::string(what); });
  if (failure) mediation::SendErrorEvent(*failure);

  if (!IsTimedOut) LoadConsentForm();
}

std::optional<std::string> GDPRConsentHandler::ParseStoredConsent() {
  // A key stored as another kind reads as the store gives it: the default,
  // as if it were missing (empty text, 0).
  const engine::Preferences& prefs = GetWorld().Prefs();
  const std::string purposes = prefs.GetString(kPurposeConsentsKey);
  const int32_t applies = prefs.GetInt(kGdprAppliesKey);
  Log({"purposeConsents", purposes, "Length", Print::Text(static_cast<int64_t>(purposes.size()))});
  Log({"GdprApplies", Print::Text(static_cast<int64_t>(applies))});

  const mediation::ConsentDecision decision = mediation::DecideConsent(purposes, ispersonlizd);
  purposeConsentsDefault = decision.slots;
  for (size_t i = 0; i < decision.stored.size(); ++i)
    Log({"purposeConsents values", Print::Text(static_cast<int64_t>(i)), Print::Text(decision.stored[i])});
  if (!purposes.empty()) {
    if (decision.error) return decision.error;
    ispersonlizd = decision.personalised;
    purposeOneString = purposeConsentsDefault[0];
    if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get())
      analytics->SetConsentParameters(applies, ispersonlizd);
  }
  Log({"purposeConsents", purposes, "GdprApplies", Print::Text(static_cast<int64_t>(applies))});
  Log({"ispersonalized ads", Print::Text(ispersonlizd)});
  return std::nullopt;
}

void GDPRConsentHandler::ResetConsentInformation() {
  if (device::ConsentForm* service = Service()) service->Reset();
}

int32_t GDPRConsentHandler::ConsentWasGatheredAndSent() const {
  return GetWorld().Prefs().GetInt(kConsentWasGatheredAndSentKey, 0);
}

void GDPRConsentHandler::SetConsentWasGatheredAndSent(int32_t value) {
  GetWorld().Prefs().SetInt(kConsentWasGatheredAndSentKey, value);
}
