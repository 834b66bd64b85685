#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/engine/scene_object.h"

namespace adapter_kit {

// Seconds before the next load after the `failures`-th failed one:
// 2, 4, 8, 16, 32, 64, 64, ... (2^min(6, failures); 1 before any failure).
// Whether the count starts over after a success is each network's own
// rule: AdMob's adapters never reset it, MAX's do.
inline float RetryDelay(int32_t failures) {
  return static_cast<float>(int64_t{1} << std::clamp<int32_t>(failures, 0, 6));
}

// After a failed load: the count goes up and `load` runs again after
// RetryDelay of it, as the adapter's delayed step "Load".
inline void RetryLater(engine::Component& adapter, int32_t& failures, std::function<void()> load) {
  ++failures;
  adapter.Invoke("Load", RetryDelay(failures), std::move(load));
}

}  // namespace adapter_kit
