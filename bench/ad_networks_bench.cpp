// The simulated ad networks' costs: what every frame pays when nothing is
// due, one answer handed to a network's worker and waited for, and an hour
// of play with adverts shown as often as the app shows them at most.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

#include "bench_support.h"
#include "platform/sim/sim_platform.h"

namespace {

// Handlers run on the worker: they only count, as the app's only enqueue.
std::atomic<int64_t> answers{0};

void BM_AdNetworksIdleFrame(benchmark::State& state) {
  engine::World world;
  sim::SimPlatform phone(world);
  world.Frame(bench::kFrameStep);
  for (auto _ : state) world.Frame(bench::kFrameStep);
}
BENCHMARK(BM_AdNetworksIdleFrame);

// One MAX load a frame, answered at once: the frame pays the answer's
// delivery and one hand-over to the worker and back.
void BM_AdNetworksAnswerPerFrame(benchmark::State& state) {
  engine::World world;
  sim::SimPlatform phone(world);
  phone.Max().Subscribe(device::MaxAdFormat::Interstitial,
                        {.loaded = [](const std::string&, const device::MaxAdInfo&) { ++answers; },
                         .load_failed = {}, .display_failed = {}, .displayed = {}, .clicked = {}, .hidden = {},
                         .received_reward = {}, .revenue_paid = {}});
  const std::string unit = "unit";
  for (auto _ : state) {
    phone.Max().QueueLoad("interstitial", sim::AdLoadOutcome::Fill(0));
    phone.Max().LoadInterstitial(unit);
    world.Frame(bench::kFrameStep);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AdNetworksAnswerPerFrame)->UseRealTime();

// An hour at 60 fps: both networks started, a banner up, an interstitial
// every 30 s (alternating networks) and a rewarded video every 90 s, each
// reloaded after its close, as the app's adapters do.
void BM_AdNetworksHourOfPlay(benchmark::State& state) {
  constexpr int kFrames = 3600 * 60;
  for (auto _ : state) {
    engine::World world;
    sim::SimPlatform phone(world);
    std::shared_ptr<device::AdMobFullScreenAd> interstitial, rewarded;
    auto keep = [](std::shared_ptr<device::AdMobFullScreenAd>& slot) {
      return [&slot](std::shared_ptr<device::AdMobFullScreenAd> ad, auto) {
        ++answers;
        slot = ad;
      };
    };
    device::MaxAdEvents count{.loaded = [](const std::string&, const device::MaxAdInfo&) { ++answers; },
                              .load_failed = {}, .display_failed = {},
                              .displayed = [](const std::string&, const device::MaxAdInfo&) { ++answers; },
                              .clicked = {},
                              .hidden = [](const std::string&, const device::MaxAdInfo&) { ++answers; },
                              .received_reward = {},
                              .revenue_paid = [](const std::string&, const device::MaxAdInfo&) { ++answers; }};
    phone.Max().Subscribe(device::MaxAdFormat::Interstitial, count);
    phone.Max().Subscribe(device::MaxAdFormat::Banner, count);
    phone.AdMob().Initialize([] { ++answers; });
    phone.Max().InitializeSdk();
    phone.Max().CreateBanner("banner", device::MaxAdViewPosition::BottomCenter);
    phone.Max().ShowBanner("banner");
    phone.Max().LoadInterstitial("inter");
    phone.AdMob().Load(device::AdMobFormat::Interstitial, "inter", keep(interstitial));
    phone.AdMob().Load(device::AdMobFormat::Rewarded, "rewarded", keep(rewarded));
    for (int frame = 1; frame <= kFrames; ++frame) {
      world.Frame(bench::kFrameStep);
      if (frame % 1800 == 0) {
        if ((frame / 1800) % 2 && phone.Max().IsInterstitialReady("inter")) {
          phone.Max().ShowInterstitial("inter");
          phone.Max().LoadInterstitial("inter");
        } else if (interstitial && interstitial->CanShowAd()) {
          interstitial->SetEvents({.closed = [] { ++answers; }, .failed_to_show = {},
                                   .opened = [] { ++answers; }, .paid = [](const device::AdMobAdValue&) { ++answers; }});
          interstitial->Show();
          phone.AdMob().Load(device::AdMobFormat::Interstitial, "inter", keep(interstitial));
        }
      }
      if (frame % 5400 == 2700 && rewarded && rewarded->CanShowAd()) {
        rewarded->Show([](const device::AdMobReward&) { ++answers; });
        phone.AdMob().Load(device::AdMobFormat::Rewarded, "rewarded", keep(rewarded));
      }
    }
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(3600.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["answers_per_hour"] = static_cast<double>(answers.load()) / state.iterations();
  answers = 0;
}
BENCHMARK(BM_AdNetworksHourOfPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
