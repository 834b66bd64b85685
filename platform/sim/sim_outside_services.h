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

class SimGameAnalytics : public device::GameAnalyticsSdk {
 public:
  explicit SimGameAnalytics(engine::World& world) : world_(world) {}
  void SetInfoLogBuild(bool enabled) override;
  void SetInfoLogEditor(bool enabled) override;
  void SetVerboseLogBuild(bool enabled) override;
  device::GameAnalyticsSettings Settings() const override { return settings_; }
  void Initialize() override;
  void SubscribeMaxImpressions() override;
  bool InfoLogBuild() const { return info_build_; }
  bool InfoLogEditor() const { return info_editor_; }
  bool VerboseLogBuild() const { return verbose_build_; }

 private:
  engine::World& world_;
  bool info_build_ = false, info_editor_ = false, verbose_build_ = false;
  // As the app's settings object has them: Android, with the app's names.
  device::GameAnalyticsSettings settings_{{"Android"}, "Kelvrin", "Kelvrin Studio", "Armory", {"1.0"}};
  int starts_ = 0;
  bool subscribed_ = false;

 public:
  void SetSettings(device::GameAnalyticsSettings settings) { settings_ = std::move(settings); }
  int Starts() const { return starts_; }
  bool SubscribedToMax() const { return subscribed_; }
};

// Adjust as the simulated phone answers its start: what it was started with
// goes into the trace (`service_start` {service, environment, log_level}),
// never the app token, which stays here for a test to compare.
class SimAdjust : public device::AdjustSdk {
 public:
  explicit SimAdjust(engine::World& world) : world_(world) {}
  void InitSdk(const device::AdjustConfig& config) override;
  int Starts() const { return starts_; }
  const device::AdjustConfig& LastConfig() const { return last_; }

 private:
  engine::World& world_;
  int starts_ = 0;
  device::AdjustConfig last_;
};

const char* AdjustEnvironmentName(device::AdjustEnvironment environment);  // "sandbox", "production"
const char* AdjustLogLevelName(device::AdjustLogLevel level);              // "verbose", ..., "suppress"

}  // namespace sim
