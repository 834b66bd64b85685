#include "mediation/wiring/mediation_root.h"

#include <string>

#include "mediation/ads/admob/admob_app_open_script.h"
#include "mediation/ads/admob/admob_banner_script.h"
#include "mediation/ads/admob/admob_intersititial_script.h"
#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/admob/admob_rewarded_interstitial_script.h"
#include "mediation/ads/admob/admob_rewarded_video_script.h"
#include "mediation/ads/admob/admob_sqaure_banner_script.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/application_pause_ad_script.h"
#include "mediation/ads/max/max_banner_script.h"
#include "mediation/ads/max/max_intersititial_script.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/ads/max/max_rewarded_interstitial_script.h"
#include "mediation/ads/max/max_rewarded_video_script.h"
#include "mediation/ads/max/max_sqaure_banner_script.h"
#include "mediation/analytics/analytics_manager.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/game_links.h"
#include "mediation/services/gdpr_consent_handler.h"
#include "mediation/services/internet_checker.h"
#include "mediation/services/low_memory_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/remote_values_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/widgets.h"

namespace mediation_wiring {

namespace {

using engine::GameObject;

template <class T>
T& Child(engine::World& world, GameObject& parent, std::string name) {
  return world.CreateObject(std::move(name), &parent).AddComponent<T>();
}

// An empty unit in the file leaves the adapter its own.
void SetUnit(std::string& adid, const std::string& unit) {
  if (!unit.empty()) adid = unit;
}

template <class T>
T& Adapter(engine::World& world, GameObject& parent, std::string name, const std::string& unit) {
  T& adapter = Child<T>(world, parent, std::move(name));
  adapter.ADID = unit;
  return adapter;
}

AdMobManager& BuildAdMob(engine::World& world, GameObject& parent, const MediationSettings& units) {
  GameObject& object = world.CreateObject("AdMob", &parent);
  AdMobManager& admob = object.AddComponent<AdMobManager>();
  const MediationSettings::AdMobUnits& u = units.admob;
  admob.appOpenScript = Adapter<AdmobAppOpenScript>(world, object, "AppOpen", u.app_open);
  admob.bannerScript = Adapter<AdmobBannerScript>(world, object, "Banner", u.banner);
  admob.sqaureBannerScript = Adapter<AdmobSqaureBannerScript>(world, object, "SqaureBanner", u.square_banner);
  admob.intersititialScript = Adapter<AdmobIntersititialScript>(world, object, "Interstitial", u.interstitial);
  // The same adapter again, with a unit of its own: the start-up and resume
  // advert.
  admob.splashInterstitialScript =
      Adapter<AdmobIntersititialScript>(world, object, "SplashInterstitial", u.splash_interstitial);
  admob.rewardedVideoScript = Adapter<AdmobRewardedVideoScript>(world, object, "RewardedVideo", u.rewarded_video);
  admob.rewardedInterstitialScript =
      Adapter<AdmobRewardedInterstitialScript>(world, object, "RewardedInterstitial", u.rewarded_interstitial);
  const MediationSettings::AdMobTestUnits& t = units.admob_test;
  admob.TestAdUnits = {t.app_open, t.banner, t.interstitial, t.rewarded_video, t.rewarded_interstitial};
  return admob;
}

MaxManager& BuildMax(engine::World& world, GameObject& parent, const MediationSettings::MaxUnits& units) {
  GameObject& object = world.CreateObject("Max", &parent);
  MaxManager& max = object.AddComponent<MaxManager>();
  max.MaxSdkKey = units.sdk_key;
  auto& banner = Child<MaxBannerScript>(world, object, "Banner");
  SetUnit(banner.ADID, units.banner);
  auto& square = Child<MaxSqaureBannerScript>(world, object, "SqaureBanner");
  SetUnit(square.ADID, units.square_banner);
  auto& interstitial = Child<MaxIntersititialScript>(world, object, "Interstitial");
  SetUnit(interstitial.ADID, units.interstitial);
  auto& rewarded = Child<MaxRewardedVideoScript>(world, object, "RewardedVideo");
  SetUnit(rewarded.ADID, units.rewarded_video);
  // Beside the others, held by no manager: nothing in the layer asks it.
  auto& rewarded_interstitial = Child<MaxRewardedInterstitialScript>(world, object, "RewardedInterstitial");
  SetUnit(rewarded_interstitial.ADID, units.rewarded_interstitial);
  max.maxBannerScript = banner;
  max.maxSqaureBannerScript = square;
  max.maxIntersititialScript = interstitial;
  max.maxRewardedVideoScript = rewarded;
  return max;
}

// The analytics manager with its four reporters beside it; the Adjust
// reporter gets the app's event tokens.
AnalyticsManager& BuildAnalytics(engine::World& world, GameObject& parent, const MediationRootSettings& settings) {
  GameObject& object = world.CreateObject("Analytics", &parent);
  auto& analytics = object.AddComponent<AnalyticsManager>();
  ApplySettings(settings.scene, analytics);
  auto& adjust = object.AddComponent<AdjustEventScript>();
  const MediationSettings::AdjustApp& app = settings.services.adjust;
  adjust.UsingAdjustEvents = app.using_events;
  adjust.AdjustIAPEventID = app.purchase_event;
  for (const MediationSettings::AdjustApp::Event& event : app.events)
    adjust.AdjustEvents.EventsNameAndTokkens.push_back({event.name, event.token});
  analytics.adjustEventScript = adjust;
  analytics.appmetricaEventScript = object.AddComponent<AppmetricaEventScript>();
  analytics.firebaseAnalyticsEventsScript = object.AddComponent<FirebaseAnalyticsEventsScript>();
  analytics.gameAnalyticsEventScript = object.AddComponent<GameAnalyticsEventScript>();
  return analytics;
}

// The resume offer's two panels: a card over the dimmed screen (the card's
// picture is a dialog's, so nothing behind it takes a touch while it is up),
// gold for the notice and green for the thank-you. They hang under the
// mediation root, which survives every scene and is made after the game's
// own panels, so they draw above everything but the adverts themselves.
GameObject& ResumePanel(engine::World& world, GameObject& parent, std::string name, engine::Color accent,
                        std::string icon, std::string title, std::string message) {
  auto widget = [&world](GameObject& on, std::string child, engine::Rect rect) -> GameObject& {
    GameObject& object = world.CreateObject(std::move(child), &on);
    object.AddComponent<engine::RectTransform>(rect);
    return object;
  };
  GameObject& panel = widget(parent, std::move(name), {0, 0, engine::kReferenceWidth, engine::kReferenceHeight});
  GameObject& card = widget(panel, "Card", {90, 610, 900, 700});
  card.AddComponent<engine::Image>("reward_card", accent);
  widget(card, "Icon", {360, 60, 180, 180}).AddComponent<engine::Image>(std::move(icon), accent);
  widget(card, "Title", {40, 280, 820, 100}).AddComponent<engine::Text>(std::move(title), 64);
  widget(card, "Message", {40, 410, 820, 220}).AddComponent<engine::Text>(std::move(message), 44);
  panel.SetActive(false);
  return panel;
}

void BuildResumeOffer(engine::World& world, GameObject& root) {
  GameObject& object = world.CreateObject("ApplicationPauseAD", &root);
  auto& offer = object.AddComponent<ApplicationPauseADScript>();
  // The reward is the network's to name and this offer grants nothing of
  // the game's, so neither panel promises one.
  offer.BeforeRIPanel =
      ResumePanel(world, object, "BeforeRIPanel", {0.98f, 0.72f, 0.2f, 1}, "icon_reward_video", "ADVERT AHEAD",
                  "A short rewarded advert starts in a moment. Watching it keeps Armory free.");
  offer.AfterRIPanel = ResumePanel(world, object, "AfterRIPanel", {0.3f, 0.82f, 0.45f, 1}, "icon_reward_thanks",
                                   "THANK YOU", "Thanks for watching: it keeps Armory free.");
}

}  // namespace

SDKManager& BuildMediationRoot(engine::World& world, const MediationRootSettings& settings) {
  const MediationSettings& services = settings.services;
  GameObject& root = world.CreateObject(std::string(kMediationRoot));
  auto& sdk = root.AddComponent<SDKManager>();
  auto& plugins = root.AddComponent<PluginsInitializerScript>();
  // The facade keeps the root through loads when it wakes.
  root.AddComponent<CustomAdsScript>();
  auto& low_memory = Child<LowMemoryScript>(world, root, "LowMemory");
  auto& consent = Child<GDPRConsentHandler>(world, root, "GDPRConsent");
  auto& remote_values = Child<RemoteValuesScript>(world, root, "RemoteValues");
  BuildAnalytics(world, root, settings);
  // The token is the app's Adjust setting; the start-up takes the
  // environment from testing mode.
  auto& adjust = Child<device::AdjustSettings>(world, root, "Adjust");
  adjust.appToken = services.adjust.app_token;

  GameObject& ads_object = world.CreateObject("AdsManager", &root);
  auto& ads = ads_object.AddComponent<AdsManager>();
  ApplySettings(settings.scene, ads);
  ads.AdmobManager = BuildAdMob(world, ads_object, services);
  ads.maxAds = BuildMax(world, ads_object, services.max);

  // Held by nobody: the watcher waits for the start-up's last step to raise
  // its static switch, and the facade reaches the links by their instance.
  ApplySettings(settings.scene, Child<InternetChecker>(world, root, "InternetChecker"));
  auto& links = Child<GameLinks>(world, root, "GameLinks");
  links.RateUs = services.links.rate_us;
  links.MoreGames = services.links.more_games;
  links.PrivacyPolicy = services.links.privacy_policy;
  // Held by nobody either: the engine tells it of each return to the app.
  BuildResumeOffer(world, root);

  sdk.pluginsInitializerScript = plugins;
  sdk.lowMemoryScript = low_memory;
  sdk.gDPRConsentHandler = consent;
  sdk.adsManager = ads;
  sdk.remotevaluesManager = remote_values;
  sdk.adjust = adjust;
  ApplySettings(settings.scene, sdk);
  return sdk;
}

}  // namespace mediation_wiring
