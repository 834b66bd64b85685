#include "platform/sim/sim_outside_services.h"

namespace sim {

namespace {

void Setting(engine::World& world, const char* service, const char* setting, nlohmann::ordered_json value) {
  world.Trace("verbose", {{"service", service}, {"setting", setting}, {"value", std::move(value)}});
}

}  // namespace

void SimAppMetrica::SendEventsBuffer() {
  ++flushes_;
  world_.Trace("flush", {{"service", "AppMetrica"}});
}

void SimMaxSdk::SetVerboseLogging(bool enabled) {
  verbose_ = enabled;
  Setting(world_, "MAX", "verbose", enabled);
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

void SimFirebase::SetLogLevel(device::FirebaseLogLevel level) {
  level_ = level;
  Setting(world_, "Firebase", "log_level", device::FirebaseLogLevelName(level));
}

}  // namespace sim
