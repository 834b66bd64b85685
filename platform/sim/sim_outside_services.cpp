/*
 * Stands in for the AppMetrica, GameAnalytics and Adjust SDKs by noting what the app asks of them.
 * Each call updates a counter, flag or copy that the class's getters expose, and writes a trace
 * event to the world. The calls do not depend on each other, so no order is enforced between
 * settings and start.
 */
#include "platform/sim/sim_outside_services.h"

#include "platform/device/device_trace.h"

namespace sim {

namespace {

// Shared by the three log setters so that their events have the same shape.
void Setting(engine::World& world, const char* service, const char* setting, engine::TraceValue value) {
  world.Trace(device::trace::kVerbose, {{device::trace::field::kService, service}, {device::trace::field::kSetting, setting}, {device::trace::field::kValue, value}});
}

}  // namespace

void SimAppMetrica::SendEventsBuffer() {
  ++flushes_;
  world_.Trace(device::trace::kFlush, {{device::trace::field::kService, "AppMetrica"}});
}

void SimGameAnalytics::SetInfoLogBuild(bool enabled) {
  info_build_ = enabled;
  Setting(world_, "GameAnalytics", "info_log_build", enabled);
}

void SimGameAnalytics::SetInfoLogEditor(bool enabled) {
  info_editor_ = enabled;
  Setting(world_, "GameAnalytics", "info_log_editor", enabled);
}

void SimGameAnalytics::SetVerboseLogBuild(bool enabled) {
  verbose_build_ = enabled;
  Setting(world_, "GameAnalytics", "verbose_log_build", enabled);
}

void SimGameAnalytics::Initialize() {
  // Repeated starts are counted, not ignored, so Starts() reveals a double initialisation.
  ++starts_;
  world_.Trace(device::trace::kServiceStart, {{device::trace::field::kService, "GameAnalytics"}});
}

void SimGameAnalytics::SubscribeMaxImpressions() {
  // A repeated call leaves the flag as it is but is traced again.
  subscribed_ = true;
  world_.Trace(device::trace::kServiceHook, {{device::trace::field::kService, "GameAnalytics"}, {device::trace::field::kKind, "max_impressions"}});
}

// Every value other than Sandbox is named production.
const char* AdjustEnvironmentName(device::AdjustEnvironment environment) {
  return environment == device::AdjustEnvironment::Sandbox ? "sandbox" : "production";
}

const char* AdjustLogLevelName(device::AdjustLogLevel level) {
  switch (level) {
    case device::AdjustLogLevel::Verbose: return "verbose";
    case device::AdjustLogLevel::Debug: return "debug";
    case device::AdjustLogLevel::Info: return "info";
    case device::AdjustLogLevel::Warn: return "warn";
    case device::AdjustLogLevel::Error: return "error";
    case device::AdjustLogLevel::Assert: return "assert";
    case device::AdjustLogLevel::Suppress: return "suppress";
  }
  // Reached only by a value outside the enumerators above, such as one cast from an integer.
  return "info";
}

void SimAdjust::InitSdk(const device::AdjustConfig& config) {
  ++starts_;
  // Each start overwrites the copy, so LastConfig() shows the latest one while Starts() tells how
  // many there were.
  last_ = config;
  world_.Trace(device::trace::kServiceStart, {{device::trace::field::kService, "Adjust"},
                                              {device::trace::field::kEnvironment, AdjustEnvironmentName(config.environment)},
                                              {device::trace::field::kLogLevel, AdjustLogLevelName(config.logLevel)}});
}

}  // namespace sim
