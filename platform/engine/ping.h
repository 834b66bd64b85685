#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class World;

// A ping of an address, as the phone engine's utility gives it: polled once
// a frame until done. The round trip is measured in real time, so a paused
// game does not stretch it.
class Ping {
 public:
  // `answer_ms` is how long the answer takes; none when it never comes.
  Ping(const World& world, std::string address, std::optional<int32_t> answer_ms);

  const std::string& ip() const { return address_; }
  bool isDone() const;
  // The round trip in milliseconds once done; -1 before that, and for ever
  // when no answer comes, as the phone's utility reports it.
  int32_t time() const;

 private:
  const World& world_;
  std::string address_;
  double started_;
  std::optional<int32_t> answer_ms_;
};

}  // namespace engine
