#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/trace.h"

namespace sim {

// The trace of a run: every event as one JSON line (for tools and tests) and
// as one readable line (for people), each to its own stream when given.
class TraceWriter : public engine::TraceSink {
 public:
  TraceWriter(std::ostream* json_lines, std::ostream* readable) : json_(json_lines), readable_(readable) {}
  void Record(const engine::TraceEvent& event) override;

  // Keep the events in memory too (tests read them back).
  void KeepEvents(bool keep) { keep_ = keep; }
  const std::vector<nlohmann::ordered_json>& Events() const { return events_; }
  size_t Count() const { return count_; }

  // "  12  0.200s  sound   clip=shot path=Gameplay/Weapon"
  static std::string Readable(const engine::TraceEvent& event);

 private:
  std::ostream* json_;
  std::ostream* readable_;
  bool keep_ = false;
  size_t count_ = 0;
  std::vector<nlohmann::ordered_json> events_;
};

}  // namespace sim
