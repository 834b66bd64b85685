#include "mediation/analytics/game_analytics_event_script.h"

#include <optional>
#include <string>

#include "mediation/common/print.h"
#include "platform/device/outside_services.h"

namespace {

void Line(const std::string& text) { Print::Message({std::string(Print::sdk), text}); }

// "Label: value" for a value that is there and not empty, else "Label: " and
// what stands for a missing one.
void Named(const std::string& label, const std::optional<std::string>& value, const std::string& missing) {
  Line(label + ": " + (value && !value->empty() ? *value : missing));
}

}  // namespace

void GameAnalyticsEventScript::PrintGAConfigValues(engine::World& world) {
  device::GameAnalyticsSettings settings;
  if (const auto* ga = world.GetServices().Get<device::GameAnalyticsSdk>()) settings = ga->Settings();
  // Only an Android build is a right one for this app.
  if (!settings.platforms.empty() && settings.platforms.front() == "Android")
    Line("GA Platform: Android");
  else
    Line("GA Platform: Is either not set or have incorrect platform");
  Named("GA Organization", settings.organization, "Is Not Set");
  Named("GA Studio", settings.studio, "Is Not Set");
  Named("GA GameName", settings.game, "Is Not Set");
  Named("GA Version",
        settings.build.empty() ? std::nullopt : std::optional<std::string>(settings.build.front()), "-");
}
