#pragma once

#include <string_view>

// The names under which the mediation layer keeps its values in the
// preference store, each written once. The stored spelling is the app's
// own from its first release, kept so that an update keeps players' counts.
namespace mediation_keys {

// The number of launches: the app's configuration object counts it, the
// facade and the no-internet panel read it.
inline constexpr std::string_view kSessionNumber = "SeasionNumber";

}  // namespace mediation_keys
