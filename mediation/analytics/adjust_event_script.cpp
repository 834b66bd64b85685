/*
 * Sends ad revenue, custom events, purchases and consent to Adjust. The methods look the service
 * up in the world, fill a fresh record and make the SDK call inside ServiceCall, whose result only
 * AdjustConsentEvent passes back. Without the service nothing is sent, though a custom event still
 * gets its log line. Revenue is first checked for being reportable, and custom events are first
 * turned from names into tokens.
 */
#include "mediation/analytics/adjust_event_script.h"

#include "mediation/analytics/consent_forwarding.h"
#include "mediation/analytics/paid_value.h"
#include "mediation/analytics/service_call.h"
#include "mediation/common/print.h"
#include "platform/device/outside_services.h"
#include "platform/engine/world.h"

namespace {

device::AdjustSdk* Service(engine::World& world) { return world.GetServices().Get<device::AdjustSdk>(); }

}  // namespace

void AdjustEventScript::AdjustPaidEventAdmob(const device::AdMobAdValue* admobAd) {
  // Has to come first: it also turns away null, and value_micros is read through the pointer
  // below.
  if (!analytics_detail::Reportable(admobAd)) return;
  engine::World& world = GetWorld();
  device::AdjustSdk* adjust = Service(world);
  if (!adjust) return;
  device::AdjustAdRevenue revenue;
  revenue.source = "admob_sdk";
  revenue.revenue = analytics_detail::AdmobRevenue(admobAd->value_micros);
  // Reported in dollars whatever the paid value's own currency, as the
  // revenue dashboards read it.
  revenue.currency = "USD";
  analytics_detail::ServiceCall(world, "Adjust TrackAdRevenue", [&] { adjust->TrackAdRevenue(revenue); });
}

void AdjustEventScript::AdjustPaidEventMediation(const device::MaxAdInfo* maxAd, AdFormat format) {
  if (!analytics_detail::Reportable(maxAd)) return;
  engine::World& world = GetWorld();
  device::AdjustSdk* adjust = Service(world);
  if (!adjust) return;
  device::AdjustAdRevenue revenue;
  revenue.source = "applovin_max_sdk";
  // Taken as it is, while AdMob's amount is converted from value_micros.
  revenue.revenue = maxAd->revenue;
  revenue.currency = "USD";
  revenue.network = maxAd->network_name;
  // The spelling of AdFormatName becomes part of the unit: a square banner on unit abc is sent as
  // SqaureBanner_abc.
  revenue.unit = std::string(AdFormatName(format)) + "_" + maxAd->ad_unit_identifier;
  analytics_detail::ServiceCall(world, "Adjust TrackAdRevenue", [&] { adjust->TrackAdRevenue(revenue); });
}

void AdjustEventScript::TrackAdjustEvents(const std::string& EventName) {
  if (!UsingAdjustEvents) return;
  const std::string& token = AdjustEvents.GetValue(EventName);
  // This compares text, not pointers, so an entry whose stored token is N/A counts as having none.
  if (token != AdjustCustomEvents::kNotAvailable) {
    engine::World& world = GetWorld();
    if (device::AdjustSdk* adjust = Service(world)) {
      device::AdjustEvent event;
      event.token = token;
      analytics_detail::ServiceCall(world, "Adjust TrackEvent", [&] { adjust->TrackEvent(event); }, {token});
    }
  }
  Print::Message({std::string(Print::analytics), "EventName", EventName, "TokkenID", token});
}

void AdjustEventScript::TrackAdjustIAPEvents(double rev, const std::string& countryisocode,
                                             const std::string& productid, const std::string& purchasetokken) {
  engine::World& world = GetWorld();
  device::AdjustSdk* adjust = Service(world);
  if (!adjust) return;
  device::AdjustEvent event;
  // Not tied to UsingAdjustEvents, which governs only the named custom events.
  event.token = AdjustIAPEventID;
  event.revenue = rev;
  event.currency = countryisocode;
  event.product_id = productid;
  event.purchase_token = purchasetokken;
  // Both texts are given to ServiceCall to be kept out of its error line.
  analytics_detail::ServiceCall(world, "Adjust TrackEvent", [&] { adjust->TrackEvent(event); },
                                {AdjustIAPEventID, purchasetokken});
}

bool AdjustEventScript::AdjustConsentEvent(const std::string& isEurArea, char is_personalized_ads) {
  engine::World& world = GetWorld();
  device::AdjustSdk* adjust = Service(world);
  // No service counts as taken, so that ConsentCallBack does not log a refusal on its account.
  if (!adjust) return true;
  const device::AdjustThirdPartySharing sharing = mediation::AdjustConsentFor(isEurArea, is_personalized_ads);
  return analytics_detail::ServiceCall(world, "Adjust TrackThirdPartySharing",
                                       [&] { adjust->TrackThirdPartySharing(sharing); });
}
