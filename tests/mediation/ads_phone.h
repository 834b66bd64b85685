#pragma once

#include <string>
#include <vector>

#include "mediation/ads/ads_manager.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation_phone.h"

namespace mediation_test {

// The mediation root with the facade and an ads manager on it, on a phone
// of `memory_mb` (testing mode, so the tagged log is open). The ads
// manager has no networks unless a test gives it some.
struct AdsPhone : MediationPhone {
  explicit AdsPhone(int32_t memory_mb = 4096) {
    world.Device().system_memory_mb = memory_mb;
    engine::GameObject& root = *world.Find("KelvrinMediation");
    facade = &root.AddComponent<CustomAdsScript>();
    ads = &world.CreateObject("AdsManager", &root).AddComponent<AdsManager>();
    manager->adsManager = ads;
  }

  // The ad_request events so far, as "format placement: outcome" with the
  // network after a slash when there is one.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("ad_request")) {
      std::string line = e.value("format", "") + " " + e.value("placement", "") + ": " + e.value("outcome", "");
      if (e.contains("network")) line += " / " + e.value("network", "");
      out.push_back(line);
    }
    return out;
  }
  std::string LastOutcome() const {
    const auto requests = trace.OfType("ad_request");
    return requests.empty() ? "(none)" : requests.back().value("outcome", "");
  }

  void Frames(int count) { engine::test::RunFrames(world, count); }
  // Game time passes in frames of 1/60 s.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  AdsManager* ads = nullptr;
};

}  // namespace mediation_test
