/*
 * Keeps what the phone reports for one world and writes to that world's trace. Reachability, frame
 * rate and orientation are traced only when the new value differs, so repeating a setting adds
 * nothing; links, pings, low-memory warnings and memory releases are traced on each call. A ping's
 * answer is settled as it starts, from a set answer or else from the current network, so later
 * changes do not reach the value handed to it.
 */
#include "platform/engine/device_state.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace engine {

std::string_view ReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "none";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "mobile";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "local";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "none";
}

void DeviceState::SetReachability(NetworkReachability r) {
  if (r == reachability_) return;
  reachability_ = r;
  world_.Trace(trace::kNetwork, {{trace::field::kReachability, ReachabilityName(r)}});
}

void DeviceState::SetTargetFrameRate(int fps) {
  if (fps == target_frame_rate_) return;
  target_frame_rate_ = fps;
  world_.Trace(trace::kFrameRate, {{trace::field::kFps, fps}});
}

void DeviceState::SetOrientation(ScreenOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  world_.Trace(trace::kOrientation, {{trace::field::kValue, static_cast<int>(o)}});
}

void DeviceState::OpenURL(std::string_view url) { world_.Trace(trace::kLink, {{trace::field::kUrl, url}}); }

std::shared_ptr<Ping> DeviceState::StartPing(std::string address) {
  std::optional<int32_t> answer = ping_answer_ms_;
  // An answer that was set wins even when it is empty, which means none comes; the flag tells that
  // apart from nothing being set.
  if (!ping_answer_set_)
    answer = reachability_ == NetworkReachability::NotReachable ? std::nullopt : std::optional<int32_t>(kDefaultPingMs);
  world_.Trace(trace::kPing, {{trace::field::kAddress, address},
                              {trace::field::kAnswerMs, answer ? TraceValue(*answer) : TraceValue(trace::kNone)}});
  return std::make_shared<Ping>(world_, std::move(address), answer);
}

void DeviceState::SetPingAnswer(std::optional<int32_t> answer_ms) {
  ping_answer_set_ = true;
  // A negative time becomes 0, while an empty one stays empty.
  ping_answer_ms_ = answer_ms ? std::optional<int32_t>(std::max<int32_t>(0, *answer_ms)) : std::nullopt;
}

void DeviceState::ResetPingAnswer() {
  ping_answer_set_ = false;
  ping_answer_ms_.reset();
}

int DeviceState::AddLowMemoryListener(std::function<void()> listener) {
  int id = next_low_memory_id_++;
  low_memory_listeners_[id] = std::move(listener);
  return id;
}

void DeviceState::RemoveLowMemoryListener(int id) { low_memory_listeners_.erase(id); }

void DeviceState::NotifyLowMemory() {
  world_.Trace(trace::kLowMemory);
  auto listeners = low_memory_listeners_;  // a listener may remove itself
  for (auto& [id, listener] : listeners) listener();
}

// Releasing unused assets and collecting garbage: there is nothing to free
// by hand here, so it is only recorded.
void DeviceState::CollectMemory(std::string_view what) { world_.Trace(trace::kMemory, {{trace::field::kAction, what}}); }

int DeviceState::RandomRange(int min, int max_exclusive) {
  // Returns before the state advances, so an empty range uses up no number of the seeded sequence.
  if (max_exclusive <= min) return min;
  // splitmix64: the same seed gives the same numbers on every machine.
  uint64_t z = (random_state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Widened before subtracting, because the full int range, 4294967295, does not fit an int.
  uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
  // With min 3 and max_exclusive 7 the range is 4, so the remainder is 0 to 3 and the result 3 to
  // 6.
  return static_cast<int>(min + static_cast<int64_t>(z % range));
}

}  // namespace engine
