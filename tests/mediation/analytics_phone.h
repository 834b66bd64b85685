#pragma once

#include <string>
#include <vector>

#include "mediation/analytics/analytics_manager.h"
#include "mediation/common/startup_flags.h"
#include "mediation_phone.h"

namespace mediation_test {

// The analytics manager of the built mediation root, with its four
// reporters, on the simulated phone's services, which record what they are
// sent. GameAnalytics has been started (the start-up's fourth step), so its
// events go; Firebase's remote values are not in until a test says so.
struct AnalyticsPhone : MediationPhone {
  explicit AnalyticsPhone(const mediation_wiring::MediationRootSettings& settings = TestRootSettings())
      : MediationPhone(settings) {
    analytics = AnalyticsManager::Instance.Get();
    StartGameAnalytics(*this);
  }

  // GameAnalytics started as the start-up starts it: the service, then the
  // flag the reporter waits for.
  static void StartGameAnalytics(MediationPhone& phone) {
    phone.platform.GameAnalytics().Initialize();
    StartupFlags::GameAnalyticsInitialization = true;
  }

  // What the four services (and MAX's consent flag) were sent, in order,
  // one line a call: the service, then the fields that tell calls apart.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& e : trace.Events()) {
      const std::string type = e.value("type", "");
      if (type == "firebase_event") {
        out.push_back("firebase " + e.value("name", ""));
      } else if (type == "adjust_revenue") {
        out.push_back("adjust revenue " + e.value("source", "") +
                      (e.contains("unit") ? " " + e.value("unit", "") : ""));
      } else if (type == "adjust_event") {
        out.push_back("adjust event " + e.value("token", ""));
      } else if (type == "adjust_sharing") {
        std::string line = "adjust sharing";
        for (const auto& o : e["options"]) line += " " + o.value("key", "") + "=" + o.value("value", "");
        out.push_back(line);
      } else if (type == "appmetrica_revenue") {
        out.push_back("appmetrica revenue " + e.value("ad_type", "") +
                      (e.contains("ad_placement_name") ? " at " + e.value("ad_placement_name", "") : ""));
      } else if (type == "appmetrica_event") {
        out.push_back("appmetrica event " + e.value("name", "") + " " + e.value("parameters", ""));
      } else if (type == "ga_event") {
        const std::string kind = e.value("kind", "");
        std::string line = "ga " + kind;
        if (kind == "ad")
          line += " " + e.value("action", "") + " " + e.value("ad_type", "") + " " + e.value("sdk_name", "") + " " +
                  e.value("placement", "");
        else if (kind == "progression")
          line += " " + e.value("status", "") + " " + e.value("progression", "");
        else if (kind == "error")
          line += " " + e.value("severity", "") + " " + e.value("message", "");
        else if (kind == "design")
          line += " " + e.value("event_id", "");
        out.push_back(line);
      } else if (type == "max_consent") {
        out.push_back(std::string("max consent ") + (e.value("value", false) ? "true" : "false"));
      }
    }
    return out;
  }

  // The log's lines that start with this tag.
  std::vector<std::string> Tagged(const std::string& tag) const {
    std::vector<std::string> out;
    for (const std::string& line : Logs())
      if (line.rfind(tag, 0) == 0) out.push_back(line);
    return out;
  }

  // The remote values in, with the server's ShowVerbose on, so the tagged
  // log stays open.
  void RemoteValuesIn() {
    StartupFlags::FirebaseInitialized = true;
    facade->SHOW_VERBOSE = true;
  }

  void Frames(int count) { engine::test::RunFrames(world, count); }

  AnalyticsManager* analytics = nullptr;
};

// A paid value of AdMob and an impression of MAX, as the networks send them.
inline device::AdMobAdValue AdmobPaid(int64_t micros = 1234567, std::string currency = "USD") {
  return {micros, std::move(currency), 3};
}
inline device::MaxAdInfo MaxPaid(double revenue = 0.0042) {
  device::MaxAdInfo info;
  info.ad_unit_identifier = "00000000000000c1";
  info.ad_format = "INTER";
  info.network_name = "AppLovin";
  info.revenue = revenue;
  info.revenue_precision = "exact";
  return info;
}

}  // namespace mediation_test
