#pragma once

#include <string>
#include <vector>

#include "mediation/services/custom_ads_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace mediation_test {

// The mediation layer's root on the simulated phone: an SDK manager (in
// testing mode unless told otherwise, so the tagged log is open) beside the
// start-up flags, with every trace event kept.
struct MediationPhone {
  explicit MediationPhone(bool testing_mode = true) : platform(world) {
    world.SetTraceSink(&trace);
    engine::GameObject& root = world.CreateObject("KelvrinMediation");
    plugins = &root.AddComponent<PluginsInitializerScript>();
    manager = &root.AddComponent<SDKManager>();
    manager->InTestingMode = testing_mode;
    manager->pluginsInitializerScript = plugins;
  }

  // A facade as the remote values leave it.
  CustomAdsScript& Facade(bool show_verbose) {
    if (!facade) {
      facade = &world.Find("KelvrinMediation")->AddComponent<CustomAdsScript>();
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
