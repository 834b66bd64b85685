// The first request of every advert format, made once per start of the
// services; after it the adapters keep their adverts loaded by themselves.
#include <array>
#include <memory>

#include "mediation/ads/admob/admob_manager.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/ads/max/max_manager.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/common/startup_flags.h"
#include "mediation/common/print.h"
#include "platform/engine/world.h"

namespace {

// One format of the wait-until strategy: its request, its timer's name, its
// log label, whether the network has answered its first request and
// whether it has an advert (or, for AdMob banners, a view). A manager that
// is not there has nothing to request and never answers.
struct LoadingFormat {
  const char* timer;
  const char* label;
  void (*load)(AdMobManager*, MaxManager*);
  bool (*answered)(const AdMobManager*, const MaxManager*);
  bool (*loaded)(const AdMobManager*, const MaxManager*);
};

// By AdsLoadingOrder value. The spellings are the log's and the timers'
// own, "MaxSquareBannerTimeOut" beside "MaxSqaureBanner" included.
constexpr std::array<LoadingFormat, 9> kLoadingFormats = {{
    {"AdmobBannerTimeOut", "AdmobBanner CallBack", [](AdMobManager* a, MaxManager*) { if (a) a->LoadBanner(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsAnyBannerCallBackReceived(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsBannerLoaded(); }},
    {"AdmobSqaureBannerTimeOut", "AdmobSqaureBanner",
     [](AdMobManager* a, MaxManager*) { if (a) a->LoadSqaureBanners(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsAnySqaureBannerCallBackReceived(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsSqaureBannerLoaded(); }},
    {"AdmobIntersitialTimeOut", "AdmobIntersitial", [](AdMobManager* a, MaxManager*) { if (a) a->RequestInterstitial(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsAnyInterstitialCallBackReceived(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsInterstitialLoaded(); }},
    {"AdmobRewardedVideoTimeOut", "AdmobRewardedVideo",
     [](AdMobManager* a, MaxManager*) { if (a) a->RequestRewardBasedVideo(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsAnyRewardedVideoCallBackReceived(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsVideoLoaded(); }},
    {"AdmobRewardedInterstitialTimeOut", "AdmobRewardedInterstitial",
     [](AdMobManager* a, MaxManager*) { if (a) a->LoadRewardedInterstitial(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsAnyRewardedInterstitialCallBackReceived(); },
     [](const AdMobManager* a, const MaxManager*) { return a && a->IsRewardedInterstitialLoaded(); }},
    {"MaxBannerTimeOut", "MaxBanner", [](AdMobManager*, MaxManager* m) { if (m) m->LoadBanner(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsAnyBannerCallBackReceived(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsBannerLoaded(); }},
    {"MaxSquareBannerTimeOut", "MaxSqaureBanner", [](AdMobManager*, MaxManager* m) { if (m) m->LoadMRecAds(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsAnySqaureBannerCallBackReceived(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsSqaureBannerLoaded(); }},
    {"MaxIntersitialTimeOut", "MaxIntersitial", [](AdMobManager*, MaxManager* m) { if (m) m->LoadInterstitial(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsAnyInterstitialCallBackReceived(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsInterstitialLoaded(); }},
    {"MaxRewardedVideoTimeOut", "MaxRewardedVideo", [](AdMobManager*, MaxManager* m) { if (m) m->LoadRewardedAd(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsAnyRewardedVideoCallBackReceived(); },
     [](const AdMobManager*, const MaxManager* m) { return m && m->IsVideoLoaded(); }},
}};

void Status(std::vector<std::string> items) {
  items.insert(items.begin(), std::string(Print::adstatus));
  Print::Message(items);
}

}  // namespace

engine::Sequence AdsManager::StartLoadingAds() {
  // Runs on the SDK manager; this manager may go first.
  const engine::Ref<AdsManager> self(this);
  // No time limit: a network that never starts (skipped on a small phone,
  // or failed) keeps both strategies from ever running.
  // The waits are named: g++ 12 freed the closure of a temporary awaiter
  // made with parentheses twice once the coroutine resumed past it.
  engine::WaitUntil both_started{
      [] { return StartupFlags::AdmobIsInitialized && StartupFlags::MaxMediationIsInitialized; }};
  co_await both_started;
  AdsManager* manager = self.Get();
  if (!manager) co_return;
  // Chosen once, with the values of this moment: before the remote values
  // are in, the wait-until strategy runs.
  const CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  const bool seconds_delay =
      StartupFlags::FirebaseInitialized && ads && ads->ADS_LOADING_STRATEGY != 0;
  manager->StartSequence(seconds_delay ? manager->LoadAds() : manager->StartRequestingAds());
}

engine::Sequence AdsManager::LoadAds() {
  Status({"Ads Loading Started With Strategy Seconds Delay"});
  // Every format in a fixed order, half a second apart, no answer awaited.
  for (const LoadingFormat& format : kLoadingFormats) {
    co_await engine::WaitSeconds{0.5f};
    format.load(AdmobManager.Get(), maxAds.Get());
  }
}

engine::Sequence AdsManager::StartRequestingAds() {
  Status({"Ads Loading Started With Strategy waituntill Delay"});
  const engine::Ref<AdsManager> self(this);
  // The order as it stood when the pass began.
  const std::vector<int32_t> order = AdsLoadingOrder;
  for (const int32_t value : order) {
    // Set by this request's own timer only.
    auto timedout = std::make_shared<bool>(false);
    if (value < 0 || value >= static_cast<int32_t>(kLoadingFormats.size())) continue;
    const LoadingFormat& format = kLoadingFormats[static_cast<size_t>(value)];
    format.load(AdmobManager.Get(), maxAds.Get());
    const auto answered = [self, &format] {
      const AdsManager* manager = self.Get();
      return manager && format.answered(manager->AdmobManager.Get(), manager->maxAds.Get());
    };
    // Not stopped when the answer comes first: it runs out later, finds the
    // answer and only removes its object.
    StartRequestTimeOut(format.timer, AdRequestTimeOutValue, [answered, timedout] {
      if (!answered()) *timedout = true;
    });
    engine::WaitUntil answer_or_time_out{[answered, timedout] { return *timedout || answered(); }};
    co_await answer_or_time_out;
    Status({format.label, Print::Text(format.loaded(AdmobManager.Get(), maxAds.Get())), "TimedOut",
            Print::Text(*timedout)});
  }
}
