// A scene change with 200 objects: the old scene's objects get their last
// calls and leave, the new one is built and woken. This is a loading-screen
// cost, paid once per change, so it is a reference figure with no target.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "platform/engine/world.h"

namespace {

constexpr int kObjects = 200;

class Prop : public engine::Component {
 public:
  void Awake() override { ++woken_; }
  void Update() override {}

 private:
  int woken_ = 0;
};

// Twenty groups of ten, the shape of a menu or a weapon rack: a parent per
// row and its items, each with a behaviour.
void BuildField(engine::World& world) {
  constexpr int kPerGroup = 10;
  for (int g = 0; g < kObjects / kPerGroup; ++g) {
    engine::GameObject& group = world.CreateObject("Group" + std::to_string(g));
    group.AddComponent<Prop>();
    for (int i = 1; i < kPerGroup; ++i) world.CreateObject("Item" + std::to_string(i), &group).AddComponent<Prop>();
  }
}

void BM_SceneLoad200(benchmark::State& state) {
  engine::World world;
  world.RegisterScene("FieldA", BuildField);
  world.RegisterScene("FieldB", BuildField);
  world.Launch("FieldA");
  world.Frame(bench::kFrameStep);
  bool to_b = true;
  for (auto _ : state) {
    world.LoadScene(to_b ? "FieldB" : "FieldA");
    to_b = !to_b;
    // The load happens at the end of this frame; the next one runs the new
    // scene's Start calls, which belong to the load too.
    world.Frame(bench::kFrameStep);
    world.Frame(bench::kFrameStep);
  }
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_SceneLoad200)->Unit(benchmark::kMicrosecond);

}  // namespace
