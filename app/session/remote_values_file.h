#pragma once

#include <string>
#include <utility>
#include <vector>

namespace armory {

// Values for the simulated Remote Config server, as it holds them: text, as
// on the wire, by key.
using RemoteValues = std::vector<std::pair<std::string, std::string>>;

// Reads `path` (--remote-values FILE): one JSON object whose keys are the
// app's remote keys (CustomAdsScript::RemoteKeys), each with a value of its
// kind: true or false, a number, or a whole number. Empty when good, with
// the values in `out` in the file's order; otherwise the one line that says
// what was wrong and what was expected, and `out` is left alone.
std::string ReadRemoteValues(const std::string& path, RemoteValues& out);

}  // namespace armory
