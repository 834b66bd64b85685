/*
 * Turns the enum values of both ad networks into fixed text by plain switches that share no state.
 * Each switch lists its cases without a default, so compilers that check enum switches can warn
 * when a new enumerator has no name here. A value outside the list leaves the switch and gets the
 * fallback below it. The views point at string literals, so they stay valid for the whole run.
 */
#include "platform/device/admob_sdk.h"
#include "platform/device/max_sdk.h"

namespace device {

std::string_view AdMobAdPositionName(AdMobAdPosition position) {
  switch (position) {
    case AdMobAdPosition::Top: return "Top";
    case AdMobAdPosition::Bottom: return "Bottom";
    case AdMobAdPosition::TopLeft: return "TopLeft";
    case AdMobAdPosition::TopRight: return "TopRight";
    case AdMobAdPosition::BottomLeft: return "BottomLeft";
    case AdMobAdPosition::BottomRight: return "BottomRight";
    case AdMobAdPosition::Center: return "Center";
  }
  // A number cast from outside 0 to 6, say 7, ends here and reads the same as a real Top.
  return "Top";
}

// These words equal the format constants in ad_trace.h, so a changed spelling here would no longer
// match comparisons against those.
std::string_view AdMobFormatName(AdMobFormat format) {
  switch (format) {
    case AdMobFormat::AppOpen: return "app_open";
    case AdMobFormat::Interstitial: return "interstitial";
    case AdMobFormat::Rewarded: return "rewarded";
    case AdMobFormat::RewardedInterstitial: return "rewarded_interstitial";
  }
  return "interstitial";
}

std::string_view MaxErrorCodeName(MaxErrorCode code) {
  switch (code) {
    case MaxErrorCode::Unspecified: return "Unspecified";
    case MaxErrorCode::NoFill: return "NoFill";
    case MaxErrorCode::AdLoadFailed: return "AdLoadFailed";
    case MaxErrorCode::AdDisplayFailed: return "AdDisplayFailed";
    case MaxErrorCode::NetworkError: return "NetworkError";
    case MaxErrorCode::NetworkTimeout: return "NetworkTimeout";
    case MaxErrorCode::NoNetwork: return "NoNetwork";
    case MaxErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case MaxErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case MaxErrorCode::DontKeepActivitiesEnabled: return "DontKeepActivitiesEnabled";
  }
  // Shares its text with the real Unspecified code, so the name alone cannot tell an unlisted code
  // from that one.
  return "Unspecified";
}

// MRec gives "mrec", which differs from the trace's kSquareBanner, "square_banner"; the other four
// match the trace's words.
std::string_view MaxAdFormatName(MaxAdFormat format) {
  switch (format) {
    case MaxAdFormat::Banner: return "banner";
    case MaxAdFormat::MRec: return "mrec";
    case MaxAdFormat::Interstitial: return "interstitial";
    case MaxAdFormat::Rewarded: return "rewarded";
    case MaxAdFormat::RewardedInterstitial: return "rewarded_interstitial";
  }
  return "banner";
}

std::string_view MaxAdViewPositionName(MaxAdViewPosition position) {
  switch (position) {
    case MaxAdViewPosition::TopLeft: return "TopLeft";
    case MaxAdViewPosition::TopCenter: return "TopCenter";
    case MaxAdViewPosition::TopRight: return "TopRight";
    case MaxAdViewPosition::Centered: return "Centered";
    case MaxAdViewPosition::CenterLeft: return "CenterLeft";
    case MaxAdViewPosition::CenterRight: return "CenterRight";
    case MaxAdViewPosition::BottomLeft: return "BottomLeft";
    case MaxAdViewPosition::BottomCenter: return "BottomCenter";
    case MaxAdViewPosition::BottomRight: return "BottomRight";
  }
  return "TopLeft";
}

}  // namespace device
