/*
 * Builds the consent records for Firebase and Adjust from plain values, with no state and no calls
 * to either service. In both, personalised adverts count as allowed only for the character '1'.
 */
#include "mediation/analytics/consent_forwarding.h"

namespace mediation {

FirebaseConsent FirebaseConsentFor(char ad_Personalization) {
  using device::FirebaseConsentStatus;
  using device::FirebaseConsentType;
  // One answer decides all four types: '1' grants them together, while '0', a null character or
  // anything else denies them together.
  const FirebaseConsentStatus status =
      ad_Personalization == '1' ? FirebaseConsentStatus::Granted : FirebaseConsentStatus::Denied;
  return {{FirebaseConsentType::AnalyticsStorage, status},
          {FirebaseConsentType::AdStorage, status},
          {FirebaseConsentType::AdUserData, status},
          {FirebaseConsentType::AdPersonalization, status}};
}

device::AdjustThirdPartySharing AdjustConsentFor(const std::string& isEurArea, char is_personalized_ads) {
  const std::string allowed = is_personalized_ads == '1' ? "1" : "0";
  device::AdjustThirdPartySharing sharing;
  sharing.enabled = std::nullopt;
  sharing.granular_options = {{"google_dma", "eea", isEurArea},
                              {"google_dma", "ad_personalization", allowed},
                              {"google_dma", "ad_user_data", allowed}};
  return sharing;
}

}  // namespace mediation
