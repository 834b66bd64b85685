#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The AppLovin MAX SDK, as the app's MAX adapters reach it. Unlike AdMob,
// MAX keeps the advert itself, per ad unit: the app loads a unit, asks
// whether it is ready and shows it by unit.
//
// Threads. Every call below is made on the app's main thread. The started
// event and every advert event come on a thread of the SDK's, never inside
// a call of the app, in any order the network allows (below); they carry
// the ad unit they are about.
//
// Order. Per unit: a load answers loaded or load-failed; a shown advert
// gives displayed or display-failed; after displayed, revenue-paid (usually
// once, possibly again or after the hide), for rewarded formats the reward
// (usually before the hide, possibly twice, late or never), clicked, and
// hidden (possibly never). A banner or medium rectangle answers each of its
// automatic loads with loaded or load-failed, and pays per impression.
//
// Failures. SetSdkKey, InitializeSdk and the Show calls may throw
// std::exception; nothing else does.
namespace device {

// MAX's error codes, logged by name.
enum class MaxErrorCode : int32_t {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  DontKeepActivitiesEnabled = -5602,
};
// The code's name as the SDK prints it ("NoFill", ...).
std::string_view MaxErrorCodeName(MaxErrorCode code);

struct MaxErrorInfo {
  MaxErrorCode code = MaxErrorCode::Unspecified;
  std::string message;
};

// What MAX tells about one advert (its impression, for revenue).
struct MaxAdInfo {
  std::string ad_unit_identifier;
  std::string ad_format;  // "BANNER", "MREC", "INTER", "REWARDED", "REWARDED_INTER"
  std::string network_name;
  std::string network_placement;
  std::string placement;
  std::string creative_identifier;
  double revenue = 0;  // in US dollars; -1 when unknown
  std::string revenue_precision;  // "publisher_defined", "exact", "estimated", "undefined"
};

struct MaxReward {
  std::string label;
  int32_t amount = 0;
};

struct MaxSdkConfiguration {
  bool is_successfully_initialized = true;
  std::string country_code;
};

enum class MaxAdFormat { Banner, MRec, Interstitial, Rewarded, RewardedInterstitial };
std::string_view MaxAdFormatName(MaxAdFormat format);

// MAX's own position numbers, for banners and medium rectangles alike.
enum class MaxAdViewPosition : int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};
std::string_view MaxAdViewPositionName(MaxAdViewPosition position);

// The handlers of one format; any left empty is not called. Banners and
// medium rectangles use loaded, load_failed and revenue_paid only.
struct MaxAdEvents {
  std::function<void(const std::string& ad_unit, const MaxAdInfo&)> loaded;
  std::function<void(const std::string& ad_unit, const MaxErrorInfo&)> load_failed;
  std::function<void(const std::string& ad_unit, const MaxErrorInfo&, const MaxAdInfo&)> display_failed;
  std::function<void(const std::string& ad_unit, const MaxAdInfo&)> displayed;
  std::function<void(const std::string& ad_unit, const MaxAdInfo&)> clicked;
  std::function<void(const std::string& ad_unit, const MaxAdInfo&)> hidden;
  std::function<void(const std::string& ad_unit, const MaxReward&, const MaxAdInfo&)> received_reward;
  std::function<void(const std::string& ad_unit, const MaxAdInfo&)> revenue_paid;
};

class MaxSdk {
 public:
  virtual ~MaxSdk() = default;
  virtual void SetVerboseLogging(bool enabled) = 0;

  // ---- start-up
  virtual void SetSdkKey(const std::string& sdk_key) = 0;
  // Adds a handler of the started event.
  virtual void AddSdkInitializedHandler(std::function<void(const MaxSdkConfiguration&)> handler) = 0;
  virtual void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) = 0;
  virtual void InitializeSdk() = 0;
  // The user's consent to personalised advertising, as the app gathered
  // it; main thread.
  virtual void SetHasUserConsent(bool consent) = 0;

  // ---- events: adds handlers of one format's events
  virtual void Subscribe(MaxAdFormat format, MaxAdEvents events) = 0;

  // ---- full-screen formats, by unit
  virtual void LoadInterstitial(const std::string& ad_unit) = 0;
  virtual bool IsInterstitialReady(const std::string& ad_unit) = 0;
  virtual void ShowInterstitial(const std::string& ad_unit) = 0;
  virtual void LoadRewardedAd(const std::string& ad_unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& ad_unit) = 0;
  virtual void ShowRewardedAd(const std::string& ad_unit) = 0;
  virtual void LoadRewardedInterstitialAd(const std::string& ad_unit) = 0;
  virtual bool IsRewardedInterstitialAdReady(const std::string& ad_unit) = 0;
  virtual void ShowRewardedInterstitialAd(const std::string& ad_unit) = 0;

  // ---- banners and medium rectangles: created hidden-or-shown at a
  // position, they load (and refresh) by themselves
  virtual void CreateBanner(const std::string& ad_unit, MaxAdViewPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& ad_unit, const std::string& key, const std::string& value) = 0;
  virtual void SetBannerWidth(const std::string& ad_unit, float width) = 0;
  virtual void ShowBanner(const std::string& ad_unit) = 0;
  virtual void HideBanner(const std::string& ad_unit) = 0;
  virtual void UpdateBannerPosition(const std::string& ad_unit, MaxAdViewPosition position) = 0;
  // Top-left corner in density-independent pixels.
  virtual void UpdateBannerPosition(const std::string& ad_unit, float x, float y) = 0;
  virtual void CreateMRec(const std::string& ad_unit, MaxAdViewPosition position) = 0;
  virtual void ShowMRec(const std::string& ad_unit) = 0;
  virtual void HideMRec(const std::string& ad_unit) = 0;
  virtual void UpdateMRecPosition(const std::string& ad_unit, MaxAdViewPosition position) = 0;
  virtual void UpdateMRecPosition(const std::string& ad_unit, float x, float y) = 0;
};

}  // namespace device
