// The headless runner as a whole: how many game seconds it simulates per
// second of wall time, and the most memory it ever holds. Each run starts the
// real binary as a child and reads the child's own resource usage after it
// exits, so start-up, scene building and the whole address space count, and
// nothing of the benchmark's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The hour-long scenario: the demo, then `run 3600`.
constexpr double kScenarioGameSeconds = 3600;
constexpr const char* kHourScenario = ARMORY_BENCH_DIR "/demo_hour.scn";

struct ChildRun {
  bool ok = false;
  std::string error;
  double wall_seconds = 0;
  long max_rss_kib = 0;
};

// Runs armory through armory_child_rss and reads back what the app alone
// cost (see child_rss.cpp for why not fork from here).
// `binary`: the app, or the engine demo's runner for the demo's scenes.
ChildRun RunArmory(const std::vector<std::string>& args, std::string binary = ARMORY_BINARY) {
  ChildRun result;
  std::string launcher = ARMORY_CHILD_RSS;
  for (const std::string& program : {launcher, binary})
    if (access(program.c_str(), X_OK) != 0) {
      result.error = program + " is not built";
      return result;
    }
  std::vector<std::string> owned = args;
  std::vector<char*> argv{launcher.data(), binary.data()};
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    result.error = "pipe failed";
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    result.error = "fork failed";
    return result;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(launcher.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string report;
  char buffer[256];
  for (;;) {
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got > 0) {
      report.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  close(out[0]);
  int launcher_status = 0;
  while (waitpid(pid, &launcher_status, 0) < 0 && errno == EINTR) {
  }
  int status = -1;
  double wall = 0;
  long max_rss_kib = 0;
  if (!WIFEXITED(launcher_status) || WEXITSTATUS(launcher_status) != 0 ||
      std::sscanf(report.c_str(), "%d %lf %ld", &status, &wall, &max_rss_kib) != 3) {
    result.error = "armory_child_rss gave no report (expected \"status seconds KiB\", got \"" + report + "\")";
    return result;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.error = "armory did not exit cleanly (status " + std::to_string(status) + ")";
    return result;
  }
  result.ok = true;
  result.wall_seconds = wall;
  result.max_rss_kib = max_rss_kib;
  return result;
}

void ReportMemory(benchmark::State& state, long max_rss_kib) {
  state.counters["peak_rss_MiB"] = static_cast<double>(max_rss_kib) / 1024.0;
  state.counters["peak_rss_MB"] = static_cast<double>(max_rss_kib) * 1024.0 / 1e6;
}

// An hour of game time at 60 frames per second.
void BM_HeadlessDemoHour(benchmark::State& state) {
  long max_rss = 0;
  double wall = 0;
  for (auto _ : state) {
    // The engine demo's scenes are not the app's: its own runner plays them.
    ChildRun run = RunArmory({"--headless", "--scenario", kHourScenario}, ARMORY_ENGINE_DEMO_BINARY);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    state.SetIterationTime(run.wall_seconds);
    wall += run.wall_seconds;
    max_rss = std::max(max_rss, run.max_rss_kib);
  }
  state.counters["game_s_per_wall_s"] = kScenarioGameSeconds * static_cast<double>(state.iterations()) / wall;
  ReportMemory(state, max_rss);
}
BENCHMARK(BM_HeadlessDemoHour)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The built-in demo as a player would run it headless, for its peak memory.
void BM_HeadlessDemo(benchmark::State& state) {
  long max_rss = 0;
  for (auto _ : state) {
    ChildRun run = RunArmory({"--headless"});
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    state.SetIterationTime(run.wall_seconds);
    max_rss = std::max(max_rss, run.max_rss_kib);
  }
  ReportMemory(state, max_rss);
}
BENCHMARK(BM_HeadlessDemo)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
