#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/admob_sdk.h"
#include "platform/sim/sim_ad_network.h"

namespace sim {

// The AdMob SDK as the simulated phone answers it. Start-up completes after
// a delay (or throws, or never completes); each load takes the next queued
// outcome of its format (or fills after 0.3 s); a shown advert stays on
// screen until the person closes it; every call and every answer goes into
// the trace (ad units never do). Answers come on the network's own thread
// unless RaiseAdEventsOnMainThread(true) was asked for (and the
// worker_thread fault is off): then on the main thread, from the frame's
// start, outside any call of the app.
class SimAdMob : public device::AdMobSdk, public SimAdNetwork {
 public:
  // What a paid impression is worth, per format.
  struct Paid {
    int64_t value_micros = 1000;
    std::string currency = "USD";
    int32_t precision = 3;
  };
  // AdMob's own codes for what the sim answers unless told otherwise.
  static constexpr int32_t kNoFillCode = 3;
  static constexpr std::string_view kNoFillMessage = "No fill.";
  static constexpr int32_t kAlreadyShownCode = 1;
  static constexpr int32_t kNotReadyCode = 2;
  static constexpr int32_t kAnotherShowingCode = 3;

  SimAdMob(engine::World& world, SimAdUser& user);
  ~SimAdMob() override;

  // ---- device::AdMobSdk
  void RaiseAdEventsOnMainThread(bool on_main_thread) override;
  void Initialize(std::function<void()> on_complete) override;
  void Load(device::AdMobFormat format, const std::string& ad_unit, device::AdMobLoadCallback on_loaded) override;
  std::shared_ptr<device::AdMobBannerView> CreateBannerView(const std::string& ad_unit, device::AdMobAdSize size,
                                                             device::AdMobAdPosition position) override;
  device::AdMobAdSize FullWidthAdaptiveBannerSize() override;

  // ---- scripting and reading back
  void SetPaid(std::string_view format, Paid paid) { paid_[std::string(format)] = std::move(paid); }
  Paid PaidFor(std::string_view format) const;
  bool EventsOnMainThread() const { return main_thread_; }
  int StartCalls() const { return start_calls_; }
  // A banner view the app holds and has not destroyed, as the phone has it.
  struct BannerState {
    std::string_view format;
    device::AdMobAdSize size;
    device::AdMobAdPosition position = device::AdMobAdPosition::Bottom;
    std::optional<std::pair<int32_t, int32_t>> corner;  // placed by its top-left corner, dp
    bool visible = false;
    bool loaded = false;
  };
  // Oldest first.
  std::vector<BannerState> BannerViews() const;

  // The trace's name of a full-screen format, and of a banner view's size.
  static std::string_view FormatName(device::AdMobFormat format) { return device::AdMobFormatName(format); }
  static std::string_view BannerFormat(device::AdMobAdSize size);

 protected:
  bool AnswersOnMainThread() const override { return main_thread_ && !HasFault(AdFault::kWorkerThread); }
  AdShowOutcome AlreadyShowing() const override;

 private:
  class FullScreenAd;
  class BannerView;
  friend class FullScreenAd;
  friend class BannerView;

  std::vector<AdTraceField> LoadFailedFields(std::string_view format, const device::AdMobLoadError& error,
                                             std::string_view thread) const;
  device::AdMobLoadError LoadError(const AdLoadOutcome& outcome) const;
  device::AdMobAdValue PaidValue(std::string_view format) const;
  // A paid event of a full-screen advert or a banner view, recorded when it
  // falls due; `handler` is the advert's paid handler as it is then.
  std::function<void()> PaidDelivery(std::string_view format, std::string_view thread,
                                     const std::function<void(const device::AdMobAdValue&)>& handler);

  // Adverts and banner views ask this before they reach back: the app may
  // hold them after the phone's services are gone.
  std::shared_ptr<SimAdMob*> alive_;
  bool main_thread_ = false;
  int start_calls_ = 0;
  std::map<std::string, Paid, std::less<>> paid_;
  std::vector<std::weak_ptr<BannerView>> views_;
};

}  // namespace sim
