/*
 * Sends MAX impressions, won levels and consent to the world's FirebaseApp, each through
 * ServiceCall. Every method looks the service up afresh and does nothing more when the world has
 * none. Only the level event waits for the startup flag; impressions and consent go out without
 * it.
 */
#include "mediation/analytics/firebase_analytics_events_script.h"

#include <vector>

#include "mediation/analytics/consent_forwarding.h"
#include "mediation/analytics/paid_value.h"
#include "mediation/analytics/service_call.h"
#include "mediation/common/startup_flags.h"
#include "platform/device/outside_services.h"
#include "platform/engine/world.h"

namespace {

device::FirebaseApp* Service(engine::World& world) { return world.GetServices().Get<device::FirebaseApp>(); }

}  // namespace

void FirebaseAnalyticsEventsScript::FirebaseMonotizationEventForMAx(const device::MaxAdInfo* adInfo) {
  // Must come before the parameters are built, as they read through adInfo, which may be null.
  if (!analytics_detail::Reportable(adInfo)) return;
  engine::World& world = GetWorld();
  device::FirebaseApp* firebase = Service(world);
  if (!firebase) return;
  const std::vector<device::FirebaseParameter> parameters = {
      {"ad_platform", std::string("AppLovin")},  {"ad_source", adInfo->network_name},
      {"ad_unit_name", adInfo->ad_unit_identifier}, {"ad_format", adInfo->ad_format},
      {"value", adInfo->revenue},                {"currency", std::string("USD")},
  };
  analytics_detail::ServiceCall(world, "Firebase LogEvent", [&] { firebase->LogEvent("ad_impression", parameters); });
}

void FirebaseAnalyticsEventsScript::FirebaseLevelCompleteEvent(MissionOverValue value, int32_t currentLevel) {
  // A level won before the flag is set is dropped, not kept for later.
  if (value != MissionOverValue::Win || !StartupFlags::FirebaseInitialized) return;
  engine::World& world = GetWorld();
  device::FirebaseApp* firebase = Service(world);
  if (!firebase) return;
  // The level is widened to int64_t so that the parameter holds a whole number; winning level 7
  // sends "Complete" = 7.
  const std::vector<device::FirebaseParameter> parameters = {{"Complete", int64_t{currentLevel}}};
  analytics_detail::ServiceCall(world, "Firebase LogEvent", [&] { firebase->LogEvent("Level_Finished", parameters); });
}

bool FirebaseAnalyticsEventsScript::SendFirebaseConsentDetail(char ad_Personalization) {
  engine::World& world = GetWorld();
  device::FirebaseApp* firebase = Service(world);
  if (!firebase) return true;
  const mediation::FirebaseConsent consent = mediation::FirebaseConsentFor(ad_Personalization);
  // The result of ServiceCall is passed back so that the caller can tell a refusal from a consent
  // that was taken.
  return analytics_detail::ServiceCall(world, "Firebase SetConsent", [&] { firebase->SetConsent(consent); });
}
