#pragma once

#include <string>

#include "mediation/analytics/adjust_custom_events.h"
#include "mediation/analytics/analytics_types.h"
#include "platform/device/admob_sdk.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// The analytics manager's Adjust reporter: ad revenue of both networks,
// the app's custom events by token, the purchase event and the consent's
// data-sharing record, each sent to the world's device::AdjustSdk. Nothing
// is sent for an absent (null) paid value or ad information, nor for one
// whose amount is not one; a call Adjust refuses is one "Error In" line
// (the token cut out of it). Main thread only.
class AdjustEventScript : public engine::Component {
 public:
  // ---- scene data, from the mediation file; the code never sets these
  AdjustCustomEvents AdjustEvents;
  // Custom events are sent only when set.
  bool UsingAdjustEvents = false;
  // The token of the purchase event.
  std::string AdjustIAPEventID;

  // Source "admob_sdk", AdMob's amount (analytics_detail::AdmobRevenue) in
  // the paid value's own currency; no network, unit or placement.
  void AdjustPaidEventAdmob(const device::AdMobAdValue* admobAd);
  // Source "applovin_max_sdk", MAX's revenue in dollars, its network, and
  // the unit "<format name>_<MAX's ad unit>" ("Banner_0a1b...").
  void AdjustPaidEventMediation(const device::MaxAdInfo* maxAd, AdFormat format);
  // The event of that name by its token, while UsingAdjustEvents; a name
  // without a token sends nothing. Either way the line "Analytics Call :
  // EventName : <name> : TokkenID : <token or N/A>".
  void TrackAdjustEvents(const std::string& EventName);
  // The purchase event: AdjustIAPEventID's token with the revenue in the
  // currency text given, the product and the purchase token. Nothing in
  // the app calls it yet.
  void TrackAdjustIAPEvents(double rev, const std::string& countryisocode, const std::string& productid,
                            const std::string& purchasetokken);
  // The consent's data-sharing record (mediation::AdjustConsentFor). Says
  // whether Adjust took it (a phone without Adjust has nothing to refuse).
  bool AdjustConsentEvent(const std::string& isEurArea, char is_personalized_ads);
};
