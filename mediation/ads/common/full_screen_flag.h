#pragma once

// Whether a full-screen advert (interstitial, rewarded video, rewarded
// interstitial, app-open) is on screen, read by class from anywhere: the
// ads manager refuses requests while it is set, the resume handler and the
// facade look at it, and the adapters set and clear it. It sits below the
// adapters so that their lifecycle can hold it; `AdsManager` carries it
// under its own name (it derives from this), which is how the rest of the
// app spells it.
struct FullScreenFlag {
  static bool IsAdShowing;

  // The flag false; also run when the world goes (see engine::AppStatics).
  static void ClearFlags();
};
