#pragma once

#include "platform/device/outside_services.h"
#include "platform/engine/world.h"

namespace sim {

// The outside SDKs' housekeeping as the simulated phone answers it: each
// change is something sent to or set on a service, so each goes into the
// trace (`flush` {service}, `verbose` {service, setting, value}).
class SimAppMetrica : public device::AppMetrica {
 public:
  explicit SimAppMetrica(engine::World& world) : world_(world) {}
  void SendEventsBuffer() override;
  int Flushes() const { return flushes_; }

 private:
  engine::World& world_;
  int flushes_ = 0;
};

class SimMaxSdk : public device::MaxSdk {
 public:
  explicit SimMaxSdk(engine::World& world) : world_(world) {}
  void SetVerboseLogging(bool enabled) override;
  bool VerboseLogging() const { return verbose_; }

  // Until the simulated network arrives, MAX never starts and has nothing.
  void SetSdkKey(const std::string&) override {}
  void AddSdkInitializedHandler(std::function<void(const device::MaxSdkConfiguration&)>) override {}
  void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>&) override {}
  void InitializeSdk() override {}
  void Subscribe(device::MaxAdFormat, device::MaxAdEvents) override {}
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewardedAd(const std::string&) override {}
  bool IsRewardedAdReady(const std::string&) override { return false; }
  void ShowRewardedAd(const std::string&) override {}
  void LoadRewardedInterstitialAd(const std::string&) override {}
  bool IsRewardedInterstitialAdReady(const std::string&) override { return false; }
  void ShowRewardedInterstitialAd(const std::string&) override {}
  void CreateBanner(const std::string&, device::MaxAdViewPosition) override {}
  void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
  void SetBannerWidth(const std::string&, float) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void UpdateBannerPosition(const std::string&, device::MaxAdViewPosition) override {}
  void UpdateBannerPosition(const std::string&, float, float) override {}
  void CreateMRec(const std::string&, device::MaxAdViewPosition) override {}
  void ShowMRec(const std::string&) override {}
  void HideMRec(const std::string&) override {}
  void UpdateMRecPosition(const std::string&, device::MaxAdViewPosition) override {}
  void UpdateMRecPosition(const std::string&, float, float) override {}

 private:
  engine::World& world_;
  bool verbose_ = false;
};

class SimGameAnalytics : public device::GameAnalyticsSdk {
 public:
  explicit SimGameAnalytics(engine::World& world) : world_(world) {}
  void SetInfoLogBuild(bool enabled) override;
  void SetInfoLogEditor(bool enabled) override;
  void SetVerboseLogBuild(bool enabled) override;
  bool InfoLogBuild() const { return info_build_; }
  bool InfoLogEditor() const { return info_editor_; }
  bool VerboseLogBuild() const { return verbose_build_; }

 private:
  engine::World& world_;
  bool info_build_ = false, info_editor_ = false, verbose_build_ = false;
};

class SimFirebase : public device::FirebaseApp {
 public:
  explicit SimFirebase(engine::World& world) : world_(world) {}
  void SetLogLevel(device::FirebaseLogLevel level) override;
  device::FirebaseLogLevel LogLevel() const { return level_; }

 private:
  engine::World& world_;
  device::FirebaseLogLevel level_ = device::FirebaseLogLevel::Info;
};

}  // namespace sim
