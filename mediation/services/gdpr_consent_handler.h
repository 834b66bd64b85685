#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mediation/common/stored_keys.h"
#include "platform/device/consent_form.h"
#include "platform/engine/scene_object.h"

// The consent step of the start-up: asks the consent-form service whether
// this user must consent, loads and shows the form when so, and reduces the
// TCF keys the form stores to the two values the analytics manager forwards
// (regulations apply; personalised adverts allowed). Its own 8-second
// time-out keeps the start-up from waiting on a service that never answers,
// until the form is on screen: then the step waits for the user.
//
// The service is the world's device::ConsentForm; its answers come on any
// thread and are handed to the main thread before anything here runs.
class GDPRConsentHandler : public engine::Component {
 public:
  // Starts the step (the start-up's first).
  void StartGDPRConsentInitialization();
  // Asks for the consent information and starts the time-out.
  void GetGDPRStatus();
  // Forgets the consent the service stored, so the next step asks again.
  void ResetConsentInformation();

  // Stored: 1 once the consent has been forwarded to the services; never
  // cleared.
  int32_t ConsentWasGatheredAndSent() const;
  void SetConsentWasGatheredAndSent(int32_t value);
  static constexpr std::string_view kConsentWasGatheredAndSentKey = mediation_keys::kConsentWasGatheredAndSent;
  // The time-out timer's name and length (game seconds).
  static constexpr std::string_view kTimeOutName = "GDPRConsentDialogue";
  static constexpr int32_t kTimeOutSeconds = 8;

  std::optional<device::LoadedConsentForm> _consentForm;
  bool IsTimedOut = false;
  bool DialogueWasLoadedAndShown = false;
  std::array<char, 11> purposeConsentsDefault{};
  char purposeOneString = '\0';
  char ispersonlizd = '\0';

 private:
  // The handling of the service's three answers, on the main thread: the
  // callbacks handed to the service only queue these on the dispatcher,
  // holding this component weakly, so an answer that comes after it has
  // gone runs nothing.
  void OnConsentInfoUpdated(const device::ConsentError& error);
  void OnLoadConsentForm(std::optional<device::LoadedConsentForm> form, const device::ConsentError& error);
  void OnShowForm(const device::ConsentError& error);
  void LoadConsentForm();

  // The TCF keys the service stores in the app's default shared
  // preferences (the world's preference store).
  static constexpr std::string_view kPurposeConsentsKey = "IABTCF_PurposeConsents";
  static constexpr std::string_view kGdprAppliesKey = "IABTCF_gdprApplies";

  device::ConsentForm* Service() const;
  // The time-out's callback: gives the step up unless it was gathered or
  // the form is on screen.
  void TimeOutCheck();
  // An update or load that failed, with the service's message.
  void FailedAnswer(const std::string& message);
  // Reads the stored TCF keys, logs them and decides; the error event's
  // text on a failure.
  std::optional<std::string> ParseStoredConsent();

  // The user dismissed a form in this step: the consent is gathered, and
  // no later failure of this step takes that back.
  bool answered_ = false;
};
