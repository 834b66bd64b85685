#pragma once

#include <cstdint>

// Whether a full-screen advert (interstitial, rewarded video, rewarded
// interstitial, app-open) is on screen, read by class from anywhere: the
// ads manager refuses requests while it is set, the resume handler and the
// facade look at it, and the adapters set and clear it. It sits below the
// adapters so that their lifecycle can hold it; `AdsManager` carries it
// under its own name (it derives from this), which is how the rest of the
// app spells it.
//
// Who set it: each take of the screen is numbered, and a clear names the
// take it was scheduled for. A clear is due a second after an advert's
// close, failed display or reward, by which time another advert may have
// taken the screen; a clear for an older take leaves that one alone.
struct FullScreenFlag {
  using Take = uint64_t;

  static bool IsAdShowing;

  // Sets the flag for a new advert; the number names this take.
  static Take TakeScreen();
  // The latest take (0 before the first): what a failure right after a
  // show clears.
  static Take LatestTake() { return latest_take_; }
  // Clears the flag, if `take` is still the latest one.
  static void ReleaseScreen(Take take);

  // The flag false and the count at 0; also run when the world goes (see
  // engine::AppStatics).
  static void ClearFlags();

 private:
  static Take latest_take_;
};
