// Any bytes handed to `armory report` as a trace get a report or one line
// that names the bad line, never a crash, a hang or a leak. The trace
// line parser is the report's own, so it is also held to a JSON library:
// a line it takes as JSON must be JSON.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/report/report_output.h"
#include "app/report/revenue_report.h"
#include "app/report/trace_reader.h"

namespace {

void Stop(const char* why, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", why, static_cast<int>(text.size()), text.data());
  std::abort();
}

bool Ascii(std::string_view line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  armory::report::ReportBuilder builder("t.jsonl", {});
  armory::report::TraceEvent event;
  size_t number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    std::string problem = armory::report::ParseTraceEvent(line, event);
    // The parser leaves UTF-8 to the terminal's and the page's escaping;
    // the library checks it, so only ASCII lines are compared.
    if (Ascii(line) && !problem.starts_with("not JSON") && problem != "an empty line" &&
        !nlohmann::json::accept(line))
      Stop("a line the report took as JSON is not", line);
    if (problem.empty()) problem = builder.Add(event, number);
    if (problem.find('\n') != std::string::npos) Stop("a trace error is not one line", problem);
    if (!problem.empty()) return 0;
  }
  const armory::report::Report report = builder.Finish();
  (void)armory::report::ReportText(report);
  (void)armory::report::ReportPage(report);
  return 0;
}
