#include "mediation/ads/common/full_screen_flag.h"

#include "platform/engine/app_statics.h"

bool FullScreenFlag::IsAdShowing = false;

namespace {
const engine::AppStatic kClearFlags(&FullScreenFlag::ClearFlags);
}  // namespace

void FullScreenFlag::ClearFlags() { IsAdShowing = false; }
