#pragma once

#include <string>
#include <vector>

#include "ads_phone.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation/services/gdpr_consent_handler.h"
#include "mediation_phone.h"

namespace mediation_test {

// The consent handler of the built mediation root, on the simulated phone's
// consent-form service (which answers on its worker thread), with the
// main-thread dispatcher and an analytics manager that records what it is
// given. The analytics manager's consent values start at values no decision
// makes, so a test sees whether the handler set them.
struct ConsentPhone : MediationPhone {
  static constexpr int32_t kUnsetApplies = -7;
  static constexpr char kUnsetPersonalised = 'x';

  explicit ConsentPhone(bool testing_mode = true) : MediationPhone(testing_mode) {
    ThreadDispatcher::Initialize(world);
    handler = manager->gDPRConsentHandler.Get();
    analytics = &world.CreateObject("Analytics").AddComponent<RecordingAnalytics>();
    // The recorder takes the built analytics manager's place.
    AnalyticsEvents::Current = analytics;
    UnsetConsent();
    Frames(1);
  }

  sim::SimConsentForm& Form() { return platform.ConsentForm(); }

  // A user who must consent, with a form to give, answering `purposes`.
  void RequiredUser(std::string purposes = "11111111111", int32_t gdpr = 1, double after = 3) {
    Form().SetUserStatus(device::ConsentStatus::Required);
    Form().SetFormAvailable(true);
    Form().SetUserAnswer({std::move(purposes), gdpr, after});
  }

  void UnsetConsent() { analytics->SetConsentParameters(kUnsetApplies, kUnsetPersonalised); }
  // "G/P" as the analytics manager holds them, or "unset".
  std::string Consent() const {
    if (analytics->ISGDPRAPPLIES == kUnsetApplies && analytics->ISPERSONALIZEDADS == kUnsetPersonalised)
      return "unset";
    return std::to_string(analytics->ISGDPRAPPLIES) + "/" + std::string(1, analytics->ISPERSONALIZEDADS);
  }

  // The consent step's log lines so far.
  std::vector<std::string> ConsentLines() const {
    std::vector<std::string> out;
    for (const std::string& line : Logs())
      if (line.rfind("GDPRTAG", 0) == 0) out.push_back(line);
    return out;
  }
  size_t Calls(const std::string& type) const { return trace.OfType(type).size(); }

  void Frames(int count) { engine::test::RunFrames(world, count); }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  GDPRConsentHandler* handler = nullptr;
  RecordingAnalytics* analytics = nullptr;
};

// One line of the consent step, as the tagged log writes it.
inline std::string G(const std::string& text) { return "GDPRTAG : " + text; }

}  // namespace mediation_test
