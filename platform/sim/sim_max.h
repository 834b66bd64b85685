#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/max_sdk.h"
#include "platform/sim/sim_ad_network.h"

namespace sim {

// The AppLovin MAX SDK as the simulated phone answers it. MAX keeps the
// adverts itself, per ad unit: a load's answer makes the unit ready (or
// not), a Show plays the unit's advert until the person closes it. Banners
// and medium rectangles are created hidden and start loading at once; they
// load once (no automatic refresh: a refresh would only repeat the same
// answers every 30 s) and pay once each time they are shown with an
// advert. Every answer comes on the network's own thread; every call and
// every answer goes into the trace, ad units and the SDK key never do.
class SimMax : public device::MaxSdk, public SimAdNetwork {
 public:
  // What MAX tells of a paid impression, per format.
  struct Paid {
    double revenue = 0.001;
    std::string network_name = "AppLovin";
    std::string precision = "exact";
  };

  SimMax(engine::World& world, SimAdUser& user);
  ~SimMax() override;

  // ---- device::MaxSdk
  void SetVerboseLogging(bool enabled) override;
  void SetSdkKey(const std::string& sdk_key) override;
  void AddSdkInitializedHandler(std::function<void(const device::MaxSdkConfiguration&)> handler) override;
  void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) override;
  void InitializeSdk() override;
  void SetHasUserConsent(bool consent) override;
  void Subscribe(device::MaxAdFormat format, device::MaxAdEvents events) override;
  void LoadInterstitial(const std::string& ad_unit) override { LoadFullScreen(device::MaxAdFormat::Interstitial, ad_unit); }
  bool IsInterstitialReady(const std::string& ad_unit) override { return Ready(device::MaxAdFormat::Interstitial, ad_unit); }
  void ShowInterstitial(const std::string& ad_unit) override { ShowFullScreen(device::MaxAdFormat::Interstitial, ad_unit); }
  void LoadRewardedAd(const std::string& ad_unit) override { LoadFullScreen(device::MaxAdFormat::Rewarded, ad_unit); }
  bool IsRewardedAdReady(const std::string& ad_unit) override { return Ready(device::MaxAdFormat::Rewarded, ad_unit); }
  void ShowRewardedAd(const std::string& ad_unit) override { ShowFullScreen(device::MaxAdFormat::Rewarded, ad_unit); }
  void LoadRewardedInterstitialAd(const std::string& ad_unit) override {
    LoadFullScreen(device::MaxAdFormat::RewardedInterstitial, ad_unit);
  }
  bool IsRewardedInterstitialAdReady(const std::string& ad_unit) override {
    return Ready(device::MaxAdFormat::RewardedInterstitial, ad_unit);
  }
  void ShowRewardedInterstitialAd(const std::string& ad_unit) override {
    ShowFullScreen(device::MaxAdFormat::RewardedInterstitial, ad_unit);
  }
  void CreateBanner(const std::string& ad_unit, device::MaxAdViewPosition position) override {
    CreateView(device::MaxAdFormat::Banner, ad_unit, position);
  }
  void SetBannerExtraParameter(const std::string& ad_unit, const std::string& key, const std::string& value) override;
  void SetBannerWidth(const std::string& ad_unit, float width) override;
  void ShowBanner(const std::string& ad_unit) override { ShowView(device::MaxAdFormat::Banner, ad_unit, true); }
  void HideBanner(const std::string& ad_unit) override { ShowView(device::MaxAdFormat::Banner, ad_unit, false); }
  void UpdateBannerPosition(const std::string& ad_unit, device::MaxAdViewPosition position) override {
    MoveView(device::MaxAdFormat::Banner, ad_unit, position);
  }
  void UpdateBannerPosition(const std::string& ad_unit, float x, float y) override {
    MoveView(device::MaxAdFormat::Banner, ad_unit, x, y);
  }
  void CreateMRec(const std::string& ad_unit, device::MaxAdViewPosition position) override {
    CreateView(device::MaxAdFormat::MRec, ad_unit, position);
  }
  void ShowMRec(const std::string& ad_unit) override { ShowView(device::MaxAdFormat::MRec, ad_unit, true); }
  void HideMRec(const std::string& ad_unit) override { ShowView(device::MaxAdFormat::MRec, ad_unit, false); }
  void UpdateMRecPosition(const std::string& ad_unit, device::MaxAdViewPosition position) override {
    MoveView(device::MaxAdFormat::MRec, ad_unit, position);
  }
  void UpdateMRecPosition(const std::string& ad_unit, float x, float y) override {
    MoveView(device::MaxAdFormat::MRec, ad_unit, x, y);
  }

  // ---- scripting and reading back
  bool VerboseLogging() const { return verbose_; }
  bool HasSdkKey() const { return has_key_; }
  // The user's consent flag as last set; none until the app sets it.
  std::optional<bool> HasUserConsent() const { return consent_; }
  const std::vector<std::string>& TestDevices() const { return test_devices_; }
  void SetPaid(std::string_view format, Paid paid) { paid_[std::string(format)] = std::move(paid); }
  Paid PaidFor(std::string_view format) const;
  // Whether a banner or medium rectangle of the unit is up, loaded, and
  // its width as last set.
  bool ViewShown(device::MaxAdFormat format, const std::string& ad_unit) const;
  bool ViewLoaded(device::MaxAdFormat format, const std::string& ad_unit) const;
  float ViewWidth(device::MaxAdFormat format, const std::string& ad_unit) const;
  // Every banner and medium rectangle made, as the phone has it.
  struct ViewState {
    device::MaxAdFormat format = device::MaxAdFormat::Banner;
    device::MaxAdViewPosition position = device::MaxAdViewPosition::TopCenter;
    std::optional<std::pair<float, float>> corner;  // placed by its top-left corner, dp
    float width = 0, height = 0;
    bool width_set = false;  // by SetBannerWidth; MAX's banner is as wide as the screen until then
    bool shown = false;
    bool loaded = false;
  };
  std::vector<ViewState> Views() const;

  // The trace's name of a format (a medium rectangle is a square banner).
  static std::string_view FormatName(device::MaxAdFormat format);
  // MAX's own name of a format in an advert's information ("INTER", ...).
  static std::string_view InfoFormat(device::MaxAdFormat format);

 protected:
  AdShowOutcome AlreadyShowing() const override;

 private:
  struct View {
    device::MaxAdViewPosition position = device::MaxAdViewPosition::TopCenter;
    float width = 0;
    float height = 0;
    bool shown = false;
    bool loaded = false;
    bool paid_this_show = false;
    uint64_t generation = 0;  // a new CreateBanner on the unit starts a new view
    std::optional<std::pair<float, float>> corner;
    bool width_set = false;
  };
  using Key = std::pair<device::MaxAdFormat, std::string>;

  void LoadFullScreen(device::MaxAdFormat format, const std::string& ad_unit);
  bool Ready(device::MaxAdFormat format, const std::string& ad_unit) const;
  void ShowFullScreen(device::MaxAdFormat format, const std::string& ad_unit);
  void CreateView(device::MaxAdFormat format, const std::string& ad_unit, device::MaxAdViewPosition position);
  void ShowView(device::MaxAdFormat format, const std::string& ad_unit, bool show);
  void MoveView(device::MaxAdFormat format, const std::string& ad_unit, device::MaxAdViewPosition position);
  void MoveView(device::MaxAdFormat format, const std::string& ad_unit, float x, float y);
  void PayOnce(device::MaxAdFormat format, const std::string& ad_unit, View& view);

  device::MaxAdInfo Info(device::MaxAdFormat format, const std::string& ad_unit) const;
  // The subscribers' handlers as they are now, for one delivery.
  const std::vector<device::MaxAdEvents>& Subscribers(device::MaxAdFormat format) const;
  std::function<void()> PaidDelivery(device::MaxAdFormat format, const std::string& ad_unit, std::string_view thread);
  AdPlay::Deliverer LoadAnswer(device::MaxAdFormat format, const std::string& ad_unit, const AdLoadOutcome& outcome,
                               uint64_t generation);

  bool verbose_ = false;
  bool has_key_ = false;
  std::optional<bool> consent_;
  std::vector<std::string> test_devices_;
  std::vector<std::function<void(const device::MaxSdkConfiguration&)>> started_handlers_;
  std::map<device::MaxAdFormat, std::vector<device::MaxAdEvents>> subscribers_;
  std::map<Key, device::MaxAdInfo> ready_;
  std::map<Key, View> views_;
  uint64_t next_generation_ = 1;
  std::map<std::string, Paid, std::less<>> paid_;
};

}  // namespace sim
