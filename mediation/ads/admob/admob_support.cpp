#include "mediation/ads/admob/admob_support.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/failure_report.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/common/print.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace admob {

device::AdMobSdk* Sdk(const engine::Component& component) {
  return component.GetWorld().GetServices().Get<device::AdMobSdk>();
}

AdsManager* Ads() {
  SDKManager* manager = SDKManager::Instance.Get();
  return manager ? manager->adsManager.Get() : nullptr;
}

bool ReviewMode() {
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  return facade && facade->REVIEW_BOOL;
}

bool LowMemory(const engine::World& world) { return world.Device().system_memory_mb <= 1024; }

float RetryDelay(int32_t failures) { return static_cast<float>(std::pow(2.0, std::min(6, failures))); }

void ReportError(engine::World& world, const std::string& text) {
  mediation::ReportFailure(world, text);
}

std::vector<std::string> LoadErrorItems(const std::optional<device::AdMobLoadError>& error) {
  if (!error) return {"", "Response", "", "Code", ""};
  return {error->message, "Response", error->response_info, "Code", Print::Text(int64_t{error->code})};
}

std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string PositionName(int32_t position) {
  return std::string(device::AdMobAdPositionName(static_cast<device::AdMobAdPosition>(position)));
}

}  // namespace admob
