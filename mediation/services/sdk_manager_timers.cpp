/*
 * Starts a one-shot timer or a ping by making a new scene object in this component's world, adding
 * one helper component to it and handing over the caller's callback.
 */
#include "mediation/services/internet_connectivity.h"
#include "mediation/services/request_time_out.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/world.h"

void SDKManager::StartRequestTimeOut(const std::string& timerName, int32_t _time,
                                     std::function<void()> FinishedCallBack) {
  engine::GameObject& timer = GetWorld().CreateObject(timerName);
  timer.AddComponent<RequestTimeOut>().StartTimer(_time, std::move(FinishedCallBack));
}

void SDKManager::CheckInternetPing(const std::string& name, std::function<void(bool, int64_t)> callback) {
  engine::GameObject& probe = GetWorld().CreateObject(name);
  auto& connectivity = probe.AddComponent<InternetConnectivity>();
  // Set before the check starts, since the call below does not carry the address.
  connectivity.IP_Address = PingAddress;
  connectivity.CheckInternetConnection(PingTimeOut, GoodPingMs, std::move(callback));
}
