// The mediation layer's costs on the simulated phone: what the whole root
// adds to a frame while it has nothing to do, what one interstitial request
// costs the main thread from the facade to the network's Show and to the
// frame that hears the advert is up, and an hour of play with adverts as
// often as the game asks for them.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <functional>
#include <string>

#include "bench_support.h"
#include "game/screens/app_settings.h"
#include "mediation/wiring/mediation_root.h"
#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/request_time_out.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/owned_callback.h"
#include "platform/sim/sim_platform.h"

namespace {

// This thread's own processor time: what the main thread spends, without
// the time it sits waiting for a network's worker.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool AllLoaded(const AdsManager& ads) {
  const AdMobManager* admob = ads.AdmobManager.Get();
  const MaxManager* max = ads.maxAds.Get();
  return admob && max && admob->IsSplashInterstitialLoaded() && admob->IsAppOpenLoaded() && admob->IsBannerLoaded() &&
         admob->IsSqaureBannerLoaded() && admob->IsInterstitialLoaded() && admob->IsVideoLoaded() &&
         admob->IsRewardedInterstitialLoaded() && max->IsBannerLoaded() && max->IsSqaureBannerLoaded() &&
         max->IsInterstitialLoaded() && max->IsVideoLoaded();
}

// The simulated phone, with or without the mediation root that "Startup"
// builds. With it, both networks are started and the loading pass has
// filled every format, and nothing is due from either network.
class MediationWorld {
 public:
  explicit MediationWorld(bool with_root) : platform(world) {
    if (!with_root) {
      world.Frame(bench::kFrameStep);
      return;
    }
    sdk = &mediation_wiring::BuildMediationRoot(world, scenes::LaunchMediationRootSettings());
    StartAdNetworks(*sdk);
    ads = sdk->adsManager.Get();
    facade = CustomAdsScript::Instance.Get();
    RunUntil([this] { return AllLoaded(*ads); }, 120);
    // The loading pass's time-out timers run out after the answers came
    // and then remove themselves.
    RunUntil([this] { return world.FindObjectOfType<RequestTimeOut>() == nullptr; }, 30);
    RunUntil([this] { return platform.AdMob().Pending() == 0 && platform.Max().Pending() == 0; }, 10);
    Seconds(1);
  }

  // False when `done` did not come within `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / bench::kFrameStep); ++i) {
      if (done()) return true;
      world.Frame(bench::kFrameStep);
    }
    ok = ok && done();
    return done();
  }
  void Seconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / bench::kFrameStep + 0.5); ++i) world.Frame(bench::kFrameStep);
  }

  engine::World world;
  sim::SimPlatform platform;
  SDKManager* sdk = nullptr;
  AdsManager* ads = nullptr;
  CustomAdsScript* facade = nullptr;
  bool ok = true;
};

// ---------------------------------------------------------------- idle frames

// The simulated phone alone: the networks listening, nothing else.
void BM_FrameWithoutMediationRoot(benchmark::State& state) {
  MediationWorld phone(false);
  for (auto _ : state) phone.world.Frame(bench::kFrameStep);
}
BENCHMARK(BM_FrameWithoutMediationRoot);

// The same phone with the whole mediation root: both networks started,
// every format loaded, nothing asked for. The difference from the figure
// above is what the root adds to every frame of the game.
void BM_FrameWithMediationRootIdle(benchmark::State& state) {
  MediationWorld phone(true);
  if (!phone.ok) {
    state.SkipWithError("the networks never filled every format");
    return;
  }
  for (auto _ : state) phone.world.Frame(bench::kFrameStep);
  state.counters["still_all_loaded"] = AllLoaded(*phone.ads) ? 1 : 0;
}
BENCHMARK(BM_FrameWithMediationRootIdle);

// ---------------------------------------------------------------- one request

// One interstitial request as the game makes it, through the facade to the
// network's Show: the time of that call on the main thread is the
// iteration time. The frame after it hears that the advert is up, and its
// paid event; the main thread's processor time in that frame is split where
// the networks have delivered their answers (counter deliver_network_us:
// the simulated network's side, which for MAX includes handing the answers
// to its worker thread and waiting for it) and the rest of the frame, where
// the app runs what the answers handed over (deliver_app_us). The same two
// parts of a frame with nothing due are idle_network_us and idle_app_us:
// what the clock itself and an empty frame cost. Argument 0 lets MAX show it
// (the facade's Mediation type, MAX first), 1 asks for AdMob's (type
// Admob). Between requests, untimed, the person closes the advert, the
// adapter loads the next one and the busy flag clears.
void BM_FacadeInterstitialToShown(benchmark::State& state) {
  const bool max = state.range(0) == 0;
  MediationWorld phone(true);
  if (!phone.ok) {
    state.SkipWithError("the networks never filled every format");
    return;
  }
  // A countdown of 0 is run out again by the next frame: every request may
  // show, as every 20 s in the game.
  phone.facade->AD_TIME = 0;
  phone.platform.AdUser().SetBehaviour(sim::AdUserBehaviour::CloseAfter(0.05));
  const InterstitialType type = max ? InterstitialType::Mediation : InterstitialType::Admob;
  auto ready = [&] {
    const bool loaded =
        max ? phone.ads->maxAds->IsInterstitialLoaded() : phone.ads->AdmobManager->IsInterstitialLoaded();
    return loaded && !AdsManager::IsAdShowing && !phone.platform.AdUser().OnScreen() &&
           phone.platform.AdMob().Pending() == 0 && phone.platform.Max().Pending() == 0 && phone.ads->CanShowAdNow;
  };
  // Listeners run in the order they were added: this one after both
  // networks have delivered what was due.
  double delivered_at = 0;
  phone.world.AddFrameStartListener([&delivered_at] { delivered_at = ThreadSeconds(); });
  struct Split {
    double network = 0, app = 0;
  };
  auto frame = [&](Split& split) {
    const double before = ThreadSeconds();
    phone.world.Frame(bench::kFrameStep);
    const double after = ThreadSeconds();
    split.network += delivered_at - before;
    split.app += after - delivered_at;
  };
  Split deliver, idle;
  int64_t shown = 0;
  for (auto _ : state) {
    if (!phone.RunUntil(ready, 10)) {
      state.SkipWithError("the interstitial was not ready again");
      return;
    }
    frame(idle);
    const auto start = std::chrono::steady_clock::now();
    phone.facade->ShowIntersitial("ReloadWeaponPopUpBtn", type, true, true);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    frame(deliver);
    shown += phone.platform.AdUser().OnScreen() ? 1 : 0;
  }
  const double us = 1e6 / static_cast<double>(state.iterations());
  state.counters["deliver_network_us"] = deliver.network * us;
  state.counters["deliver_app_us"] = deliver.app * us;
  state.counters["idle_network_us"] = idle.network * us;
  state.counters["idle_app_us"] = idle.app * us;
  state.counters["shown_per_request"] = static_cast<double>(shown) * us / 1e6;
}
BENCHMARK(BM_FacadeInterstitialToShown)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3000);

// ---------------------------------------------------------------- an hour

// An hour at 60 fps of the phone with the mediation root, both networks
// started and loaded, the game asking the facade for an interstitial every
// 20 s (as the game does, countdown included: AD_TIME is its default 20 s)
// and for a rewarded video every 60 s, the person watching each as the
// simulated person does by default (interstitials closed after 2 s,
// rewarded videos watched to their reward). Setting up is not timed.
void BM_MediationHourOfPlay(benchmark::State& state) {
  constexpr int kFrames = 3600 * 60;
  int64_t shown = 0, rewards = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      MediationWorld phone(true);
      if (!phone.ok) {
        state.SkipWithError("the networks never filled every format");
        return;
      }
      const std::function<void()> reward = [&rewards] { ++rewards; };
      state.ResumeTiming();
      for (int frame = 1; frame <= kFrames; ++frame) {
        phone.world.Frame(bench::kFrameStep);
        if (frame % 1200 == 0)
          phone.facade->ShowIntersitial("ReloadWeaponPopUpBtn", InterstitialType::Mediation, true, true);
        if (frame % 3600 == 1800) phone.facade->ShowRewardedVideo("OnGunUnlock2D", engine::OwnedCallback(reward));
        // An advert's first frame on screen is the one it came up in.
        if (const auto up = phone.platform.AdUser().OnScreen(); up && up->seconds_on_screen == 0) ++shown;
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  const double hours = static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = benchmark::Counter(3600.0 * hours, benchmark::Counter::kIsRate);
  state.counters["adverts_per_hour"] = static_cast<double>(shown) / hours;
  state.counters["rewards_per_hour"] = static_cast<double>(rewards) / hours;
}
BENCHMARK(BM_MediationHourOfPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
