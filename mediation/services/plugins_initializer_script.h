#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

// The start-up of the outside services and the flags through which every
// other part of the mediation layer learns which service is ready. The
// flags are read by class, from anywhere, so they are static; they live as
// long as the component does, false when it is made and when it goes, and
// never outlive the world.
class PluginsInitializerScript : public engine::Component {
 public:
  PluginsInitializerScript() { ClearFlags(); }
  ~PluginsInitializerScript() override { ClearFlags(); }

  static bool AllSDKInitialized;
  static bool GDPRInitialization;
  static bool FirebaseInitialized;
  static bool AdmobIsInitialized;
  static bool MaxMediationIsInitialized;
  static bool GameAnalyticsInitialization;
  static bool AdjustInitialization;

  // Every flag false; also run when the world goes (see engine::AppStatics).
  static void ClearFlags();

  // The start-up: the consent step, Firebase, AdMob, GameAnalytics, MAX and
  // Adjust, one second apart, then the status check. The caller starts it.
  engine::Sequence StartInitializingPlugins();

 private:
  // Waits for the consent step to end, forwards the consent, starts the
  // interstitial countdown and asks for the start-up advert.
  engine::Sequence CheckSDKStatusToProceed();
  void InitializeGDPR();
  void InitialzeFirebase();
  void InitialzeAdmob();
  void InitialzeGameAnalytics();
  void InitialzeMaxMediation();
  void InitialzeAdjust();
};
