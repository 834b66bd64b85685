#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The AdMob SDK, as the app's AdMob adapters reach it: start-up, full-screen
// adverts (app-open, interstitial, rewarded, rewarded interstitial) and
// banner views.
//
// Threads. Every call below is made on the app's main thread. The SDK
// answers on a thread of its own: the start-up completion, every load
// answer and every advert event may come on any thread, in any order the
// network allows (below), unless RaiseAdEventsOnMainThread(true) was set
// before start-up, in which case they come on the main thread, outside any
// call of the app. Either way an event may come after the object it is
// about was destroyed or forgotten by the app: a handler must not assume
// its owner still exists.
//
// Order. For one full-screen advert: the load answer first; after Show, at
// most one of failed-to-show or opened; after opened, paid (usually once,
// possibly more or after the close), the reward for the rewarded formats
// (usually before the close, possibly never), and closed (possibly never).
// For a banner view: after LoadAd, loaded or load-failed, then paid once
// per impression while shown.
//
// Failures. Initialize, Show and a banner's Show/Hide may throw
// std::exception; nothing else does.
namespace device {

// What a failed load says.
struct AdMobLoadError {
  std::string message;
  std::string response_info;
  int32_t code = 0;
};

// What a failed display says.
struct AdMobAdError {
  std::string message;
  int32_t code = 0;
};

// A paid impression.
struct AdMobAdValue {
  int64_t value_micros = 0;
  std::string currency_code;
  int32_t precision = 0;  // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

struct AdMobReward {
  std::string type;
  double amount = 0;
};

// AdMob's own banner position numbers.
enum class AdMobAdPosition : int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
std::string_view AdMobAdPositionName(AdMobAdPosition position);

// A banner's size in density-independent pixels. The anchored adaptive size
// is as wide as the screen, its height the SDK's choice.
struct AdMobAdSize {
  int32_t width = 320;
  int32_t height = 50;
  bool adaptive = false;
  static constexpr AdMobAdSize Banner() { return {320, 50, false}; }
  static constexpr AdMobAdSize MediumRectangle() { return {300, 250, false}; }
};

enum class AdMobFormat { AppOpen, Interstitial, Rewarded, RewardedInterstitial };
std::string_view AdMobFormatName(AdMobFormat format);

// One loaded full-screen advert. The app holds it until it destroys it;
// the SDK may hold it a little longer, for the events still to come.
class AdMobFullScreenAd {
 public:
  struct Events {
    std::function<void()> closed;
    std::function<void(const AdMobAdError&)> failed_to_show;
    std::function<void()> opened;
    std::function<void(const AdMobAdValue&)> paid;
  };

  virtual ~AdMobFullScreenAd() = default;
  virtual AdMobFormat Format() const = 0;
  // The handlers the app wants; set before Show. Any left empty is not called.
  virtual void SetEvents(Events events) = 0;
  // Not yet shown, not destroyed and not expired on the network's side.
  virtual bool CanShowAd() const = 0;
  // App-open and interstitial adverts. May throw.
  virtual void Show() = 0;
  // The rewarded formats: `on_reward` comes, like the events, on the SDK's
  // thread. May throw.
  virtual void Show(std::function<void(const AdMobReward&)> on_reward) = 0;
  // The advert is gone for the app; later events may still come.
  virtual void Destroy() = 0;
};

// One banner view: created hidden or shown at a place, loaded, shown and
// hidden until destroyed.
class AdMobBannerView {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const AdMobLoadError&)> load_failed;
    std::function<void(const AdMobAdValue&)> paid;
  };

  virtual ~AdMobBannerView() = default;
  virtual void SetEvents(Events events) = 0;
  // Loads with an empty ad request; the answer is one of the events.
  virtual void LoadAd() = 0;
  virtual void Show() = 0;  // may throw
  virtual void Hide() = 0;  // may throw
  virtual void SetPosition(AdMobAdPosition position) = 0;
  // Top-left corner in density-independent pixels.
  virtual void SetPosition(int32_t x, int32_t y) = 0;
  virtual void Destroy() = 0;
};

// The load answer: an advert, or an error, or (seldom, but the SDK allows
// it) neither.
using AdMobLoadCallback =
    std::function<void(std::shared_ptr<AdMobFullScreenAd> ad, std::optional<AdMobLoadError> error)>;

class AdMobSdk {
 public:
  virtual ~AdMobSdk() = default;
  // Set before Initialize: events then come on the main thread.
  virtual void RaiseAdEventsOnMainThread(bool on_main_thread) = 0;
  // Starts the SDK; `on_complete` comes once when it has started (whatever
  // its adapters' status), or never. May throw.
  virtual void Initialize(std::function<void()> on_complete) = 0;
  // Loads one advert of the format for the unit, with an empty request.
  virtual void Load(AdMobFormat format, const std::string& ad_unit, AdMobLoadCallback on_loaded) = 0;
  virtual std::shared_ptr<AdMobBannerView> CreateBannerView(const std::string& ad_unit, AdMobAdSize size,
                                                             AdMobAdPosition position) = 0;
  // The anchored adaptive banner for the full screen width, in the current
  // orientation.
  virtual AdMobAdSize FullWidthAdaptiveBannerSize() = 0;
};

}  // namespace device
