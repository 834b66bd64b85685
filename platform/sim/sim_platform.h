#pragma once

#include "platform/engine/world.h"
#include "platform/sim/sim_ad_network.h"
#include "platform/sim/sim_ad_screen.h"
#include "platform/sim/sim_admob.h"
#include "platform/sim/sim_firebase.h"
#include "platform/sim/sim_consent_form.h"
#include "platform/sim/sim_haptics.h"
#include "platform/sim/sim_java_bridge.h"
#include "platform/sim/sim_max.h"
#include "platform/sim/sim_notifications.h"
#include "platform/sim/sim_outside_services.h"
#include "platform/sim/sim_permissions.h"

namespace sim {

// The simulated phone's services for one world: made with it, registered in
// its service registry at once, and taken out again when this goes, so the
// world never holds a service that is gone.
class SimPlatform {
 public:
  explicit SimPlatform(engine::World& world);
  ~SimPlatform();
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  SimJavaBridge& Java() { return java_; }
  SimPermissions& Permissions() { return permissions_; }
  SimHaptics& Haptics() { return haptics_; }
  SimAppMetrica& AppMetrica() { return app_metrica_; }
  SimAdUser& AdUser() { return ad_user_; }
  SimAdMob& AdMob() { return admob_; }
  SimMax& Max() { return max_; }
  SimAdScreen& AdScreen() { return ad_screen_; }
  SimGameAnalytics& GameAnalytics() { return game_analytics_; }
  SimAdjust& Adjust() { return adjust_; }
  SimFirebase& Firebase() { return firebase_; }
  SimConsentForm& ConsentForm() { return consent_form_; }
  SimNotifications& Notifications() { return notifications_; }
  const SimJavaBridge& Java() const { return java_; }
  const SimPermissions& Permissions() const { return permissions_; }
  const SimAdUser& AdUser() const { return ad_user_; }

 private:
  engine::World& world_;
  SimJavaBridge java_;
  SimPermissions permissions_;
  SimHaptics haptics_;
  SimAppMetrica app_metrica_;
  // The person goes after the networks that show them adverts.
  SimAdUser ad_user_;
  SimAdMob admob_;
  SimMax max_;
  SimAdScreen ad_screen_;
  SimGameAnalytics game_analytics_;
  SimAdjust adjust_;
  SimFirebase firebase_;
  SimConsentForm consent_form_;
  SimNotifications notifications_;
};

}  // namespace sim
