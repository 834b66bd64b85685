// One paid impression fanned out by the analytics manager on the main
// thread: a MAX interstitial's paid event, which goes to all four services
// (Firebase's ad_impression, Adjust's and AppMetrica's revenue reports,
// GameAnalytics' ad event), as the adapter hands it over. The root is the
// app's own, from the shipped settings (the tagged log closed, as in a
// release); GameAnalytics has been started.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "game/screens/app_settings.h"
#include "mediation/analytics/analytics_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation/wiring/mediation_root.h"
#include "platform/device/outside_services.h"
#include "platform/sim/sim_platform.h"

namespace {

// The four services as a phone's SDKs take a call: handed the record and
// gone on. What they count is read back so the calls cannot be left out.
struct TakingServices : device::AppMetrica, device::GameAnalyticsSdk, device::AdjustSdk {
  int64_t calls = 0;
  // AppMetrica
  void SendEventsBuffer() override {}
  void ReportEvent(const std::string&, const std::string&) override { ++calls; }
  void ReportAdRevenue(const device::AppMetricaAdRevenue& r) override { calls += r.ad_unit_id ? 1 : 0; }
  // GameAnalytics
  void NewDesignEvent(const std::string&) override { ++calls; }
  void NewProgressionEvent(device::GAProgressionStatus, const std::string&) override { ++calls; }
  void NewAdEvent(device::GAAdAction, device::GAAdType, const std::string&, const std::string& placement) override {
    calls += placement.empty() ? 0 : 1;
  }
  void NewErrorEvent(device::GAErrorSeverity, const std::string&) override { ++calls; }
  void NewBusinessEventGooglePlay(const device::GABusinessEvent&) override { ++calls; }
  void SetInfoLogBuild(bool) override {}
  void SetInfoLogEditor(bool) override {}
  void SetVerboseLogBuild(bool) override {}
  device::GameAnalyticsSettings Settings() const override { return {}; }
  void Initialize() override {}
  void SubscribeMaxImpressions() override {}
  // Adjust
  void InitSdk(const device::AdjustConfig&) override {}
  void TrackAdRevenue(const device::AdjustAdRevenue& r) override { calls += r.unit ? 1 : 0; }
  void TrackEvent(const device::AdjustEvent&) override { ++calls; }
  void TrackThirdPartySharing(const device::AdjustThirdPartySharing&) override { ++calls; }
};

// Firebase's Analytics call as a phone's SDK takes it; the rest of the
// simulated Firebase stays as it is.
struct TakingFirebase : sim::SimFirebase {
  using sim::SimFirebase::SimFirebase;
  void LogEvent(const std::string&, const std::vector<device::FirebaseParameter>& parameters) override {
    calls += static_cast<int64_t>(parameters.size() / 6);
  }
  int64_t calls = 0;
};

struct AnalyticsWorld {
  // With `taking`, the services answer as a phone's SDKs: the figure is
  // the app's own work. Without, the simulated services, which keep every
  // call and record it (with no trace sink, as in a release).
  explicit AnalyticsWorld(bool taking) : platform(world), firebase(world) {
    mediation_wiring::BuildMediationRoot(world, scenes::LaunchMediationRootSettings());
    if (taking) {
      world.GetServices().Set<device::AppMetrica>(&services);
      world.GetServices().Set<device::GameAnalyticsSdk>(&services);
      world.GetServices().Set<device::AdjustSdk>(&services);
      world.GetServices().Set<device::FirebaseApp>(&firebase);
    }
    world.GetServices().Get<device::GameAnalyticsSdk>()->Initialize();
    StartupFlags::GameAnalyticsInitialization = true;
    world.Frame(bench::kFrameStep);
    analytics = AnalyticsManager::Instance.Get();
    info.ad_unit_identifier = "542c6d23a479d63f";
    info.ad_format = "INTER";
    info.network_name = "AppLovin";
    info.placement = "";
    info.revenue = 0.0042;
    info.revenue_precision = "exact";
  }

  engine::World world;
  sim::SimPlatform platform;
  TakingServices services;
  TakingFirebase firebase;
  AnalyticsManager* analytics = nullptr;
  device::MaxAdInfo info;
};

// The app's own cost of one impression: the four records made and handed
// over, each call guarded, the line for a closed log. Counter
// calls_per_impression is 4 when every service was called.
void BM_PaidImpressionFanOut(benchmark::State& state) {
  AnalyticsWorld phone(true);
  const std::string placement = "ReloadWeaponPopUpBtn";
  for (auto _ : state) phone.analytics->InterstitialMaxEvent(phone.info, placement);
  state.counters["calls_per_impression"] =
      static_cast<double>(phone.services.calls + phone.firebase.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaidImpressionFanOut);

// The same on the simulated services, which check each call and keep it:
// the fixed count keeps what they keep small.
void BM_PaidImpressionFanOutSimulated(benchmark::State& state) {
  AnalyticsWorld phone(false);
  const std::string placement = "ReloadWeaponPopUpBtn";
  for (auto _ : state) phone.analytics->InterstitialMaxEvent(phone.info, placement);
  state.counters["revenue_reports_per_impression"] =
      static_cast<double>(phone.platform.AppMetrica().Revenues().size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaidImpressionFanOutSimulated)->Iterations(20000);

}  // namespace
