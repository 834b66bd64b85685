#include "platform/sim/trace_writer.h"

#include <cstdio>

namespace sim {

void TraceWriter::Record(const engine::TraceEvent& event) {
  ++count_;
  // The JSON is made here, where it is written, and only when something
  // reads it: the events themselves are views that cost nothing to pass on.
  if (json_ || keep_) {
    std::string line = engine::TraceJson(event);
    if (json_) *json_ << line << '\n';
    if (keep_) events_.push_back(nlohmann::ordered_json::parse(line));
  }
  if (readable_) *readable_ << Readable(event) << '\n';
}

std::string TraceWriter::Readable(const engine::TraceEvent& event) {
  char head[64];
  std::snprintf(head, sizeof head, "%6lld %9.3fs  ", static_cast<long long>(event.frame), event.t);
  std::string line = head;
  line += event.type;
  if (event.type.size() < 8) line.append(8 - event.type.size(), ' ');
  for (const engine::TraceField& f : event.fields) {
    line += ' ';
    line += f.name;
    if (engine::IsTraceHeaderName(f.name)) line += '_';
    line += '=';
    if (f.value.IsText())
      line += f.value.Text();
    else
      line += engine::TraceJson(f.value);
  }
  if (event.game_t != event.t) {
    char game[48];
    std::snprintf(game, sizeof game, "  (game %.3fs)", event.game_t);
    line += game;
  }
  return line;
}

}  // namespace sim
