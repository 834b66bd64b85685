// The home scene: opening it (the main menu, both weapon lists with a row
// per catalogue weapon, both skin dialogues, the unlock panel and the
// gameplay screen, all built, laid out and woken), which every return from
// gameplay pays; and a frame of the 2D list scrolling, drawn at the phone's
// full size, which the player must fit into its 4 ms frame budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "game/screens/home_scene.h"
#include "game/screens/shell.h"
#include "game/shell/main_menu_handler.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/engine/widgets.h"
#include "platform/sim/sim_platform.h"

namespace {

struct HomeWorld {
  HomeWorld() : platform(world) {
    world.RegisterScene("Shell", scenes::BuildShell);
    world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
    world.Launch("Shell");
    world.Frame(bench::kFrameStep);
  }
  engine::World world;
  sim::SimPlatform platform;
};

// The load happens at the end of the frame that asks for it; the next frame
// runs the new scene's Start calls, which belong to the opening too.
void BM_OpenHome(benchmark::State& state) {
  HomeWorld home;
  for (auto _ : state) {
    home.world.LoadScene(scenes::kHomeScene);
    home.world.Frame(bench::kFrameStep);
    home.world.Frame(bench::kFrameStep);
  }
}
BENCHMARK(BM_OpenHome)->Unit(benchmark::kMillisecond);

// Opening "Home" and then its 2D list: the first-run keys written and every
// row drawn from the store.
void BM_OpenHomeAndList(benchmark::State& state) {
  HomeWorld home;
  for (auto _ : state) {
    home.world.LoadScene(scenes::kHomeScene);
    home.world.Frame(bench::kFrameStep);
    home.world.Frame(bench::kFrameStep);
    MainMenuHandler::I->Open2DWeaponSelection();
    home.world.Frame(bench::kFrameStep);
  }
}
BENCHMARK(BM_OpenHomeAndList)->Unit(benchmark::kMillisecond);

// One frame of a drag through the list: the content moves by a finger's
// step, the world runs its frame and the screen is drawn, as the player
// draws it (its renderer keeps every picture ready drawn).
void BM_RenderListScrollFrame(benchmark::State& state) {
  HomeWorld home;
  home.world.LoadScene(scenes::kHomeScene);
  for (int i = 0; i < 3; ++i) home.world.Frame(bench::kFrameStep);
  MainMenuHandler::I->Open2DWeaponSelection();
  home.world.Frame(bench::kFrameStep);
  auto* view = home.world.Find("HomeScreen/WeaponSelection2D/List")->GetComponent<engine::ScrollView>();
  std::string problem;
  std::unique_ptr<desktop::TextRenderer> text = desktop::TextRenderer::Open(&problem);
  if (!text) std::fprintf(stderr, "%s\n", problem.c_str());
  desktop::Canvas canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const desktop::SceneRenderer renderer(desktop::ArtLibrary::BuiltIn(), text.get());
  float step = 24;
  for (auto _ : state) {
    if (!view->ScrollBy(step)) {
      step = -step;
      view->ScrollBy(step);
    }
    home.world.Frame(bench::kFrameStep);
    renderer.Render(home.world, canvas);
    benchmark::DoNotOptimize(canvas.Pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderListScrollFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
