#include "platform/sim/sim_outside_services.h"

#include "platform/device/device_trace.h"

namespace sim {

namespace {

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
  ++starts_;
  world_.Trace(device::trace::kServiceStart, {{device::trace::field::kService, "GameAnalytics"}});
}

void SimGameAnalytics::SubscribeMaxImpressions() {
  subscribed_ = true;
  world_.Trace(device::trace::kServiceHook, {{device::trace::field::kService, "GameAnalytics"}, {device::trace::field::kKind, "max_impressions"}});
}

}  // namespace sim
