#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/admob_sdk.h"

namespace support {

// A scriptable AdMob for the adapters' tests: it records what the app asks
// of it (starts, loads by format and unit, shows, banner views and where
// they were put) and lets the test answer a waiting load, fire any advert
// event, and make a start or a show throw. It answers nothing by itself:
// every callback runs on whichever thread the test calls from, so a test
// may call from a std::thread to exercise the hand-over. Its records are
// guarded, so a worker and the test thread may use it in turn.
class FakeAdMobSdk : public device::AdMobSdk {
 public:
  class Ad : public device::AdMobFullScreenAd {
   public:
    Ad(device::AdMobFormat format, std::string unit) : format_(format), unit_(std::move(unit)) {}
    device::AdMobFormat Format() const override { return format_; }
    void SetEvents(Events events) override;
    bool CanShowAd() const override;
    void Show() override;
    void Show(std::function<void(const device::AdMobReward&)> on_reward) override;
    void Destroy() override;

    // ---- what the test reads
    const std::string& Unit() const { return unit_; }
    int Shows() const;
    bool Destroyed() const;
    bool HasEvents() const;

    // ---- what the test scripts
    void SetCanShow(bool can_show);
    // The next Show throws std::runtime_error with this text.
    void ThrowOnShow(std::string failure);
    // The network's events, on the calling thread. Each calls the handler
    // the app set (none before SetEvents: the call does nothing).
    void Close();
    void FailToShow(device::AdMobAdError error = {"show failed", 7});
    void Open();
    void Pay(device::AdMobAdValue value = {1500, "USD", 3});
    void Reward(device::AdMobReward reward = {"coins", 10});

   private:
    Events Handlers() const;
    mutable std::mutex lock_;
    const device::AdMobFormat format_;
    const std::string unit_;
    Events events_;
    bool has_events_ = false;
    std::function<void(const device::AdMobReward&)> on_reward_;
    bool can_show_ = true;
    int shows_ = 0;
    bool destroyed_ = false;
    std::optional<std::string> throw_on_show_;
  };

  class Banner : public device::AdMobBannerView {
   public:
    Banner(std::string unit, device::AdMobAdSize size, device::AdMobAdPosition position);
    void SetEvents(Events events) override;
    void LoadAd() override;
    void Show() override;
    void Hide() override;
    void SetPosition(device::AdMobAdPosition position) override;
    void SetPosition(int32_t x, int32_t y) override;
    void Destroy() override;

    const std::string& Unit() const { return unit_; }
    device::AdMobAdSize Size() const { return size_; }
    // Every call, in order: "create Bottom", "load", "hide", "show",
    // "position TopLeft", "position 10,20", "destroy".
    std::vector<std::string> Calls() const;
    bool Visible() const;
    bool Destroyed() const;

    void ThrowOnShow(std::string failure);
    void ThrowOnHide(std::string failure);
    void Loaded();
    void FailToLoad(device::AdMobLoadError error = {"No fill.", "{}", 3});
    void Pay(device::AdMobAdValue value = {200, "USD", 1});

   private:
    Events Handlers() const;
    mutable std::mutex lock_;
    const std::string unit_;
    const device::AdMobAdSize size_;
    Events events_;
    std::vector<std::string> calls_;
    bool visible_ = true;
    bool destroyed_ = false;
    std::optional<std::string> throw_on_show_, throw_on_hide_;
  };

  // ---- device::AdMobSdk
  void RaiseAdEventsOnMainThread(bool on_main_thread) override;
  void Initialize(std::function<void()> on_complete) override;
  void Load(device::AdMobFormat format, const std::string& ad_unit, device::AdMobLoadCallback on_loaded) override;
  std::shared_ptr<device::AdMobBannerView> CreateBannerView(const std::string& ad_unit, device::AdMobAdSize size,
                                                             device::AdMobAdPosition position) override;
  device::AdMobAdSize FullWidthAdaptiveBannerSize() override { return kAdaptiveSize; }
  static constexpr device::AdMobAdSize kAdaptiveSize{412, 62, true};

  // ---- what the test reads
  // The main-thread option as set before the last Initialize, and how many
  // Initialize calls came.
  std::optional<bool> EventsOnMainThread() const;
  int Initializes() const;
  // Every load asked for, as "format unit", in order.
  std::vector<std::string> Loads() const;
  // Loads of the format asked for so far, and those not yet answered.
  int LoadsOf(device::AdMobFormat format) const;
  int PendingOf(device::AdMobFormat format) const;
  // Banner views made, oldest first.
  std::vector<std::shared_ptr<Banner>> Banners() const;
  std::shared_ptr<Banner> LastBanner() const;

  // ---- what the test scripts
  // The next Initialize throws std::runtime_error with this text.
  void ThrowOnInitialize(std::string failure);
  // Calls the completion the app gave (once).
  void CompleteInitialize();
  // Answers the oldest waiting load of the format: with a new advert (also
  // returned), an error, or neither. False/null when none waits.
  std::shared_ptr<Ad> Fill(device::AdMobFormat format);
  bool Fail(device::AdMobFormat format, device::AdMobLoadError error = {"No fill.", "{}", 3});
  bool AnswerNeither(device::AdMobFormat format);

 private:
  struct PendingLoad {
    device::AdMobFormat format;
    std::string unit;
    device::AdMobLoadCallback callback;
  };
  // Takes the oldest waiting load of the format off the list.
  std::optional<PendingLoad> Take(device::AdMobFormat format);

  mutable std::mutex lock_;
  std::optional<bool> events_on_main_thread_;
  int initializes_ = 0;
  std::function<void()> on_complete_;
  std::optional<std::string> throw_on_initialize_;
  std::vector<std::string> loads_;
  std::vector<PendingLoad> pending_;
  std::vector<std::shared_ptr<Banner>> banners_;
};

}  // namespace support
