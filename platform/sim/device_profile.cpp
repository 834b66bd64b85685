/*
 * Turns named text settings into a simulated phone's profile and copies that profile into an
 * engine world. Set checks a value completely before storing it, so a refused value leaves the
 * previous one in place, and it reports through the returned text. ParseReachability translates
 * the network words for it. ApplyTo is a one-way copy: a setting changed afterwards does not reach
 * the world until ApplyTo is called again.
 */
#include "platform/sim/device_profile.h"

#include <charconv>

namespace sim {

void DeviceProfile::ApplyTo(engine::World& world) const {
  engine::DeviceInfo& d = world.Device();
  d.system_memory_mb = system_memory_mb;
  d.unique_identifier = unique_identifier;
  d.package_identifier = package_identifier;
  d.refresh_rate_hz = refresh_rate_hz;
  world.SetReachability(reachability);
  world.SeedRandom(random_seed);
}

// `out` is written only on a match. Set depends on this, since it passes the profile's own member
// directly.
bool ParseReachability(std::string_view text, engine::NetworkReachability& out) {
  if (text == "none") {
    out = engine::NetworkReachability::NotReachable;
  } else if (text == "mobile") {
    out = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
  } else if (text == "local") {
    out = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  } else {
    return false;
  }
  return true;
}

std::string DeviceProfile::Set(std::string_view field, std::string_view value) {
  if (field == "memory") {
    int32_t mb = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), mb);
    // Leftover characters count as failure: `4096MB` yields 4096 but stops at the M.
    if (ec != std::errc() || end != value.data() + value.size() || mb <= 0)
      return "memory=MB expects a positive whole number of megabytes";
    system_memory_mb = mb;
  } else if (field == "id") {
    if (value.empty()) return "id=TEXT expects a non-empty identifier";
    unique_identifier = value;
  } else if (field == "package") {
    if (value.empty()) return "package=TEXT expects a non-empty package identifier";
    package_identifier = value;
  } else if (field == "network") {
    if (!ParseReachability(value, reachability)) return "network= expects none, mobile or local";
  } else if (field == "seed") {
    uint64_t seed = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
    // Zero is a valid seed, but `-1` fails because from_chars takes no minus sign for an unsigned
    // type.
    if (ec != std::errc() || end != value.data() + value.size()) return "seed=N expects a whole number";
    random_seed = seed;
  } else if (field == "refresh") {
    int32_t hz = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), hz);
    // Both limits are inclusive, so 1 and 1000 are accepted.
    if (ec != std::errc() || end != value.data() + value.size() || hz < kMinRefreshRate || hz > kMaxRefreshRate)
      return "refresh=HZ expects a whole number of hertz from " + std::to_string(kMinRefreshRate) + " to " +
             std::to_string(kMaxRefreshRate);
    refresh_rate_hz = hz;
  } else {
    return "expected one of memory=MB, id=TEXT, package=TEXT, network=none|mobile|local, seed=N, refresh=HZ";
  }
  return {};
}

}  // namespace sim
