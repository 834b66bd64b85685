#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/admob_sdk.h"

namespace engine {
class Component;
class World;
}  // namespace engine

class AdsManager;

// What the AdMob adapters share: how they reach the SDK, the ads manager
// and the rules they all test, the retry timetable, the error event and the
// text of values in their log lines.
namespace admob {

// The platform's AdMob SDK, or null where it has none (then nothing is
// started, loaded or shown).
device::AdMobSdk* Sdk(const engine::Component& component);

// The ads manager on the SDK manager, or null when either is missing.
AdsManager* Ads();

// Review mode as the facade has it (false without a facade).
bool ReviewMode();
// The device has 1024 MB of memory or less.
bool LowMemory(const engine::World& world);

// Seconds before the next load after the `failures`-th failure:
// 2^min(6, failures). The count is never reset, so a run's delays grow to
// 64 seconds and stay there, successes in between included.
float RetryDelay(int32_t failures);

// A caught failure: the error event (when an analytics manager exists), and
// a line in the log whatever its switch says, so a crash is never hidden.
void ReportError(engine::World& world, const std::string& text);

// The log's items for a load error: message, "Response", response, "Code",
// code; an answer without an error gives empty items in their places.
std::vector<std::string> LoadErrorItems(const std::optional<device::AdMobLoadError>& error);

// A double as the log shows it: the shortest text that reads back the same.
std::string Number(double value);

// The AdMob position code as the log names it.
std::string PositionName(int32_t position);

}  // namespace admob

#include <utility>

#include "mediation/common/thread_dispatcher.h"
#include "platform/engine/scene_object.h"

namespace admob {

// The hand-over of one network event: the SDK may call on any thread and
// after the adapter has gone, so the event only queues `body` for the main
// thread, holding a weak reference made there; the body runs on the adapter
// if it is still alive when the dispatcher drains, and not at all if not.
template <class Adapter, class Body>
void HandOver(const engine::Ref<Adapter>& self, Body body) {
  ThreadDispatcher::Enqueue([self, body = std::move(body)]() mutable {
    if (Adapter* adapter = self.Get()) body(*adapter);
  });
}

}  // namespace admob
