#include "game/shell/on_destroy_or_disable_script.h"

#include "platform/engine/world.h"

void OnDestroyOrDisableScript::OnEnable() {
  if (hide_timer_) StopSequence(hide_timer_);
  hide_timer_ = StartSequence(HideLater());
}

void OnDestroyOrDisableScript::Start() {
  destroy_pending_ = true;
  StartSequence(DestroyLater());
}

void OnDestroyOrDisableScript::OnDisable() {
  // The engine drops the timers with the object's hiding.
  hide_timer_ = 0;
  destroy_pending_ = false;
}

engine::Sequence OnDestroyOrDisableScript::HideLater() {
  co_await engine::WaitRealSeconds{time};
  hide_timer_ = 0;
  if (!Disable) co_return;
  // Both switches on and both timers due together: the object was meant
  // to go for good, not to wait hidden for a showing that cannot come.
  if (Destroy && destroy_pending_) {
    GetWorld().Destroy(Object());
    co_return;
  }
  Object().SetActive(false);
}

engine::Sequence OnDestroyOrDisableScript::DestroyLater() {
  co_await engine::WaitRealSeconds{time};
  destroy_pending_ = false;
  if (Destroy) GetWorld().Destroy(Object());
}
