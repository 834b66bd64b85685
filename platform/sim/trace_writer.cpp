#include "platform/sim/trace_writer.h"

#include <cstdio>

namespace sim {

void TraceWriter::Record(const nlohmann::ordered_json& event) {
  ++count_;
  if (json_) *json_ << event.dump() << '\n';
  if (readable_) *readable_ << Readable(event) << '\n';
  if (keep_) events_.push_back(event);
}

std::string TraceWriter::Readable(const nlohmann::ordered_json& event) {
  char head[64];
  std::snprintf(head, sizeof head, "%6lld %9.3fs  ", static_cast<long long>(event.value("frame", 0ll)),
                event.value("t", 0.0));
  std::string line = head;
  std::string type = event.value("type", std::string());
  line += type;
  if (type.size() < 8) line.append(8 - type.size(), ' ');
  for (const auto& [key, value] : event.items()) {
    if (key == "frame" || key == "t" || key == "game_t" || key == "type") continue;
    line += ' ';
    line += key;
    line += '=';
    line += value.is_string() ? value.get<std::string>() : value.dump();
  }
  if (event.contains("game_t") && event["game_t"] != event["t"]) {
    char game[48];
    std::snprintf(game, sizeof game, "  (game %.3fs)", event["game_t"].get<double>());
    line += game;
  }
  return line;
}

}  // namespace sim
