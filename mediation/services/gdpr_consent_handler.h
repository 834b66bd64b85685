#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
  static constexpr std::string_view kConsentWasGatheredAndSentKey = "ConsentWasGatheredAndSent";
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
  void OnConsentInfoUpdated(const device::ConsentError& error);
  void OnLoadConsentForm(std::optional<device::LoadedConsentForm> form, const device::ConsentError& error);
  void OnShowForm(const device::ConsentError& error);
  void LoadConsentForm();
};
