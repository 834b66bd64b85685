#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/scene_object.h"

// A one-shot timer on a scene object of its own: an advert request that has
// not answered in time is given up on through it. The object outlives scene
// loads, because a request made on the splash must still time out on the
// menu, and it removes itself once it has fired.
class RequestTimeOut : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

  // Starts counting `_to` seconds of game time; `finishedCallBack` runs when
  // they are up, and the timer's object goes right after it.
  void StartTimer(int32_t _to, std::function<void()> finishedCallBack);

  float TimeOut = 0;  // seconds left
  bool StartTime = false;  // counting
  std::vector<std::function<void()>> TimerFinished;  // run in order when the time is up

 private:
  // The count itself. Summing a frame's delta into a 32-bit float drifts by
  // a frame on longer timers at some frame rates, so TimeOut only mirrors it.
  double left_ = 0;
};
