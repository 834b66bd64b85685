// Drawing the gameplay screen of a gun offscreen, as the player does every
// frame and a screenshot does once: the whole widget tree, the weapon in its
// skin, and the texts. The player keeps its renderer, and with it every
// picture ready drawn; a screenshot starts from nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "game/screens/gameplay_scene.h"
#include "game/screens/startup_scene.h"
#include "game/screens/weapon_catalogue.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/engine/widgets.h"
#include "platform/sim/frame_driver.h"
#include "platform/sim/sim_platform.h"

namespace {

int FirstGun() {
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i].TypeIs == WeaponType::Weapon) return static_cast<int>(i);
  return 0;
}

// The app opened on the gameplay screen of the catalogue's first gun, with
// the loading screen gone.
class GunScreen {
 public:
  GunScreen() : platform_(world), driver_(world) {
    world.RegisterScene(std::string(scenes::kStartupScene), [](engine::World& w) { scenes::BuildStartup(w); });
    world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
    world.Prefs().SetInt("SelectedWeapon", FirstGun());
    world.Launch(scenes::kStartupScene);
    driver_.RunUntil(
        [&] {
          const engine::GameObject* loading = world.Find("GameConfigurations/LoadingScreen");
          return world.ActiveSceneName() == scenes::kHomeScene && !world.StartsPending() && loading &&
                 !loading->ActiveInTree();
        },
        5);
  }
  // A shot, then a few frames: the muzzle flash, the smoke and the recoil
  // are all on screen.
  void Fire() {
    engine::GameObject* fire = world.Find("Gameplay/Controls/FireButton");
    world.Post([fire] { engine::Input::PointerDown(*fire); });
    driver_.Step();
    world.Post([fire] { engine::Input::PointerUp(*fire); });
    driver_.RunFor(0.03);
  }

  engine::World world;

 private:
  sim::SimPlatform platform_;
  sim::FrameDriver driver_;
};

enum class Moment { kIdle, kFiring, kFirstFrame };

void Render(benchmark::State& state, Moment moment) {
  GunScreen screen;
  if (moment == Moment::kFiring) screen.Fire();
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

BENCHMARK(BM_RenderGameplay)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGameplayFiring)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderGameplayFirstFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
