#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "mediation/ads/ads_manager.h"
#include "mediation/common/analytics_manager.h"
#include "mediation/common/failure_report.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation/common/print.h"
#include "mediation/services/sdk_manager.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

// What the MAX adapters share: reaching the SDK, the ads manager and the
// analytics manager, each of which may be missing, and the hand-over of an
// SDK event to the main thread.
namespace max_adapter {

// Null when the platform has no MAX: the adapters then do nothing.
inline device::MaxSdk* Sdk(const engine::Component& component) {
  return component.GetWorld().GetServices().Get<device::MaxSdk>();
}

inline AdsManager* Ads() {
  SDKManager* manager = SDKManager::Instance.Get();
  return manager ? manager->adsManager.Get() : nullptr;
}

// A caught failure: the tagged log's error line, written whatever the log
// switch says (as every caught failure of the app is), and the error event
// when an analytics manager is there to send it.
inline void SendError(const engine::Component& reporter, const std::string& error) {
  mediation::ReportFailure(reporter.GetWorld(), error);
}

// 2, 4, 8, 16, 32, 64, 64, ... seconds after the counter'th failure in a row.
inline float RetryDelaySeconds(int32_t counter) {
  return static_cast<float>(int64_t{1} << std::clamp<int32_t>(counter, 0, 6));
}

// An SDK handler that runs `body` on the main thread with the adapter, if
// the adapter is still there by then. The SDK keeps its handlers for the
// run, so they outlive the adapter that subscribed them; the Ref is what
// makes a late event harmless. Copying a Ref is safe on any thread, reading
// it only on the main one, which is where the dispatcher runs the action.
template <class Adapter, class... Args>
std::function<void(const Args&...)> OnMain(Adapter& adapter, void (Adapter::*handler)(const Args&...)) {
  engine::Ref<Adapter> self(adapter);
  return [self, handler](const Args&... args) {
    ThreadDispatcher::Enqueue([self, handler, args...] {
      if (Adapter* target = self.Get()) (target->*handler)(args...);
    });
  };
}

}  // namespace max_adapter
