#include "platform/desktop/player/shake_input.h"

#include <cmath>

namespace desktop {

namespace {
// SDL_STANDARD_GRAVITY; kept here so the pure parts need no SDL header.
constexpr float kStandardGravity = 9.80665f;
}  // namespace

void MouseShake::Follow(Stroke& stroke, double now, float delta) {
  if (delta == 0) return;
  const int sign = delta > 0 ? 1 : -1;
  if (sign != stroke.sign) {
    const double took = now - stroke.began;
    const bool hard = stroke.sign != 0 && stroke.length >= kMinStroke &&
                      (took <= 0 || stroke.length / took >= kMinStrokeSpeed);
    if (hard) turns_.push_back(now);
    stroke = {sign, 0, now};
  }
  stroke.length += std::fabs(delta);
}

void MouseShake::Motion(double now, float dx, float dy) {
  // A stroke that took too long to be part of a shake starts afresh, so a
  // slow drag and a late turn never add up to one.
  for (Stroke* s : {&x_, &y_})
    if (s->sign != 0 && now - s->began > kTurnWindow) *s = {s->sign, 0, now};
  Follow(x_, now, dx);
  Follow(y_, now, dy);
  while (!turns_.empty() && now - turns_.front() > kTurnWindow + kHoldAfterLastTurn) turns_.pop_front();
}

bool MouseShake::Shaking(double now) const {
  if (turns_.empty() || now - turns_.back() > kHoldAfterLastTurn) return false;
  int recent = 0;
  for (double t : turns_)
    if (turns_.back() - t <= kTurnWindow) ++recent;
  return recent >= kTurns;
}

engine::Vec3 AccelerationFeed::Next(bool shaking) {
  if (!shaking) {
    flip_ = false;
    return sensor_.value_or(kRest);
  }
  flip_ = !flip_;
  return {flip_ ? kShakeG : -kShakeG, 0, 0};
}

engine::Vec3 SensorToEngine(const float metres_per_second2[3]) {
  // SDL reads the push that holds the phone up; the engine reads gravity.
  return {-metres_per_second2[0] / kStandardGravity, -metres_per_second2[1] / kStandardGravity,
          -metres_per_second2[2] / kStandardGravity};
}

}  // namespace desktop
