// What listening to the trace costs the game: the gameplay screen of a gun on
// automatic fire, frame after frame, with no sink and with a sink that does
// what the player's does (looks at each event's type, and at a field of the
// few it acts on). The per-frame spread matters as much as the mean: a frame
// that stalls is a dropped frame, so the slowest frames are counted too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "gun_screen.h"
#include "platform/device/device_trace.h"

namespace {

class PlayerLikeSink : public engine::TraceSink {
 public:
  void Record(const engine::TraceEvent& event) override {
    if (event.type == device::trace::kHaptic)
      felt_ += event.Text(device::trace::field::kKind).size();
    else if (event.type == engine::trace::kSound && !event.Text(engine::trace::field::kClip).empty())
      ++heard_;
    ++events_;
  }
  size_t felt_ = 0;
  size_t heard_ = 0;
  size_t events_ = 0;
};

void AutoFire(benchmark::State& state, engine::TraceSink* sink) {
  bench::GunScreen screen;
  screen.world.SetTraceSink(sink);
  screen.HoldAutoFire();
  std::vector<double> frame_us;
  frame_us.reserve(1 << 20);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    screen.Step();
    auto end = std::chrono::steady_clock::now();
    if (frame_us.size() < frame_us.capacity())
      frame_us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  screen.world.SetTraceSink(nullptr);
  std::sort(frame_us.begin(), frame_us.end());
  auto at = [&](double q) { return frame_us.empty() ? 0.0 : frame_us[static_cast<size_t>(q * (frame_us.size() - 1))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["p99.9_us"] = at(0.999);
}

void BM_GameplayAutoFire(benchmark::State& state) { AutoFire(state, nullptr); }
void BM_GameplayAutoFireTraced(benchmark::State& state) {
  PlayerLikeSink sink;
  AutoFire(state, &sink);
  benchmark::DoNotOptimize(sink.felt_);
  state.counters["sounds_per_frame"] = benchmark::Counter(static_cast<double>(sink.heard_), benchmark::Counter::kAvgIterations);
  state.counters["events_per_frame"] = benchmark::Counter(static_cast<double>(sink.events_), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_GameplayAutoFire)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameplayAutoFireTraced)->Unit(benchmark::kMicrosecond);

}  // namespace
