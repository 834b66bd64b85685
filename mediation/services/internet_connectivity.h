#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

// A one-off probe of the connection's quality on a scene object of its own:
// it pings a well-known address and says whether the answer came back
// faster than a limit, then removes itself.
class InternetConnectivity : public engine::Component {
 public:
  // Pings IP_Address; `action` hears whether the answer beat `p`
  // milliseconds before `to` seconds of waiting, as the probe counts them,
  // and the limit used. A probe that
  // is already pinging takes the new limits for the ping under way, and
  // `action` is never called.
  void CheckInternetConnection(float to, int64_t p, std::function<void(bool, int64_t)> action);

  float timeOut = 1.0f;
  int64_t ping = 130;  // milliseconds below which the connection is good
  float tempTime = 0;  // how long the ping under way has been waited for
  bool busy = false;
  // Google's public resolver: always up, and it answers pings.
  std::string IP_Address = "8.8.8.8";

 private:
  engine::Sequence PingSequence(std::string address, std::function<void(bool, int64_t)> action);
};
