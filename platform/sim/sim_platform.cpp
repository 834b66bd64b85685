/*
 * Builds the simulated device services for one world and publishes them under the device
 * interfaces that callers look them up by. The members are all constructed before the constructor
 * body fills the registry, and the destructor body clears it before the first member is destroyed.
 * The two lists have to stay paired: a type set in one and left out of the other would leave the
 * registry pointing at a destroyed service.
 */
#include "platform/sim/sim_platform.h"

namespace sim {

namespace {

// Another platform may have taken the slot since; only ours is taken out.
template <class T>
void Unregister(engine::Services& services, T* ours) {
  if (services.Get<T>() == ours) services.Set<T>(nullptr);
}

}  // namespace

SimPlatform::SimPlatform(engine::World& world)
    : world_(world),
      java_(world),
      permissions_(world),
      haptics_(world),
      app_metrica_(world),
      ad_user_(world),
      admob_(world, ad_user_),
      max_(world, ad_user_),
      ad_screen_(world, ad_user_, admob_, max_),
      game_analytics_(world),
      adjust_(world),
      firebase_(world),
      consent_form_(world),
      notifications_(world) {
  // The simulated person, ad_user_, gets no entry: the networks and the advert screen are handed
  // it in their constructors.
  engine::Services& services = world_.GetServices();
  services.Set<device::JavaBridge>(&java_);
  services.Set<device::PermissionService>(&permissions_);
  services.Set<device::Haptics>(&haptics_);
  services.Set<device::AppMetrica>(&app_metrica_);
  services.Set<device::AdMobSdk>(&admob_);
  services.Set<device::MaxSdk>(&max_);
  services.Set<device::AdScreen>(&ad_screen_);
  services.Set<device::GameAnalyticsSdk>(&game_analytics_);
  services.Set<device::AdjustSdk>(&adjust_);
  services.Set<device::FirebaseApp>(&firebase_);
  services.Set<device::ConsentForm>(&consent_form_);
  services.Set<device::LocalNotifications>(&notifications_);
  // The consent form and the notifications answer to a second interface each, so they fill two
  // slots and need two removals.
  services.Set<device::ConsentFormScreen>(&consent_form_);
  services.Set<device::NotificationPrompt>(&notifications_);
}

SimPlatform::~SimPlatform() {
  engine::Services& services = world_.GetServices();
  // The interface is spelled out because T deduced from the member would be the simulated class,
  // not the type the slot was filled under.
  Unregister<device::JavaBridge>(services, &java_);
  Unregister<device::PermissionService>(services, &permissions_);
  Unregister<device::Haptics>(services, &haptics_);
  Unregister<device::AppMetrica>(services, &app_metrica_);
  Unregister<device::AdMobSdk>(services, &admob_);
  Unregister<device::MaxSdk>(services, &max_);
  Unregister<device::AdScreen>(services, &ad_screen_);
  Unregister<device::GameAnalyticsSdk>(services, &game_analytics_);
  Unregister<device::AdjustSdk>(services, &adjust_);
  Unregister<device::FirebaseApp>(services, &firebase_);
  Unregister<device::ConsentForm>(services, &consent_form_);
  Unregister<device::LocalNotifications>(services, &notifications_);
  Unregister<device::ConsentFormScreen>(services, &consent_form_);
  Unregister<device::NotificationPrompt>(services, &notifications_);
}

}  // namespace sim
