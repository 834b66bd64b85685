// What one timed sequence costs over its life, outside the per-frame figure:
// its start (which runs it to its first wait), its end, and its share of the
// clean-up at the end of the frame.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/engine/world.h"

namespace {

// Ended records are swept at the end of a frame; one frame every this many
// sequences keeps the list as short as a scene's while costing little.
constexpr int kSequencesPerFrame = 64;

class Owner : public engine::Component {};

engine::Sequence WaitForever() {
  for (;;) co_await engine::WaitSeconds{0.5f};
}

engine::Sequence RunsThrough() { co_return; }

// Started, left waiting, then stopped by its owner (a blink cut short).
void BM_SequenceStartStop(benchmark::State& state) {
  engine::World world;
  bench::Populate<Owner>(world, 1);
  Owner& owner = *world.Roots().front()->GetComponent<Owner>();
  int in_frame = 0;
  for (auto _ : state) {
    engine::SequenceId id = owner.StartSequence(WaitForever());
    owner.StopSequence(id);
    if (++in_frame == kSequencesPerFrame) {
      in_frame = 0;
      world.Frame(bench::kFrameStep);
    }
  }
}
BENCHMARK(BM_SequenceStartStop);

// Started and ended without ever waiting (a sequence whose condition already
// held).
void BM_SequenceRunToEnd(benchmark::State& state) {
  engine::World world;
  bench::Populate<Owner>(world, 1);
  Owner& owner = *world.Roots().front()->GetComponent<Owner>();
  int in_frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(owner.StartSequence(RunsThrough()));
    if (++in_frame == kSequencesPerFrame) {
      in_frame = 0;
      world.Frame(bench::kFrameStep);
    }
  }
}
BENCHMARK(BM_SequenceRunToEnd);

}  // namespace
