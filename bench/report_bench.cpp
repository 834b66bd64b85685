// What `armory report` costs on a long trace: a million lines, made of the
// built-in demo's own trace played over and over (each repeat starts its
// frames again, as a relaunch does), read, counted and printed. The file is
// made once, outside the timing; the page is left out, as it is the same
// small text whatever the trace's length.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/headless/runner.h"
#include "app/report/report_command.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kLines = 1'000'000;

// The demo's trace, repeated to kLines lines, in a file of its own.
const fs::path& MillionLineTrace() {
  static const fs::path path = [] {
    std::ostringstream out, err, json;
    armory::headless::RunOptions options;
    options.json_lines = &json;
    options.summary = true;
    armory::headless::RunHeadless(options, out, err);
    const std::string demo = json.str();
    fs::path file = fs::temp_directory_path() / ("armory-report-bench-" + std::to_string(getpid()) + ".jsonl");
    std::ofstream trace(file, std::ios::binary | std::ios::trunc);
    size_t lines = 0;
    while (lines < kLines) {
      for (size_t at = 0; at < demo.size() && lines < kLines; ++lines) {
        const size_t end = demo.find('\n', at);
        trace.write(demo.data() + at, static_cast<std::streamsize>(end + 1 - at));
        at = end + 1;
      }
    }
    std::atexit([] {
      std::error_code ec;
      fs::remove(fs::temp_directory_path() / ("armory-report-bench-" + std::to_string(getpid()) + ".jsonl"), ec);
    });
    return file;
  }();
  return path;
}

void BM_ReportMillionLines(benchmark::State& state) {
  const fs::path& trace = MillionLineTrace();
  armory::report::ReportArgs args;
  args.trace_path = trace.string();
  size_t printed = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (armory::report::RunReportCommand(args, out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    printed = out.str().size();
  }
  state.counters["lines"] = static_cast<double>(kLines);
  state.counters["MB"] = static_cast<double>(fs::file_size(trace)) / 1e6;
  state.counters["printed_bytes"] = static_cast<double>(printed);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_ReportMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
