#include "platform/desktop/player/player_trace.h"

#include <optional>

namespace desktop {

namespace {

std::optional<device::HapticImpact> HapticKind(const std::string& name) {
  for (auto kind : {device::HapticImpact::Soft, device::HapticImpact::Medium, device::HapticImpact::Heavy})
    if (device::HapticName(kind) == name) return kind;
  return std::nullopt;
}

}  // namespace

void PlayerTrace::Record(const nlohmann::ordered_json& event) {
  const std::string type = event.value("type", std::string());
  if (type == "haptic") {
    if (auto kind = HapticKind(event.value("kind", std::string())); kind && on_haptic) on_haptic(*kind);
  } else if (type == "torch") {
    if (on_torch) on_torch(event.value("value", std::string()) == "on");
  } else if (type == "permission") {
    // The phone answers its dialogs oldest first; a request is recorded
    // without an answer, its answer with one.
    if (!event.contains("answer"))
      questions_.push_back(event.value("asked", std::string()));
    else if (!questions_.empty())
      questions_.pop_front();
  }
  if (json_) writer_.Record(event);
}

}  // namespace desktop
