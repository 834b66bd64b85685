#pragma once

#include "platform/engine/scene_object.h"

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
};
