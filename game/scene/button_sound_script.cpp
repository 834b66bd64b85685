#include "game/scene/button_sound_script.h"

#include "game/shell/game_configurations_script.h"

// The listener is attached on each activation and taken off on each
// deactivation, so a button hidden and shown again still clicks once.
void ButtonSoundScript::OnEnable() {
  button = Object().GetComponent<engine::Button>();
  if (!button) return;
  listener_id_ = button->onClick.AddListener([self = engine::Ref<ButtonSoundScript>(this)] {
    if (self) self->PlaySound();
  });
}

void ButtonSoundScript::Start() {
  // The shared source lives on the configuration object, which outlives
  // every scene; this component only borrows it.
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get()) audioSource = config->ButtonSound;
}

void ButtonSoundScript::OnDisable() {
  if (button && listener_id_ != 0) button->onClick.RemoveListener(listener_id_);
  listener_id_ = 0;
}

void ButtonSoundScript::PlaySound() {
  if (!audioSource) return;
  // One source for every button: restarting it cuts the last click short
  // instead of layering clicks.
  audioSource->Stop();
  audioSource->Play();
}
