#pragma once

#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

// Gives a button the app's one shared click sound: every click restarts it,
// so quick clicks cut the previous one short instead of layering.
class ButtonSoundScript : public engine::Component {
 public:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void PlaySound();

  engine::Ref<engine::AudioSource> audioSource;

 private:
  engine::Ref<engine::Button> button;
  int listener_id_ = 0;
};
