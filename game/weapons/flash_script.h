#pragma once

#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/sequence.h"
#include "platform/engine/widgets.h"

// Flashes the whole screen: a full-screen image, normally transparent, shows
// the weapon's colour from 0.1 s to 0.15 s after a shot; the time bomb has
// its own beep flash and a broken-glass explosion.
class FlashScript : public engine::Component {
 public:
  // A shot flash in ColorX, unless one is running (the call is then dropped).
  void TurnFlashOn(engine::Color ColorX);
  // A beep flash in ColorX; several may overlap.
  void TurnFlashOn_ForTimer(engine::Color ColorX);
  // The explosion: broken glass over the screen, fading out over about 2.1 s.
  engine::Sequence ExplodeForTimer_Process();

  engine::Ref<engine::Image> Flash;
  engine::Ref<engine::CanvasGroup> FlashCanvesGroup;
  std::vector<engine::Ref<engine::GameObject>> BrokenGlass;
  engine::Color SelectedColor;
  bool IsFlashing = false;

 private:
  void OnDisable() override;
  engine::Sequence TurnFlashOff();
  engine::Sequence TurnFlashOff_ForTimer();
  void SetFlashAlpha(float alpha);
};
