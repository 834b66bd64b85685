#include "mediation/services/print.h"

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
