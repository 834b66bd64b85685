// How the engine's costs grow with the size of the world: each figure is one
// operation done to N objects (or with N of something pending), for
// N = 100, 1,000 and 10,000, and `per_item` is the time divided by N. A cost
// that grows only with the work keeps per_item flat across the three; one
// that scans the whole world for every item grows it tenfold per step.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/engine/world.h"

namespace {

class Prop : public engine::Component {
 public:
  void Update() override {}
};

engine::Sequence WaitLong() {
  for (;;) co_await engine::WaitSeconds{1000.0f};
}

void PerItem(benchmark::State& state, int64_t items) {
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

std::vector<Prop*> MakeProps(engine::World& world, int count, engine::GameObject* parent = nullptr) {
  std::vector<Prop*> props;
  props.reserve(count);
  for (int i = 0; i < count; ++i)
    props.push_back(&world.CreateObject("Prop" + std::to_string(i), parent).AddComponent<Prop>());
  world.Frame(bench::kFrameStep);
  return props;
}

// N objects, each running a sequence and waiting on a delayed call,
// destroyed in one frame.
void BM_ScaleDestroyInOneFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    std::vector<Prop*> props = MakeProps(*world, n);
    for (Prop* p : props) {
      p->StartSequence(WaitLong());
      p->Invoke("later", 1000, [] {});
    }
    state.ResumeTiming();
    for (Prop* p : props) world->Destroy(p->Object());
    world->Frame(bench::kFrameStep);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  PerItem(state, n);
}
BENCHMARK(BM_ScaleDestroyInOneFrame)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// A scene of N objects replaced by another of N: the old one's destruction
// and the new one's build, wake and first Start.
void BM_ScaleSceneLoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  auto build = [n](engine::World& w) {
    for (int i = 0; i < n; ++i) w.CreateObject("Prop" + std::to_string(i)).AddComponent<Prop>();
  };
  world.RegisterScene("A", build);
  world.RegisterScene("B", build);
  world.Launch("A");
  world.Frame(bench::kFrameStep);
  bool to_b = true;
  for (auto _ : state) {
    world.LoadScene(to_b ? "B" : "A");
    to_b = !to_b;
    world.Frame(bench::kFrameStep);
    world.Frame(bench::kFrameStep);
  }
  PerItem(state, n);
}
BENCHMARK(BM_ScaleSceneLoad)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// Hiding a parent whose N children each run a sequence (a rack of blinking
// lights switched off), then the frame that follows.
void BM_ScaleHideParentOfSequences(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  engine::GameObject& rack = world.CreateObject("Rack");
  std::vector<Prop*> props = MakeProps(world, n, &rack);
  for (auto _ : state) {
    state.PauseTiming();
    rack.SetActive(true);
    for (Prop* p : props) p->StartSequence(WaitLong());
    state.ResumeTiming();
    rack.SetActive(false);
    world.Frame(bench::kFrameStep);
  }
  PerItem(state, n);
}
BENCHMARK(BM_ScaleHideParentOfSequences)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// N components each stop their own sequence, among N running.
void BM_ScaleStopSequence(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  std::vector<Prop*> props = MakeProps(world, n);
  std::vector<engine::SequenceId> ids(n);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) ids[i] = props[i]->StartSequence(WaitLong());
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) props[i]->StopSequence(ids[i]);
    world.Frame(bench::kFrameStep);
  }
  PerItem(state, n);
}
BENCHMARK(BM_ScaleStopSequence)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// N components each ask after and cancel their own delayed call, among N
// pending.
void BM_ScaleCancelInvoke(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  std::vector<Prop*> props = MakeProps(world, n);
  for (auto _ : state) {
    state.PauseTiming();
    for (Prop* p : props) p->Invoke("later", 1000, [] {});
    state.ResumeTiming();
    for (Prop* p : props) {
      benchmark::DoNotOptimize(p->IsInvoking("later"));
      p->CancelInvoke("later");
    }
    world.Frame(bench::kFrameStep);
  }
  PerItem(state, n);
}
BENCHMARK(BM_ScaleCancelInvoke)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// One frame while N delayed calls wait for later (a rack of timed bombs):
// the waiting calls should cost the frame nothing, so per_item falls as N
// grows.
void BM_ScaleFrameWithPendingCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  world.CreateObject("Host");
  std::vector<Prop*> props = MakeProps(world, 1);
  for (int i = 0; i < n; ++i) props[0]->Invoke("later", 1e6f + static_cast<float>(i), [] {});
  for (auto _ : state) world.Frame(bench::kFrameStep);
  PerItem(state, n);
}
BENCHMARK(BM_ScaleFrameWithPendingCalls)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// N delayed calls falling due in one frame, made in the order opposite to
// their due times, and run.
void BM_ScaleDueCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  std::vector<Prop*> props = MakeProps(world, n);
  int ran = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) props[i]->Invoke("later", 0.01f - i * 1e-7f, [&ran] { ++ran; });
    state.ResumeTiming();
    world.Frame(bench::kFrameStep);
  }
  benchmark::DoNotOptimize(ran);
  PerItem(state, n);
}
BENCHMARK(BM_ScaleDueCalls)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

}  // namespace
