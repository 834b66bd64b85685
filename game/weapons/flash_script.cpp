#include "game/weapons/flash_script.h"

#include "platform/engine/world.h"

namespace {

constexpr float kFlashDelay = 0.1f;
constexpr float kFlashLength = 0.05f;
// Alphas as the flash has always used them: drawing clamps, so both the shot
// flash (255) and the beep flash (50) show fully opaque.
constexpr float kShotAlpha = 255.0f;
constexpr float kBeepAlpha = 50.0f;
constexpr float kFadeStep = 0.025f;
constexpr float kFadeTick = 0.05f;

}  // namespace

void FlashScript::OnDisable() {
  // Hiding the screen ends a shot flash half-way; left set, IsFlashing would
  // swallow every later flash, and the image would come back opaque.
  if (!IsFlashing) return;
  IsFlashing = false;
  if (!Object().Destroyed()) SetFlashAlpha(0.0f);
}

void FlashScript::TurnFlashOn(engine::Color ColorX) {
  if (IsFlashing) return;
  IsFlashing = true;
  SelectedColor = ColorX;
  // A hidden screen starts no sequence, and nothing would clear the flag.
  if (StartSequence(TurnFlashOff()) == 0) IsFlashing = false;
}

void FlashScript::TurnFlashOn_ForTimer(engine::Color ColorX) {
  SelectedColor = ColorX;
  if (FlashCanvesGroup) FlashCanvesGroup->SetAlpha(1.0f);
  StartSequence(TurnFlashOff_ForTimer());
}

engine::Sequence FlashScript::TurnFlashOff() {
  co_await engine::WaitSeconds{kFlashDelay};
  SetFlashAlpha(kShotAlpha);
  co_await engine::WaitSeconds{kFlashLength};
  SetFlashAlpha(0.0f);
  IsFlashing = false;
}

engine::Sequence FlashScript::TurnFlashOff_ForTimer() {
  co_await engine::WaitSeconds{kFlashDelay};
  SetFlashAlpha(kBeepAlpha);
  co_await engine::WaitSeconds{kFlashLength};
  SetFlashAlpha(0.0f);
}

engine::Sequence FlashScript::ExplodeForTimer_Process() {
  for (const auto& glass : BrokenGlass)
    if (glass) glass->SetActive(true);
  SetFlashAlpha(0.0f);
  // 32-bit steps on purpose: the fade ends on a tiny positive value, not 0.
  float fade = 1.0f;
  for (;;) {
    co_await engine::WaitSeconds{kFadeTick};
    if (fade <= 0.0f) {
      for (const auto& glass : BrokenGlass)
        if (glass) glass->SetActive(false);
      co_return;
    }
    if (FlashCanvesGroup) FlashCanvesGroup->SetAlpha(fade);
    fade -= kFadeStep;
  }
}

void FlashScript::SetFlashAlpha(float alpha) {
  if (Flash) Flash->SetColor({SelectedColor.r, SelectedColor.g, SelectedColor.b, alpha});
}
