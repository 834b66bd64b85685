#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/max_sdk.h"

namespace engine::test {

// A MAX SDK a test scripts by hand: it records what the app asks of it, as
// one readable line a call, and fires whatever event the test names, on the
// calling thread (the test's own or a worker it starts). The SDK key is kept
// apart and never written into a line.
class FakeMaxSdk : public device::MaxSdk {
 public:
  // ---- what was asked, in order ("LoadInterstitial unit-i", ...)
  std::vector<std::string> Calls() const;
  // Only the lines that start with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;
  void ClearCalls();
  std::string SdkKey() const;
  // The clock each load is stamped with (game time, say); 0 without one.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // When each load of the unit was asked for, by that clock.
  std::vector<double> LoadTimes(const std::string& unit) const;
  // The exact coordinates of every fixed-position move, in order.
  std::vector<std::pair<float, float>> Coordinates() const;

  // ---- scripting
  void SetReady(const std::string& unit, bool ready);
  // Non-empty: the call throws std::runtime_error with this message.
  std::string throw_on_sdk_key, throw_on_initialize, throw_on_show;

  // ---- events, on the calling thread, to every handler subscribed
  void FireStarted(const device::MaxSdkConfiguration& configuration = {});
  void FireLoaded(device::MaxAdFormat format, const std::string& unit);
  void FireLoadFailed(device::MaxAdFormat format, const std::string& unit,
                      device::MaxErrorCode code = device::MaxErrorCode::NoFill);
  void FireDisplayFailed(device::MaxAdFormat format, const std::string& unit,
                         device::MaxErrorCode code = device::MaxErrorCode::AdDisplayFailed);
  void FireDisplayed(device::MaxAdFormat format, const std::string& unit);
  void FireClicked(device::MaxAdFormat format, const std::string& unit);
  void FireHidden(device::MaxAdFormat format, const std::string& unit);
  void FireReward(device::MaxAdFormat format, const std::string& unit);
  void FireRevenuePaid(device::MaxAdFormat format, const std::string& unit, double revenue = 0.0125);
  // Subscriptions made for the format so far.
  size_t Subscriptions(device::MaxAdFormat format) const;

  // ---- device::MaxSdk
  void SetVerboseLogging(bool enabled) override;
  void SetSdkKey(const std::string& sdk_key) override;
  void AddSdkInitializedHandler(std::function<void(const device::MaxSdkConfiguration&)> handler) override;
  void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) override;
  void InitializeSdk() override;
  void SetHasUserConsent(bool consent) override;
  void Subscribe(device::MaxAdFormat format, device::MaxAdEvents events) override;
  void LoadInterstitial(const std::string& ad_unit) override;
  bool IsInterstitialReady(const std::string& ad_unit) override;
  void ShowInterstitial(const std::string& ad_unit) override;
  void LoadRewardedAd(const std::string& ad_unit) override;
  bool IsRewardedAdReady(const std::string& ad_unit) override;
  void ShowRewardedAd(const std::string& ad_unit) override;
  void LoadRewardedInterstitialAd(const std::string& ad_unit) override;
  bool IsRewardedInterstitialAdReady(const std::string& ad_unit) override;
  void ShowRewardedInterstitialAd(const std::string& ad_unit) override;
  void CreateBanner(const std::string& ad_unit, device::MaxAdViewPosition position) override;
  void SetBannerExtraParameter(const std::string& ad_unit, const std::string& key, const std::string& value) override;
  void SetBannerWidth(const std::string& ad_unit, float width) override;
  void ShowBanner(const std::string& ad_unit) override;
  void HideBanner(const std::string& ad_unit) override;
  void UpdateBannerPosition(const std::string& ad_unit, device::MaxAdViewPosition position) override;
  void UpdateBannerPosition(const std::string& ad_unit, float x, float y) override;
  void CreateMRec(const std::string& ad_unit, device::MaxAdViewPosition position) override;
  void ShowMRec(const std::string& ad_unit) override;
  void HideMRec(const std::string& ad_unit) override;
  void UpdateMRecPosition(const std::string& ad_unit, device::MaxAdViewPosition position) override;
  void UpdateMRecPosition(const std::string& ad_unit, float x, float y) override;

 private:
  void Note(std::string line);
  void NoteLoad(const std::string& what, const std::string& unit);
  void NoteShow(const std::string& what, const std::string& unit);
  // The handlers of one format, copied so none runs under the lock.
  std::vector<device::MaxAdEvents> HandlersOf(device::MaxAdFormat format) const;

  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  std::string sdk_key_;
  std::function<double()> clock_;
  std::map<std::string, std::vector<double>> load_times_;
  std::vector<std::pair<float, float>> coordinates_;
  std::set<std::string> ready_;
  std::vector<std::function<void(const device::MaxSdkConfiguration&)>> started_handlers_;
  std::multimap<device::MaxAdFormat, device::MaxAdEvents> handlers_;
};

}  // namespace engine::test
