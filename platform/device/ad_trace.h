#pragma once

#include <string_view>

#include "platform/device/device_trace.h"

// The trace events of the two simulated ad networks and their fields,
// named once for the networks that record them, the conditions that read
// them and the player that draws the adverts from them. Every call the app
// makes into a network and every event the network sends back is one
// event; ad units and SDK keys are never recorded.
namespace device::trace::ad {

// ---- calls into a network
inline constexpr std::string_view kStart = "ad_start";            // {network}
inline constexpr std::string_view kLoad = "ad_load";              // {network, format}
inline constexpr std::string_view kShow = "ad_show";              // {network, format}
inline constexpr std::string_view kDestroy = "ad_destroy";        // {network, format}
inline constexpr std::string_view kBanner = "ad_banner";          // {network, format, action, ...}
inline constexpr std::string_view kSetting = "ad_setting";        // {network, name, value}

// ---- what a network sends back
inline constexpr std::string_view kStarted = "ad_started";        // {network}
inline constexpr std::string_view kLoaded = "ad_loaded";          // {network, format}
inline constexpr std::string_view kLoadFailed = "ad_load_failed"; // {network, format, code, message}
inline constexpr std::string_view kShown = "ad_shown";            // {network, format}: on screen
inline constexpr std::string_view kShowFailed = "ad_show_failed"; // {network, format, code}
inline constexpr std::string_view kClosed = "ad_closed";          // {network, format}: off screen
inline constexpr std::string_view kReward = "ad_reward";          // {network, format, amount}
inline constexpr std::string_view kPaid = "ad_paid";              // {network, format, value, currency, precision}

namespace field {
using namespace device::trace::field;
inline constexpr std::string_view kNetwork = "network";    // "admob" | "max"
inline constexpr std::string_view kFormat = "format";      // see the format names below
inline constexpr std::string_view kCode = "code";
inline constexpr std::string_view kAmount = "amount";
inline constexpr std::string_view kCurrency = "currency";
inline constexpr std::string_view kPrecision = "precision";
inline constexpr std::string_view kPosition = "position"; // a network's position name
inline constexpr std::string_view kX = "x";
inline constexpr std::string_view kY = "y";
inline constexpr std::string_view kWidth = "width";
inline constexpr std::string_view kHeight = "height";
inline constexpr std::string_view kThread = "thread";     // "main" | "worker": where an answer came
inline constexpr std::string_view kLabel = "label";       // a reward's type (AdMob) or label (MAX)
inline constexpr std::string_view kShown = "shown";       // a banner created already up
inline constexpr std::string_view kNeither = "neither";   // a load answer with neither an advert nor an error
inline constexpr std::string_view kNetworkName = "network_name";  // MAX: the network that filled
}  // namespace field

// Networks.
inline constexpr std::string_view kAdMob = "admob";
inline constexpr std::string_view kMax = "max";

// Formats, the same words for both networks.
inline constexpr std::string_view kAppOpen = "app_open";
inline constexpr std::string_view kBannerFormat = "banner";
inline constexpr std::string_view kSquareBanner = "square_banner";
inline constexpr std::string_view kInterstitial = "interstitial";
inline constexpr std::string_view kRewarded = "rewarded";
inline constexpr std::string_view kRewardedInterstitial = "rewarded_interstitial";

// Banner actions (field action).
inline constexpr std::string_view kCreate = "create";
inline constexpr std::string_view kBannerShow = "show";
inline constexpr std::string_view kHide = "hide";
inline constexpr std::string_view kMove = "move";
inline constexpr std::string_view kBannerDestroy = "destroy";

}  // namespace device::trace::ad
