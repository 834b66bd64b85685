/*
 * Acts on trace events as they arrive, then writes them out as JSON lines if there is a stream.
 * Haptic and torch events call their handlers at once, when set; permission events lengthen or
 * shorten a queue that the player reads.
 */
#include "platform/desktop/player/player_trace.h"

#include <optional>

#include "platform/device/device_trace.h"

namespace desktop {

namespace {

// Compares against the names `device::HapticName` gives; an unknown name is nullopt, so `Record`
// calls no handler but still writes the event.
std::optional<device::HapticImpact> HapticKind(std::string_view name) {
  for (auto kind : {device::HapticImpact::Soft, device::HapticImpact::Medium, device::HapticImpact::Heavy})
    if (device::HapticName(kind) == name) return kind;
  return std::nullopt;
}

}  // namespace

void PlayerTrace::Record(const engine::TraceEvent& event) {
  namespace trace = device::trace;
  if (event.type == trace::kHaptic) {
    if (auto kind = HapticKind(event.Text(trace::field::kKind)); kind && on_haptic) on_haptic(*kind);
  } else if (event.type == trace::kTorch) {
    if (on_torch) on_torch(event.Text(trace::field::kValue) == trace::kOn);
  } else if (event.type == trace::kPermission) {
    // The phone answers its dialogs oldest first; a request is recorded
    // without an answer, its answer with one.
    if (!event.Has(trace::field::kAnswer))
      questions_.emplace_back(event.Text(trace::field::kAsked));
    else if (!questions_.empty())
      questions_.pop_front();
  }
  if (json_) *json_ << engine::TraceJson(event) << '\n';
}

}  // namespace desktop
