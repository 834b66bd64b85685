#pragma once

#include <string>
#include <vector>

#include "mediation/services/custom_ads_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/sdk_manager.h"
#include "mediation/wiring/mediation_root.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace mediation_test {

// The root's settings for a test: the components' own scene values, in
// testing mode unless told otherwise (so the tagged log is open), and no
// units, key, token or links; a rig names the ones its tests look for.
inline mediation_wiring::MediationRootSettings TestRootSettings(bool testing_mode = true) {
  mediation_wiring::MediationRootSettings settings;
  settings.scene.testing_mode = testing_mode;
  return settings;
}

// The mediation layer's root on the simulated phone, laid out by the app's
// own builder from test settings, with every trace event kept.
struct MediationPhone {
  explicit MediationPhone(bool testing_mode = true) : MediationPhone(TestRootSettings(testing_mode)) {}
  explicit MediationPhone(const mediation_wiring::MediationRootSettings& settings) : platform(world) {
    world.SetTraceSink(&trace);
    manager = &mediation_wiring::BuildMediationRoot(world, settings);
    plugins = manager->pluginsInitializerScript.Get();
    facade = manager->Object().GetComponent<CustomAdsScript>();
  }

  // A root of the SDK manager and its start-up flags alone, for the tests
  // of one component that must meet no other part of the layer: no facade
  // until a test asks for one, no watcher, no links, no ads manager.
  struct SdkManagerAlone {};
  explicit MediationPhone(SdkManagerAlone, bool testing_mode = true) : platform(world) {
    world.SetTraceSink(&trace);
    engine::GameObject& root = world.CreateObject(std::string(mediation_wiring::kMediationRoot));
    plugins = &root.AddComponent<PluginsInitializerScript>();
    manager = &root.AddComponent<SDKManager>();
    manager->InTestingMode = testing_mode;
    manager->pluginsInitializerScript = plugins;
  }

  // The facade as the remote values leave it (made first on a root of the
  // SDK manager alone).
  CustomAdsScript& Facade(bool show_verbose) {
    if (!facade) {
      facade = &world.Find(mediation_wiring::kMediationRoot)->AddComponent<CustomAdsScript>();
      CustomAdsScript::Instance = facade;
    }
    facade->SHOW_VERBOSE = show_verbose;
    return *facade;
  }

  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("log")) out.push_back(e.value("text", ""));
    return out;
  }
  // The trace's events of these types, as "type:field=value" for the field
  // that tells them apart, in order.
  std::vector<std::string> Story(const std::vector<std::string>& types) const {
    std::vector<std::string> out;
    for (const auto& e : trace.Events()) {
      const std::string type = e.value("type", "");
      bool wanted = false;
      for (const auto& t : types) wanted = wanted || t == type;
      if (!wanted) continue;
      if (type == "log")
        out.push_back("log:" + e.value("text", ""));
      else if (type == "activity")
        out.push_back("activity:" + e.value("call", ""));
      else if (type == "dialog")
        out.push_back("dialog:" + e.value("action", ""));
      else
        out.push_back(type);
    }
    return out;
  }

  engine::World world;
  engine::test::TraceKeeper trace;
  sim::SimPlatform platform;
  PluginsInitializerScript* plugins = nullptr;
  SDKManager* manager = nullptr;
  CustomAdsScript* facade = nullptr;
};

}  // namespace mediation_test
