#include "mediation/services/low_memory_script.h"

#include "platform/engine/world.h"

void LowMemoryScript::Start() {
  if (listener_ >= 0) return;
  listener_ = GetWorld().AddLowMemoryListener([this] { OnLowMemory(); });
}

void LowMemoryScript::OnDestroy() {
  // The world outlives its components; a warning after this one is gone
  // must not reach it.
  if (listener_ >= 0) GetWorld().RemoveLowMemoryListener(listener_);
  listener_ = -1;
}

void LowMemoryScript::OnLowMemory() { GetWorld().CollectMemory("collect"); }
