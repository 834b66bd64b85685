/*
 * Drives a clock from the world's unscaled time: a sequence wakes after each real second, then
 * shows and logs the time since the start.
 */
#include "tests/support/engine_demo/real_time_clock.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace armory::demo {

namespace {
std::string MinutesSeconds(int seconds) {
  char text[32];
  // Minutes are not wrapped into hours: 65 gives 1:05 and 3600 gives 60:00.
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}
}  // namespace

void RealTimeClock::Start() {
  // Ticks measure from this mark instead of counting waits, so late wake-ups do not add up.
  started_ = GetWorld().UnscaledTime();
  StartSequence(Tick());
}

engine::Sequence RealTimeClock::Tick() {
  for (;;) {
    co_await engine::WaitRealSeconds{1.0f};
    engine::World& world = GetWorld();
    // Whole seconds shown; the small allowance keeps 0.99999... from reading
    // as the second before.
    const int elapsed = static_cast<int>(std::floor(world.UnscaledTime() - started_ + 1e-6));
    const std::string shown = MinutesSeconds(elapsed);
    if (auto* text = Object().GetComponent<engine::Text>()) text->SetText(shown);
    world.Log("Clock " + shown);
  }
}

}  // namespace armory::demo
