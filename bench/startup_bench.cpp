// The start-up of the outside services on the simulated phone, headless, on
// the simulated clock: what a whole start-up costs from the facade's call
// to the splash's readiness, what a launch costs from the app's first scene
// to "Home", and whether a frame after the start-up costs more than a frame
// of a phone whose services were never started that way (the sequences
// are gone once it has ended, so it should not).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include "app/app_scenes.h"
#include "bench_support.h"
#include "game/screens/app_settings.h"
#include "mediation/wiring/mediation_root.h"
#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/request_time_out.h"
#include "mediation/services/sdk_manager.h"
#include "platform/sim/sim_platform.h"

namespace {

// Frames until `done` holds or `seconds` of game time have passed; the
// number of frames run, or -1 when it never held.
int RunUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
  const int limit = static_cast<int>(seconds / bench::kFrameStep);
  for (int frames = 0; frames <= limit; ++frames) {
    if (done()) return frames;
    world.Frame(bench::kFrameStep);
  }
  return -1;
}

bool Ready() {
  const CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  return facade && PluginsInitializerScript::AllSDKInitialized && AdsManager::IsSplashAdShown;
}

// The simulated phone with the mediation root the app builds, its settings
// as the app has them (the consent service asks nothing of this user and
// has no form for them: the consent step waits for its time-out).
struct Phone {
  Phone() : platform(world) {
    sdk = &mediation_wiring::BuildMediationRoot(world, scenes::LaunchMediationRootSettings());
    facade = CustomAdsScript::Instance.Get();
    world.Frame(bench::kFrameStep);
  }
  engine::World world;
  sim::SimPlatform platform;
  SDKManager* sdk = nullptr;
  CustomAdsScript* facade = nullptr;
};

// ---------------------------------------------------------------- start-up

// From the facade's StartMediationPlugin to the first frame in which its
// readiness predicate holds: the whole start-up sequence, the status check
// and the start-up advert's decision, with every simulated service
// answering. Making the phone is not timed. Counters: the game seconds
// and frames it took.
void BM_StartupToReadiness(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto phone = std::make_unique<Phone>();
      state.ResumeTiming();
      phone->facade->StartMediationPlugin();
      frames = RunUntil(phone->world, Ready, 60);
      state.PauseTiming();
      if (frames < 0) {
        state.SkipWithError("the start-up never became ready");
        return;
      }
    }
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["game_s"] = frames * bench::kFrameStep;
}
BENCHMARK(BM_StartupToReadiness)->Unit(benchmark::kMillisecond);

// From building the app's first scene to the frame that has "Home" up, as
// `launch` does it headless: with the splash in front, this is the splash,
// the whole start-up and the load of "Home". Counters as above.
void BM_LaunchToHome(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto world = std::make_unique<engine::World>();
      auto platform = std::make_unique<sim::SimPlatform>(*world);
      armory::RegisterAppScenes(*world);
      state.ResumeTiming();
      world->Launch(armory::FirstScene());
      frames = RunUntil(
          *world, [&] { return world->ActiveSceneName() == armory::GameplayScene(); }, 60);
      state.PauseTiming();
      if (frames < 0) {
        state.SkipWithError("the launch never reached Home");
        return;
      }
      platform.reset();
    }
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["game_s"] = frames * bench::kFrameStep;
}
BENCHMARK(BM_LaunchToHome)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- a frame after it

bool AllLoaded(const AdsManager& ads) {
  const AdMobManager* admob = ads.AdmobManager.Get();
  const MaxManager* max = ads.maxAds.Get();
  return admob && max && admob->IsSplashInterstitialLoaded() && admob->IsAppOpenLoaded() && admob->IsBannerLoaded() &&
         admob->IsSqaureBannerLoaded() && admob->IsInterstitialLoaded() && admob->IsVideoLoaded() &&
         admob->IsRewardedInterstitialLoaded() && max->IsBannerLoaded() && max->IsSqaureBannerLoaded() &&
         max->IsInterstitialLoaded() && max->IsVideoLoaded();
}

// A frame of the phone once everything has settled: every format loaded,
// the loading pass's timers gone, nothing due from any service. Argument 1:
// the services were started by the whole start-up, run to its end;
// argument 0: only the ad networks were started (`ads start`), so no
// start-up ever ran. The two figures should match.
void BM_FrameAfterStartup(benchmark::State& state) {
  const bool startup = state.range(0) == 1;
  Phone phone;
  AdsManager* ads = phone.sdk->adsManager.Get();
  if (startup)
    phone.facade->StartMediationPlugin();
  else
    StartAdNetworks(*phone.sdk);
  const bool settled =
      (!startup || RunUntil(phone.world, Ready, 60) >= 0) && RunUntil(phone.world, [&] { return AllLoaded(*ads); }, 120) >= 0 &&
      RunUntil(phone.world, [&] { return phone.world.FindObjectOfType<RequestTimeOut>() == nullptr; }, 30) >= 0 &&
      RunUntil(phone.world, [&] {
        return phone.platform.AdMob().Pending() == 0 && phone.platform.Max().Pending() == 0 &&
               phone.platform.ConsentForm().Pending() == 0;
      }, 30) >= 0;
  if (!settled) {
    state.SkipWithError("the phone never settled");
    return;
  }
  for (int i = 0; i < 60; ++i) phone.world.Frame(bench::kFrameStep);
  for (auto _ : state) phone.world.Frame(bench::kFrameStep);
  state.counters["sequences"] = static_cast<double>(phone.sdk->RunningSequences() +
                                                    phone.sdk->pluginsInitializerScript->RunningSequences() +
                                                    ads->RunningSequences());
}
BENCHMARK(BM_FrameAfterStartup)->Arg(0)->Arg(1);

}  // namespace
