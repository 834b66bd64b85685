#pragma once

#include <string_view>

#include "platform/device/ad_trace.h"

// The ads manager's own trace event: one per request that reaches it,
// saying what became of it, for people reading the trace. The app's log
// and analytics say only what the app itself says (a refused request
// reports nothing there).
namespace ads_trace {

// {format, placement, outcome, [network], [advert], [seconds_left]}
// `network` is the one whose adapter the request was handed to.
// `format` is the kind of request: the networks' format names for the
// interstitial, rewarded video, rewarded interstitial and app-open
// requests, kSplash for the start-up advert, whose `advert` then says which
// advert it went to. Banner requests have no event of their own: the
// networks' ad_banner events say what each banner did.
inline constexpr std::string_view kAdRequest = "ad_request";

namespace field {
using namespace device::trace::ad::field;
inline constexpr std::string_view kPlacement = "placement";
inline constexpr std::string_view kOutcome = "outcome";
inline constexpr std::string_view kSecondsLeft = "seconds_left";
inline constexpr std::string_view kAdvert = "advert";
}  // namespace field

// The start-up advert's request (field format).
inline constexpr std::string_view kSplash = "splash";

// Outcomes: shown (with the network), nothing loaded, the rule that
// refused the request, or the reason the network's adapter kept it back.
inline constexpr std::string_view kShown = "shown";
// Handed to the network, which raised instead of showing.
inline constexpr std::string_view kFailed = "failed";
// The adapter's own refusals, after the ads manager had passed the request:
// the app-open advert past its four hours; another full-screen advert on
// screen (the start-up advert does not wait for the screen, its adapter
// does); no advert the adapter could show.
inline constexpr std::string_view kExpired = "expired";
inline constexpr std::string_view kAdapterBusy = "adapter busy";
inline constexpr std::string_view kNotReady = "not ready";
inline constexpr std::string_view kNothingLoaded = "nothing loaded";
inline constexpr std::string_view kRemoved = "removed";
inline constexpr std::string_view kReview = "review";
inline constexpr std::string_view kLowMemory = "low memory";
inline constexpr std::string_view kBusy = "busy";
inline constexpr std::string_view kCountdown = "countdown";
// The start-up advert is never shown at the first launch.
inline constexpr std::string_view kFirstLaunch = "first launch";

}  // namespace ads_trace
