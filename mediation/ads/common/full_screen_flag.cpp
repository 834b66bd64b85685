/*
 * Numbers every take of the screen, so that a late release clears the flag only for the latest:
 * after takes 1 and 2, releasing 1 changes nothing.
 */
#include "mediation/ads/common/full_screen_flag.h"

#include "platform/engine/app_statics.h"

bool FullScreenFlag::IsAdShowing = false;
FullScreenFlag::Take FullScreenFlag::latest_take_ = 0;

namespace {
const engine::AppStatic kClearFlags(&FullScreenFlag::ClearFlags);
}  // namespace

FullScreenFlag::Take FullScreenFlag::TakeScreen() {
  IsAdShowing = true;
  return ++latest_take_;
}

void FullScreenFlag::ReleaseScreen(Take take) {
  if (take == latest_take_) IsAdShowing = false;
}

void FullScreenFlag::ClearFlags() {
  IsAdShowing = false;
  latest_take_ = 0;
}
