// `ads start [admob|max]`: starts the ad networks as the start-up sequence
// will, with the loading pass after them. `ads show KIND [WHERE]`: the app
// asks for an advert as the ads test panel's buttons will.
#include <functional>

#include "app/headless/app_words.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/services/ad_networks_start.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;

constexpr std::string_view kAdsUsage = "ads start [admob|max]";
constexpr std::string_view kShowUsage =
    "ads show banner|square_banner|both|no_banner|interstitial|rewarded|rewarded_interstitial|app_open [WHERE]";
constexpr std::string_view kPlaceUsage =
    "ads show banner|square_banner [top|bottom|top_left|top_right] or ads show both [banner_on_top]";
// Both steps, short.
constexpr std::string_view kStepsUsage = "ads start [admob|max] or ads show KIND [WHERE]";
// The placement the scenario's requests carry into the trace and the revenue events.
constexpr const char* kPlacement = "Scenario";

struct Place {
  std::string_view word;
  BannerPosition position;
};
constexpr Place kPlaces[] = {{"top", BannerPosition::TopCenter},
                             {"bottom", BannerPosition::BottomCenter},
                             {"top_left", BannerPosition::TopLeft},
                             {"top_right", BannerPosition::TopRight}};

// What one `ads show` asks of the facade or the ads manager.
using Request = std::function<void(CustomAdsScript& facade, AdsManager& ads)>;

MaybeProblem ParseShow(const LineInput& in, Request& out) {
  if (in.Values() < 2) return Problem{"ads show without what to show", std::string(kShowUsage)};
  const Word& kind = in.Value(1);
  const Word* where = in.Values() > 2 ? &in.Value(2) : nullptr;
  auto no_where = [&]() -> MaybeProblem {
    if (!where) return std::nullopt;
    return Problem{"ads show " + kind.text + " takes no word after it, found " + Quoted(where->text),
                   std::string(kShowUsage)};
  };
  if (kind.text == "banner" || kind.text == "square_banner") {
    const BannerType type = kind.text == "banner" ? BannerType::SimpleBanner : BannerType::SqaureBanner;
    BannerPosition position = type == BannerType::SimpleBanner ? BannerPosition::BottomCenter : BannerPosition::TopCenter;
    if (where) {
      const Place* found = nullptr;
      for (const Place& p : kPlaces)
        if (p.word == where->text && !where->quoted) found = &p;
      if (!found) return Problem{"unknown banner place " + Quoted(where->text), std::string(kPlaceUsage)};
      position = found->position;
    }
    out = [type, position](CustomAdsScript& facade, AdsManager&) { facade.ShowBanner(type, position, true); };
  } else if (kind.text == "both") {
    if (where && (where->text != "banner_on_top" || where->quoted))
      return Problem{"unknown place of both banners " + Quoted(where->text), std::string(kPlaceUsage)};
    const bool banner_at_bottom = where == nullptr;
    out = [banner_at_bottom](CustomAdsScript& facade, AdsManager&) {
      facade.ShowBanner(BannerType::Both, BannerPosition::BottomCenter, banner_at_bottom);
    };
  } else if (kind.text == "no_banner") {
    if (MaybeProblem p = no_where()) return p;
    out = [](CustomAdsScript& facade, AdsManager&) {
      facade.ShowBanner(BannerType::NONE, BannerPosition::BottomCenter, true);
    };
  } else if (kind.text == "interstitial") {
    if (MaybeProblem p = no_where()) return p;
    // Untimed, as the test panel asks: the countdown is not what is shown.
    out = [](CustomAdsScript& facade, AdsManager&) {
      facade.ShowIntersitial(kPlacement, InterstitialType::Mediation, false, false);
    };
  } else if (kind.text == "rewarded") {
    if (MaybeProblem p = no_where()) return p;
    out = [](CustomAdsScript& facade, AdsManager&) { facade.ShowRewardedVideo(kPlacement, std::function<void()>([] {})); };
  } else if (kind.text == "rewarded_interstitial") {
    if (MaybeProblem p = no_where()) return p;
    out = [](CustomAdsScript&, AdsManager& ads) { ads.ShowRewardedInterstitial(kPlacement, std::function<void()>([] {})); };
  } else if (kind.text == "app_open") {
    if (MaybeProblem p = no_where()) return p;
    out = [](CustomAdsScript&, AdsManager& ads) { ads.ShowAppOpen(); };
  } else {
    return Problem{"unknown advert " + Quoted(kind.text), std::string(kShowUsage)};
  }
  return std::nullopt;
}

MaybeProblem ParseAds(const LineInput& in, StepPtr& out) {
  if (in.Value(0).text == "show" && !in.Value(0).quoted) {
    Request request;
    if (MaybeProblem p = ParseShow(in, request)) return p;
    out = std::make_unique<ActionStep>([request](RunContext& run, const ActionStep& step) {
      CustomAdsScript* facade = CustomAdsScript::Instance.Get();
      SDKManager* manager = SDKManager::Instance.Get();
      AdsManager* ads = manager ? manager->adsManager.Get() : nullptr;
      if (!facade || !ads)
        return run.Fail(step.line, "ads show, but the app has no mediation root with an ads manager",
                        "a launched app whose first scene builds the mediation root", kBadInput);
      request(*facade, *ads);
      return kGoOn;
    });
    return std::nullopt;
  }
  if (in.Value(0).text != "start" || in.Value(0).quoted)
    return Problem{"unknown ads step " + Quoted(in.Value(0).text),
                   std::string(kStepsUsage)};
  if (in.Values() > 2) return Problem{"ads start takes at most one network", std::string(kAdsUsage)};
  AdNetworks which = AdNetworks::Both;
  if (in.Values() == 2) {
    const Word& network = in.Value(1);
    if (network.text == "admob" && !network.quoted)
      which = AdNetworks::AdMob;
    else if (network.text == "max" && !network.quoted)
      which = AdNetworks::Max;
    else
      return Problem{"unknown ad network " + Quoted(network.text), std::string(kAdsUsage)};
  }
  out = std::make_unique<ActionStep>([which](RunContext& run, const ActionStep& step) {
    SDKManager* manager = SDKManager::Instance.Get();
    if (!manager || !StartAdNetworks(*manager, which))
      return run.Fail(step.line, "ads start, but the app has no mediation root with an ads manager",
                      "a launched app whose first scene builds the mediation root", kBadInput);
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddAdsSteps(ScenarioWords& words) {
  words.AddStep({.word = "ads",
                 .usage = std::string(kStepsUsage),
                 .min_values = 1,
                 .max_values = 3,
                 .needs_app = true,
                 .parse = ParseAds});
}

}  // namespace armory::headless
