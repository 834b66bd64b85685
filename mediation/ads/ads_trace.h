#pragma once

#include <string_view>

#include "platform/device/ad_trace.h"

// The ads manager's own trace event: one per request that reaches it,
// saying what became of it, for people reading the trace. The app's log
// and analytics say only what the app itself says (a refused request
// reports nothing there).
namespace ads_trace {

// {format, placement, outcome, [network], [seconds_left]}
inline constexpr std::string_view kAdRequest = "ad_request";

namespace field {
using namespace device::trace::ad::field;
inline constexpr std::string_view kPlacement = "placement";
inline constexpr std::string_view kOutcome = "outcome";
inline constexpr std::string_view kSecondsLeft = "seconds_left";
}  // namespace field

// Outcomes: shown (with the network), nothing loaded, or the rule that
// refused the request.
inline constexpr std::string_view kShown = "shown";
inline constexpr std::string_view kNothingLoaded = "nothing loaded";
inline constexpr std::string_view kRemoved = "removed";
inline constexpr std::string_view kReview = "review";
inline constexpr std::string_view kLowMemory = "low memory";
inline constexpr std::string_view kBusy = "busy";
inline constexpr std::string_view kCountdown = "countdown";

}  // namespace ads_trace
