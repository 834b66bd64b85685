// The cost of one frame of the engine's loop with 100 live components, in the
// three shapes the game's scenes take: behaviours with nothing to do, weapons
// firing on a held trigger and on a shake, and blinking timed sequences.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/engine/world.h"

namespace {

constexpr int kComponents = 100;

// A behaviour whose frame calls are empty: what is left is the loop itself.
class Idle : public engine::Component {
 public:
  void Update() override {}
  void LateUpdate() override {}
};

void BM_FrameIdle(benchmark::State& state) {
  engine::World world;
  bench::Populate<Idle>(world, kComponents);
  for (auto _ : state) world.Frame(bench::kFrameStep);
  state.counters["components"] = kComponents;
}
BENCHMARK(BM_FrameIdle);

// The per-frame step of a weapon on automatic fire with the shake test on,
// firing into an engine with no trace sink: Fire() costs only its magazine.
class AutoWeapon : public engine::Component {
 public:
  static constexpr float kFireRate = 0.1f;
  static constexpr int kMagazine = 30;
  static constexpr float kShakeThreshold = 2.0f;  // g², as the game compares it

  void Update() override {
    engine::World& world = GetWorld();
    float now = world.TimeF();
    // Elapsed is read afresh for each test: a frame in which the held
    // trigger fired finds 0 elapsed in the shake test, so it fires once.
    auto elapsed = [&] { return last_fire_time_ != 0 ? now - last_fire_time_ : kFireRate; };
    if (auto_mode_ && trigger_held_) {
      // Not ready yet: the shake test waits for the same cool-down.
      if (elapsed() < kFireRate) return;
      Fire();
      last_fire_time_ = now;
    }
    if (shake_on_) {
      if (elapsed() < kFireRate) return;
      if (world.Acceleration().SqrMagnitude() >= kShakeThreshold) {
        Fire();
        last_fire_time_ = now;
      }
    }
  }

  int ShotsFired() const { return shots_; }

 private:
  void Fire() {
    ++shots_;
    if (--bullets_ <= 0) bullets_ = kMagazine;
  }

  bool auto_mode_ = true;
  bool trigger_held_ = true;
  bool shake_on_ = true;
  float last_fire_time_ = 0;
  int bullets_ = kMagazine;
  int shots_ = 0;
};

void BM_FrameAutoFireShake(benchmark::State& state) {
  engine::World world;
  bench::Populate<AutoWeapon>(world, kComponents);
  bool flip = false;
  for (auto _ : state) {
    // A shaking phone: ±3 g along x, changing side every frame.
    flip = !flip;
    world.SetAcceleration({flip ? 3.0f : -3.0f, 0, 0});
    world.Frame(bench::kFrameStep);
  }
  int64_t shots = 0;
  for (const auto& root : world.Roots()) shots += root->GetComponent<AutoWeapon>()->ShotsFired();
  state.counters["shots_per_weapon"] =
      benchmark::Counter(static_cast<double>(shots) / kComponents, benchmark::Counter::kAvgIterations);
  state.counters["components"] = kComponents;
}
BENCHMARK(BM_FrameAutoFireShake);

// A light that blinks for as long as its object is shown.
class Blinker : public engine::Component {
 public:
  void Start() override { StartSequence(Blink()); }

 private:
  static engine::Sequence Blink() {
    for (;;) co_await engine::WaitSeconds{0.5f};
  }
};

void BM_FrameTimedSequences(benchmark::State& state) {
  engine::World world;
  bench::Populate<Blinker>(world, kComponents);
  for (auto _ : state) world.Frame(bench::kFrameStep);
  state.counters["sequences"] = kComponents;
}
BENCHMARK(BM_FrameTimedSequences);

}  // namespace
