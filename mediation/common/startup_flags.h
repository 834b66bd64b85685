#pragma once

// The flags through which every part of the mediation layer learns which
// outside service is ready. They are read by class, from anywhere, so they
// are static, and they sit on the layer's ground floor so that the adapters
// and the tagged log can read them without reaching up to the start-up.
// `PluginsInitializerScript` carries them under its own name (it derives
// from this), which is how the start-up and the game spell them; it clears
// them when it is made and when it goes, so they never outlive the world.
struct StartupFlags {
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
