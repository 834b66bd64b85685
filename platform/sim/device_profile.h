#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/world.h"

namespace sim {

// The simulated phone: what the app can learn about the device it runs on.
struct DeviceProfile {
  int32_t system_memory_mb = 4096;
  std::string unique_identifier = "sim-device-0001";
  std::string package_identifier = "com.armory.weaponsimulator";
  engine::NetworkReachability reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  uint64_t random_seed = 1;
  int32_t refresh_rate_hz = engine::DeviceInfo::kDefaultRefreshRate;

  // Displays refresh from about 24 Hz (film) to a few hundred.
  static constexpr int32_t kMinRefreshRate = 1;
  static constexpr int32_t kMaxRefreshRate = 1000;

  void ApplyTo(engine::World& world) const;
  // Sets one field by name from text ("memory", "id", "package", "network",
  // "seed", "refresh"); an empty result means it took, otherwise it says what was
  // expected.
  std::string Set(std::string_view field, std::string_view value);
};

// "none", "mobile" or "local"; false for anything else.
bool ParseReachability(std::string_view text, engine::NetworkReachability& out);

}  // namespace sim
