#pragma once

#include "mediation/analytics/analytics_types.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// The analytics manager's Firebase Analytics reporter: MAX's paid
// impressions, won levels and the consent, sent to the world's
// device::FirebaseApp. A call Firebase refuses is one "Error In" line.
// Main thread only.
class FirebaseAnalyticsEventsScript : public engine::Component {
 public:
  // "ad_impression" with ad_platform "AppLovin", ad_source (the network),
  // ad_unit_name, ad_format (MAX's text), value (dollars) and currency
  // "USD", in that order, whether or not Firebase has finished starting.
  // Nothing for an absent (null) ad information or one without an amount.
  void FirebaseMonotizationEventForMAx(const device::MaxAdInfo* adInfo);
  // "Level_Finished" with the whole number "Complete" = currentLevel, for a
  // won level once the remote values are in (StartupFlags::
  // FirebaseInitialized); a lost level sends nothing.
  void FirebaseLevelCompleteEvent(MissionOverValue value, int32_t currentLevel);
  // The four consent types (mediation::FirebaseConsentFor). Says whether
  // Firebase took them (a phone without Firebase has nothing to refuse).
  bool SendFirebaseConsentDetail(char ad_Personalization);
};
