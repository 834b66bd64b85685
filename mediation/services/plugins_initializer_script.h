#pragma once

#include "mediation/common/startup_flags.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

// The start-up of the outside services. It carries the start-up flags
// (StartupFlags) under its name; they live as long as the component does,
// false when it is made and when it goes, and never outlive the world.
class PluginsInitializerScript : public engine::Component, public StartupFlags {
 public:
  PluginsInitializerScript() { ClearFlags(); }
  ~PluginsInitializerScript() override { ClearFlags(); }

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
