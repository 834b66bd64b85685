#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/ping.h"

namespace engine {

class World;

enum class NetworkReachability : int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};
std::string_view ReachabilityName(NetworkReachability r);  // "none", "mobile", "local"

enum class ScreenOrientation : int32_t {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

struct DeviceInfo {
  int32_t system_memory_mb = 4096;
  std::string unique_identifier = "sim-device-0001";
  std::string package_identifier = "com.armory.weaponsimulator";
  // The display's refresh rate: no more frames a second than this, whatever
  // the app asks for.
  int32_t refresh_rate_hz = kDefaultRefreshRate;
  static constexpr int32_t kDefaultRefreshRate = 60;
};

// What the phone tells the game about itself and lets it change: network,
// motion, screen, frame rate, memory warnings, links, pings, random numbers.
// Every change a person could notice is recorded in the world's trace.
class DeviceState {
 public:
  explicit DeviceState(World& world) : world_(world) {}
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;

  Vec3 Acceleration() const { return acceleration_; }
  void SetAcceleration(Vec3 a) { acceleration_ = a; }
  DeviceInfo& Device() { return device_; }
  const DeviceInfo& Device() const { return device_; }
  NetworkReachability Reachability() const { return reachability_; }
  void SetReachability(NetworkReachability r);
  // -1 means the platform's default: 60 frames per second here.
  int TargetFrameRate() const { return target_frame_rate_; }
  // What the frames run at: the target (or the default 60), capped by the
  // display's refresh rate, as a phone's display caps it (a splash that asks
  // for 300 gets 60 on a 60 Hz screen).
  int EffectiveFrameRate() const {
    const int wanted = target_frame_rate_ > 0 ? target_frame_rate_ : kDefaultFrameRate;
    const int refresh = device_.refresh_rate_hz > 0 ? device_.refresh_rate_hz : DeviceInfo::kDefaultRefreshRate;
    return wanted < refresh ? wanted : refresh;
  }
  static constexpr int kDefaultFrameRate = 60;
  void SetTargetFrameRate(int fps);
  ScreenOrientation Orientation() const { return orientation_; }
  void SetOrientation(ScreenOrientation o);
  void OpenURL(std::string_view url);

  // How long the answer takes is the platform's to say (SetPingAnswer); by
  // default an answer comes in kDefaultPingMs while the device has a
  // network, and none without one.
  std::shared_ptr<Ping> StartPing(std::string address);
  static constexpr int32_t kDefaultPingMs = 40;
  void SetPingAnswer(std::optional<int32_t> answer_ms);
  void ResetPingAnswer();

  int AddLowMemoryListener(std::function<void()> listener);
  void RemoveLowMemoryListener(int id);
  void NotifyLowMemory();
  void CollectMemory(std::string_view what);

  // A random integer in [min, max_exclusive); min when the range is empty.
  int RandomRange(int min, int max_exclusive);
  void SeedRandom(uint64_t seed) { random_state_ = seed; }

 private:
  World& world_;
  Vec3 acceleration_{0, 0, -1};
  DeviceInfo device_;
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  int target_frame_rate_ = -1;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  uint64_t random_state_ = 0x9E3779B97F4A7C15ull;
  bool ping_answer_set_ = false;
  std::optional<int32_t> ping_answer_ms_;
  std::map<int, std::function<void()>> low_memory_listeners_;
  int next_low_memory_id_ = 1;
};

}  // namespace engine
