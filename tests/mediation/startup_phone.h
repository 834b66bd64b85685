#pragma once

#include <string>
#include <vector>

#include "ads_phone.h"
#include "mediation/services/gdpr_consent_handler.h"
#include "mediation/services/loading_script.h"
#include "mediation/services/remote_values_script.h"
#include "platform/device/outside_services.h"

namespace mediation_test {

// The whole mediation root as the start-up meets it, on the simulated
// phone: the networks and their adapters, the consent handler, the remote
// values, Adjust's settings (a made-up token), the wait-until strategy's
// order and time-out as the app ships them, and a recording analytics
// manager. The consent service has a form for this user, who need not
// consent, unless a test says otherwise.
struct StartupPhone : NetworkPhone {
  static constexpr const char* kAdjustToken = "abcd1234efgh";

  explicit StartupPhone(int32_t memory_mb = 4096, bool testing_mode = true)
      : NetworkPhone(memory_mb, Settings(testing_mode)) {
    consent = manager->gDPRConsentHandler.Get();
    remote = manager->remotevaluesManager.Get();
    adjust = manager->adjust.Get();
    platform.ConsentForm().SetFormAvailable(true);
    Frames(1);
  }

  static mediation_wiring::MediationRootSettings Settings(bool testing_mode) {
    mediation_wiring::MediationRootSettings settings = NetworkPhone::Settings();
    settings.scene.testing_mode = testing_mode;
    settings.scene.ads_loading_order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    settings.scene.ad_request_time_out = 5;
    settings.services.adjust.app_token = kAdjustToken;
    return settings;
  }

  // The mediation loading bar, as a splash would have it.
  KelvrinMediation::LoadingScript& LoadingBar(bool in_use) {
    engine::GameObject& object = world.CreateObject("LoadingBar");
    auto& bar = object.AddComponent<KelvrinMediation::LoadingScript>();
    bar.IsUsingLoading = in_use;
    return bar;
  }

  // Starts the services as the splash does, and notes when.
  void Start() {
    started_at = world.Time();
    facade->StartMediationPlugin();
  }

  // Game seconds after Start of the first trace event of `type` whose
  // `field` is `value` (any, when `field` is empty); -1 when none came.
  double At(const std::string& type, const std::string& field = "", const std::string& value = "") const {
    for (const auto& e : trace.OfType(type))
      if (field.empty() || (e.contains(field) && e[field].is_string() && e[field].get<std::string>() == value))
        return e.value("game_t", 0.0) - started_at;
    return -1;
  }
  // The same for the first log line that starts with `start`.
  double LineAt(const std::string& start) const {
    for (const auto& e : trace.OfType("log"))
      if (e.value("text", "").rfind(start, 0) == 0) return e.value("game_t", 0.0) - started_at;
    return -1;
  }
  // Runs frames until `ready` holds, for at most `limit` game seconds;
  // the game seconds after Start when it first held, or -1.
  double RunUntil(const std::function<bool()>& ready, double limit = 60) {
    for (int frame = 0; frame < static_cast<int>(limit * 60); ++frame) {
      if (ready()) return world.Time() - started_at;
      Frames(1);
    }
    return ready() ? world.Time() - started_at : -1;
  }

  GDPRConsentHandler* consent = nullptr;
  RemoteValuesScript* remote = nullptr;
  device::AdjustSettings* adjust = nullptr;
  double started_at = 0;
};

}  // namespace mediation_test
