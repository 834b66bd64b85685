#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/device/outside_services.h"

// What the consent forwarding hands each service, from the two values the
// consent step left with the analytics manager: the reporters send these,
// and `armory consent` prints them, so the two cannot drift apart.
namespace mediation {

using FirebaseConsent = std::vector<std::pair<device::FirebaseConsentType, device::FirebaseConsentStatus>>;

// Firebase Analytics' four consent types in the order they are set
// (analytics storage, ad storage, ad user data, ad personalisation), each
// granted only when personalised adverts are allowed ('1').
FirebaseConsent FirebaseConsentFor(char ad_Personalization);

// Adjust's data-sharing record: sharing with partners neither switched on
// nor off, and three options for the partner "google_dma": "eea" the text
// given (the regulations' integer in decimal), "ad_personalization" and
// "ad_user_data" "1" when personalised adverts are allowed ('1'), else "0".
device::AdjustThirdPartySharing AdjustConsentFor(const std::string& isEurArea, char is_personalized_ads);

// MAX's consent flag as the forwarding sets it, whatever the two values
// say: the consent form has written the TCF keys, which MAX reads itself.
inline constexpr bool kMaxHasUserConsent = true;

}  // namespace mediation
