// `request ...`: asks the app for an advert the way its screens do, through
// the facade (or, for the adverts only the mediation layer itself asks for,
// through the ads manager), so a scenario can play an advert that no screen
// of the app asks for yet, or ask at a moment of its own choosing. The
// reward of a rewarded request is recorded as `reward_granted` {text}; a
// request made `for PATH` belongs to the object there, and a reward that
// comes after that object is gone is dropped, as a screen's would be.
#include <charconv>

#include "app/headless/ad_words.h"
#include "app/headless/app_words.h"
#include "mediation/ads/ads_manager.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;

// One usage text for every form of the word. It is what the step's registration shows, and what
// ParseBool hands back as the expected input.
constexpr std::string_view kUsage =
    "request interstitial PLACEMENT [admob] [untimed] [keep_timer] | request rewarded_video TEXT [for PATH] | "
    "request rewarded_interstitial TEXT [for PATH] | request banner TYPE [POSITION] [square_on_top|banner_on_top] | "
    "request app_open | request splash SESSION true|false";

StepPtr Action(ActionStep::Action action) { return std::make_unique<ActionStep>(std::move(action)); }

// The facade and the ads manager of the running app; null, with the line
// written, when the app has no mediation root.
AdsManager* Manager(RunContext& run, int line) {
  // Looked up when the step runs, not when its line is parsed. Both checks matter: callers use the
  // returned manager, and they also dereference CustomAdsScript::Instance with no test of their
  // own, relying on this one. On null the message is already written, so a caller has only to
  // return kBadInput.
  SDKManager* sdk = SDKManager::Instance.Get();
  AdsManager* manager = sdk ? sdk->adsManager.Get() : nullptr;
  if (!manager || !CustomAdsScript::Instance)
    run.Fail(line, "the app has no ads manager", "a launched app with its mediation root", kBadInput);
  return manager;
}

// Takes exactly the two lower-case words; out is left untouched on anything else.
MaybeProblem ParseBool(const Word& word, bool& out) {
  if (word.text == "true" || word.text == "false") {
    out = word.text == "true";
    return std::nullopt;
  }
  return Problem{Quoted(word.text) + " is not true or false", std::string(kUsage)};
}

MaybeProblem ParseInterstitial(const LineInput& in, StepPtr& out) {
  // Value 0 is the kind and value 1 the placement, so fewer than two values means that no
  // placement was given.
  if (in.Values() < 2) return Problem{"no placement", "request interstitial PLACEMENT [admob] [untimed] [keep_timer]"};
  std::string placement = in.Value(1).text;
  InterstitialType type = InterstitialType::Mediation;
  // Both default to true, and an option can only turn its own one off. The options may come in any
  // order, and repeating one changes nothing.
  bool with_timer = true, reset_timer = true;
  for (size_t i = 2; i < in.Values(); ++i) {
    const std::string& option = in.Value(i).text;
    if (option == "admob")
      type = InterstitialType::Admob;
    else if (option == "untimed")
      with_timer = false;
    else if (option == "keep_timer")
      reset_timer = false;
    else
      return Problem{"unknown option " + Quoted(option), "admob, untimed or keep_timer"};
  }
  // Captures copies, because the parser's locals are gone by the time the action runs. The other
  // kinds of request do the same.
  out = Action([=](RunContext& run, const ActionStep& step) {
    if (!Manager(run, step.line)) return kBadInput;
    CustomAdsScript::Instance->ShowIntersitial(placement, type, with_timer, reset_timer);
    return kGoOn;
  });
  return std::nullopt;
}

MaybeProblem ParseRewarded(const LineInput& in, StepPtr& out, bool interstitial) {
  const std::string usage = std::string("request ") + (interstitial ? "rewarded_interstitial" : "rewarded_video") +
                            " TEXT [for PATH]";
  if (in.Values() != 2 && in.Values() != 4) return Problem{"a text, and an owner after for", usage};
  std::string text = in.Value(1).text;
  std::string owner;
  if (in.Values() == 4) {
    if (in.Value(2).text != "for") return Problem{"unknown option " + Quoted(in.Value(2).text), usage};
    owner = in.Value(3).text;
  }
  out = Action([=](RunContext& run, const ActionStep& step) {
    AdsManager* manager = Manager(run, step.line);
    if (!manager) return kBadInput;
    engine::OwnedCallback callback;
    if (!ad_words::RewardCallback(run, step.line, text, owner, callback)) return kBadInput;
    if (interstitial)
      manager->ShowRewardedInterstitial(text, std::move(callback));
    else
      CustomAdsScript::Instance->ShowRewardedVideo(text, std::move(callback));
    return kGoOn;
  });
  return std::nullopt;
}

MaybeProblem ParseBanner(const LineInput& in, StepPtr& out) {
  if (in.Values() < 2 || in.Values() > 4) return Problem{"a banner type", "request banner TYPE [POSITION] [square_on_top|banner_on_top]"};
  // By name or by the value the facade takes: `request banner 2 1`.
  BannerType type{};
  if (MaybeProblem p = ad_words::Read(in.Value(1), type)) return p;
  BannerPosition position = BannerPosition::TopCenter;
  bool square_on_top = true;
  for (size_t i = 2; i < in.Values(); ++i) {
    const std::string& option = in.Value(i).text;
    if (option == "square_on_top" || option == "banner_on_top") {
      square_on_top = option == "square_on_top";
    } else if (MaybeProblem p = ad_words::Read(in.Value(i), position)) {
      return Problem{Quoted(option) + " is not a position or an order",
                     "one of " + ad_words::Accepted(position) + "; or square_on_top or banner_on_top"};
    }
  }
  out = Action([=](RunContext& run, const ActionStep& step) {
    if (!Manager(run, step.line)) return kBadInput;
    CustomAdsScript::Instance->ShowBanner(type, position, square_on_top);
    return kGoOn;
  });
  return std::nullopt;
}

MaybeProblem ParseSplash(const LineInput& in, StepPtr& out) {
  if (in.Values() != 3) return Problem{"a launch number and the server's switch", "request splash SESSION true|false"};
  int32_t session = 0;
  const std::string& text = in.Value(1).text;
  // The whole word has to be used up: "2x" stops at the x, leaving ptr short of the end, and is
  // refused. An empty word and a number too large for 32 bits are refused through ec. A minus sign
  // is accepted.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), session);
  if (ec != std::errc() || ptr != text.data() + text.size())
    return Problem{Quoted(text) + " is not a whole number", "request splash SESSION true|false, such as request splash 2 true"};
  bool server_value = false;
  if (MaybeProblem p = ParseBool(in.Value(2), server_value)) return p;
  out = Action([=](RunContext& run, const ActionStep& step) {
    AdsManager* manager = Manager(run, step.line);
    if (!manager) return kBadInput;
    manager->ShowSplashAd(session, server_value);
    return kGoOn;
  });
  return std::nullopt;
}

// Picks the parser by the first value. Each parser checks its own count, as the registered limits
// only bound the word as a whole.
MaybeProblem ParseRequest(const LineInput& in, StepPtr& out) {
  const std::string& kind = in.Value(0).text;
  if (kind == "interstitial") return ParseInterstitial(in, out);
  if (kind == "rewarded_video") return ParseRewarded(in, out, false);
  if (kind == "rewarded_interstitial") return ParseRewarded(in, out, true);
  if (kind == "banner") return ParseBanner(in, out);
  if (kind == "splash") return ParseSplash(in, out);
  if (kind == "app_open") {
    if (in.Values() != 1) return Problem{"nothing after app_open", "request app_open"};
    out = Action([](RunContext& run, const ActionStep& step) {
      AdsManager* manager = Manager(run, step.line);
      if (!manager) return kBadInput;
      manager->ShowAppOpen();
      return kGoOn;
    });
    return std::nullopt;
  }
  return Problem{"unknown advert " + Quoted(kind),
                 "interstitial, rewarded_video, rewarded_interstitial, banner, app_open or splash"};
}

}  // namespace

// The five values allowed are those of the longest form, an interstitial with its placement and
// all three options.
void AddAdRequestSteps(ScenarioWords& words) {
  words.AddStep({.word = "request",
                 .usage = std::string(kUsage),
                 .min_values = 1,
                 .max_values = 5,
                 .needs_app = true,
                 .parse = ParseRequest});
}

}  // namespace armory::headless
