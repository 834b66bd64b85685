// The headless runner as a whole: how many game seconds it simulates per
// second of wall time, and the most memory it ever holds. Each run starts the
// real binary as a child and reads the child's own resource usage after it
// exits, so start-up, scene building and the whole address space count.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// `binary`: the app, or the engine demo's runner for the demo's scenes.
ChildRun RunArmory(const std::vector<std::string>& args, std::string binary = ARMORY_BINARY) {
  std::vector<char*> argv;
  argv.push_back(binary.data());
  std::vector<std::string> owned = args;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  ChildRun result;
  if (access(binary.c_str(), X_OK) != 0) {
    result.error = binary + " is not built";
    return result;
  }
  auto began = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    result.error = "fork failed";
    return result;
  }
  if (pid == 0) {
    // The trace and log are not what is measured; a terminal would be.
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t waited;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  result.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.error = "armory did not exit cleanly (status " + std::to_string(status) + ")";
    return result;
  }
  result.ok = true;
  result.max_rss_kib = usage.ru_maxrss;  // Linux reports kibibytes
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
