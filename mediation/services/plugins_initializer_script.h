#pragma once

#include "platform/engine/scene_object.h"

// The start-up of the outside services and the flags through which every
// other part of the mediation layer learns which service is ready. The
// flags are read by class, from anywhere, so they are static; they live as
// long as the component does, false when it is made and when it goes.
class PluginsInitializerScript : public engine::Component {
 public:
  PluginsInitializerScript() { ClearFlags(); }
  ~PluginsInitializerScript() override { ClearFlags(); }

  static inline bool AllSDKInitialized = false;
  static inline bool GDPRInitialization = false;
  static inline bool FirebaseInitialized = false;
  static inline bool AdmobIsInitialized = false;
  static inline bool MaxMediationIsInitialized = false;
  static inline bool GameAnalyticsInitialization = false;
  static inline bool AdjustInitialization = false;

 private:
  static void ClearFlags() {
    AllSDKInitialized = GDPRInitialization = FirebaseInitialized = AdmobIsInitialized = MaxMediationIsInitialized =
        GameAnalyticsInitialization = AdjustInitialization = false;
  }
};
