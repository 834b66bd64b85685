// Drawing the gameplay screen of a gun offscreen, as the player does every
// frame and a screenshot does once: the whole widget tree, the weapon in its
// skin, and the texts. The player keeps its renderer, and with it every
// picture ready drawn; a screenshot starts from nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "gun_screen.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/device/ad_screen.h"
#include "platform/device/max_sdk.h"

namespace {

enum class Moment { kIdle, kFiring, kFirstFrame, kBanner, kFullScreenAdvert };

// The network's banner up at the bottom, or its interstitial over the
// screen, waiting for the person to close it.
void PutAdvertUp(bench::GunScreen& screen, Moment moment) {
  auto* max = screen.world.GetServices().Get<device::MaxSdk>();
  auto* ads = screen.world.GetServices().Get<device::AdScreen>();
  if (!max || !ads) return;
  ads->SetPersonActs(true);
  if (moment == Moment::kBanner)
    max->CreateBanner("bench", device::MaxAdViewPosition::BottomCenter);
  else
    max->LoadInterstitial("bench");
  for (int i = 0; i < 30; ++i) screen.Step();
  if (moment == Moment::kBanner)
    max->ShowBanner("bench");
  else
    max->ShowInterstitial("bench");
  for (int i = 0; i < 2; ++i) screen.Step();
  if (ads->Banners().empty() && !ads->FullScreen()) std::fprintf(stderr, "the advert did not come up\n");
}

void Render(benchmark::State& state, Moment moment) {
  bench::GunScreen screen;
  if (moment == Moment::kFiring) screen.Fire();
  if (moment == Moment::kBanner || moment == Moment::kFullScreenAdvert) PutAdvertUp(screen, moment);
  std::string problem;
  std::unique_ptr<desktop::TextRenderer> text = desktop::TextRenderer::Open(&problem);
  if (!text) std::fprintf(stderr, "%s\n", problem.c_str());
  desktop::Canvas canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const desktop::SceneRenderer kept(desktop::ArtLibrary::BuiltIn(), text.get());
  for (auto _ : state) {
    // A renderer new to the screen draws every picture from its shapes, as
    // a screenshot or the first frame of a screen does.
    if (moment == Moment::kFirstFrame)
      desktop::SceneRenderer(desktop::ArtLibrary::BuiltIn(), text.get()).Render(screen.world, canvas);
    else
      kept.Render(screen.world, canvas);
    benchmark::DoNotOptimize(canvas.Pixels().data());
    benchmark::ClobberMemory();
  }
}

void BM_RenderGameplay(benchmark::State& state) { Render(state, Moment::kIdle); }
void BM_RenderGameplayFiring(benchmark::State& state) { Render(state, Moment::kFiring); }
void BM_RenderGameplayFirstFrame(benchmark::State& state) { Render(state, Moment::kFirstFrame); }
void BM_RenderGameplayBanner(benchmark::State& state) { Render(state, Moment::kBanner); }
void BM_RenderFullScreenAdvert(benchmark::State& state) { Render(state, Moment::kFullScreenAdvert); }

BENCHMARK(BM_RenderGameplay)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGameplayFiring)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGameplayFirstFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGameplayBanner)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFullScreenAdvert)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
