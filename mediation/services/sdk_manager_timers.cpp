#include "mediation/services/internet_connectivity.h"
#include "mediation/services/request_time_out.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

namespace {

// What every caller of the probe has wanted: a second to answer, and an
// answer under 120 ms for a good connection.
constexpr float kPingTimeOut = 1.0f;
constexpr int64_t kGoodPingMs = 120;

}  // namespace

void SDKManager::StartRequestTimeOut(const std::string& timerName, int32_t _time,
                                     std::function<void()> FinishedCallBack) {
  engine::GameObject& timer = GetWorld().CreateObject(timerName);
  timer.AddComponent<RequestTimeOut>().StartTimer(_time, std::move(FinishedCallBack));
}

void SDKManager::CheckInternetPing(const std::string& name, std::function<void(bool, int64_t)> callback) {
  engine::GameObject& probe = GetWorld().CreateObject(name);
  probe.AddComponent<InternetConnectivity>().CheckInternetConnection(kPingTimeOut, kGoodPingMs, std::move(callback));
}
