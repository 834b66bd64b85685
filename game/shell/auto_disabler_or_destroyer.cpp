/*
 * Each enable fixes the delay, but whether to hide or destroy is read when the check fires.
 */
#include "game/shell/auto_disabler_or_destroyer.h"

#include "platform/engine/world.h"

void AutoDisablerOrDestroyer::OnEnable() {
  Invoke("AutoCheckProcess", DelayToCheck, [this] { AutoCheckProcess(); });
}

void AutoDisablerOrDestroyer::AutoCheckProcess() {
  if (IsToDestroy)
    GetWorld().Destroy(Object());
  else
    Object().SetActive(false);
}
