#include "mediation/services/print.h"

#include <charconv>
#include <cmath>

#include "mediation/services/custom_ads_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace {

// The world of whichever owner decides whether the log is open: with the
// remote values in, the facade; before, the SDK manager. No owner, no log.
engine::World* GateWorld() {
  if (PluginsInitializerScript::FirebaseInitialized) {
    CustomAdsScript* facade = CustomAdsScript::Instance.Get();
    return facade && facade->SHOW_VERBOSE ? &facade->GetWorld() : nullptr;
  }
  SDKManager* manager = SDKManager::Instance.Get();
  return manager && manager->InTestingMode ? &manager->GetWorld() : nullptr;
}

}  // namespace

bool Print::IsOpen() { return GateWorld() != nullptr; }

void Print::Message(const std::vector<std::string>& messages) {
  if (!IsOpen()) return;
  DisplayMessage(messages);
}

void Print::DisplayMessage(const std::vector<std::string>& messages) {
  std::string line;
  for (const std::string& item : messages) {
    if (line.empty())
      line = item;
    else
      line += " : " + item;
  }
  if (engine::World* world = GateWorld()) world->Log(line);
}

std::string Print::Text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The longest fixed form of a double (a tiny subnormal) is under 800
  // characters.
  char buf[800];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}
