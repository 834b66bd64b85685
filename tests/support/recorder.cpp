/*
 * Picks lines out of a journal and events out of a kept trace, and steps a world through equal
 * frames.
 */
#include "support/recorder.h"

namespace engine::test {

Journal Only(const Journal& journal, std::string_view moment) {
  std::string suffix = "." + std::string(moment);
  Journal out;
  // The size test rejects a line that is only the suffix, such as ".Start" with no name.
  for (const std::string& line : journal)
    if (line.size() > suffix.size() && line.ends_with(suffix)) out.push_back(line);
  return out;
}

Journal From(const Journal& journal, std::string_view name) {
  // The dot keeps recorder "A" from also matching "AB.Start".
  std::string prefix = std::string(name) + ".";
  Journal out;
  for (const std::string& line : journal)
    if (line.starts_with(prefix)) out.push_back(line);
  return out;
}

std::vector<nlohmann::ordered_json> TraceKeeper::OfType(std::string_view type) const {
  std::vector<nlohmann::ordered_json> out;
  // An event without a "type" reads as empty text instead of throwing.
  for (const auto& event : events_)
    if (event.value("type", std::string()) == type) out.push_back(event);
  return out;
}

std::vector<std::string> TraceKeeper::Errors() const {
  std::vector<std::string> out;
  for (const auto& event : OfType("log"))
    if (event.value("level", std::string()) == "error") out.push_back(event.value("text", std::string()));
  return out;
}

void RunFrames(World& world, int count, double fps) {
  // At 50 fps each step is 0.02 seconds; a count of zero or less runs nothing.
  for (int i = 0; i < count; ++i) world.Frame(1.0 / fps);
}

}  // namespace engine::test
