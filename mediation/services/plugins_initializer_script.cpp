#include "mediation/services/plugins_initializer_script.h"

#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_events.h"
#include "mediation/analytics/game_analytics_event_script.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/gdpr_consent_handler.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/loading_script.h"
#include "mediation/common/print.h"
#include "mediation/services/remote_values_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/device/outside_services.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

namespace {
void Sdk(std::vector<std::string> items) {
  items.insert(items.begin(), std::string(Print::sdk));
  Print::Message(items);
}

SDKManager* Manager() { return SDKManager::Instance.Get(); }

AdsManager* Ads() {
  SDKManager* manager = Manager();
  return manager ? manager->adsManager.Get() : nullptr;
}

// Whether the consent step is over for the start-up: gathered, or given
// up. A root without a consent handler has no step to wait for, which is
// the same as one given up at once: nothing gathered, nothing forwarded.
bool ConsentStepEnded() {
  if (PluginsInitializerScript::GDPRInitialization) return true;
  SDKManager* manager = Manager();
  const GDPRConsentHandler* handler = manager ? manager->gDPRConsentHandler.Get() : nullptr;
  return !handler || handler->IsTimedOut;
}

}  // namespace

engine::Sequence PluginsInitializerScript::StartInitializingPlugins() {
  // Runs on the SDK manager; this component may go first.
  const engine::Ref<PluginsInitializerScript> self(this);
  // One wait, made once, for every step: each step starts a second of game
  // time after the one before, whatever the services have answered.
  const engine::WaitSeconds one_second{1};

  AllSDKInitialized = false;
  Sdk({"Initializing......."});
  InitializeGDPR();
  co_await one_second;
  if (!self) co_return;
  InitialzeFirebase();
  co_await one_second;
  if (!self) co_return;
  InitialzeAdmob();
  co_await one_second;
  if (!self) co_return;
  InitialzeGameAnalytics();
  co_await one_second;
  if (!self) co_return;
  InitialzeMaxMediation();
  co_await one_second;
  if (!self) co_return;
  InitialzeAdjust();
  co_await one_second;
  if (!self) co_return;

  AllSDKInitialized = true;
  StartSequence(CheckSDKStatusToProceed());
  // The engine's own release of what nothing holds any more; here it is
  // recorded, for there is nothing to free by hand.
  GetWorld().CollectMemory("collect");
}

engine::Sequence PluginsInitializerScript::CheckSDKStatusToProceed() {
  // The mediation bar gets a last real second to show itself filling.
  if (const KelvrinMediation::LoadingScript* bar = KelvrinMediation::LoadingScript::Instance.Get();
      bar && bar->IsUsingLoading) {
    const engine::WaitRealSeconds bar_second{1};
    co_await bar_second;
  }
  engine::WaitUntil consent_ended{ConsentStepEnded};
  co_await consent_ended;
  if (!AllSDKInitialized) co_return;

  AdsManager* ads = Ads();
  if (ads) ads->ResetTimerOnStartAdTime();
  // The consent goes out only through an analytics manager; a root without
  // one forwards nothing.
  if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get()) analytics->ConsentCallBack();
  Sdk({"All Plugins", Print::Text(true)});
  const CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  const SDKManager* manager = Manager();
  if ((facade && facade->SHOW_VERBOSE) || (manager && manager->InTestingMode))
    GameAnalyticsEventScript::PrintGAConfigValues(GetWorld());
  const engine::WaitSeconds half_second{0.5f};
  co_await half_second;

  // Looked up again: half a second is long enough for a root to change.
  facade = CustomAdsScript::Instance.Get();
  if (AdsManager* now = Ads())
    now->ShowSplashAd(facade ? facade->SeassionNumber() : 0, facade && facade->AdmobInterOnStart);
  else
    // No ads manager, no start-up advert: the splash must not wait for one.
    AdsManager::IsSplashAdShown = true;
  InternetChecker::StartCheckingInternetConnection = true;
}

void PluginsInitializerScript::InitializeGDPR() {
  SDKManager* manager = Manager();
  if (GDPRConsentHandler* handler = manager ? manager->gDPRConsentHandler.Get() : nullptr)
    handler->StartGDPRConsentInitialization();
}

void PluginsInitializerScript::InitialzeFirebase() {
  SDKManager* manager = Manager();
  if (RemoteValuesScript* remote = manager ? manager->remotevaluesManager.Get() : nullptr) remote->ConfigFireBase();
}

void PluginsInitializerScript::InitialzeAdmob() { StartAdMob(Ads()); }

void PluginsInitializerScript::InitialzeGameAnalytics() {
  // No failure path: the service takes its settings and returns. A phone
  // without the service starts nothing, and the step still counts as done.
  if (auto* ga = GetWorld().GetServices().Get<device::GameAnalyticsSdk>()) {
    ga->Initialize();
    ga->SubscribeMaxImpressions();
  }
  GameAnalyticsInitialization = true;
}

void PluginsInitializerScript::InitialzeMaxMediation() { StartMax(Ads()); }

void PluginsInitializerScript::InitialzeAdjust() {
  SDKManager* manager = Manager();
  const bool sandbox = manager && manager->InTestingMode;
  const device::AdjustEnvironment environment =
      sandbox ? device::AdjustEnvironment::Sandbox : device::AdjustEnvironment::Production;
  device::AdjustSettings* settings = manager ? manager->adjust.Get() : nullptr;
  if (settings) settings->environment = environment;
  Sdk({"Adjust Environment", sandbox ? "Sandbox" : "Production"});
  // The token is the settings component's: without one there is nothing to
  // start Adjust with. Like GameAnalytics, the step has no failure path.
  auto* adjust = GetWorld().GetServices().Get<device::AdjustSdk>();
  if (settings && adjust) adjust->InitSdk(device::AdjustConfig{settings->appToken, environment, settings->logLevel});
  AdjustInitialization = true;
}
