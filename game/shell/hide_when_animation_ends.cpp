#include "game/shell/hide_when_animation_ends.h"

namespace scenes {

void HideWhenAnimationEnds::OnEnable() {
  if (play_on_show.empty()) return;
  if (auto* animation = Object().GetComponent<engine::Animation>()) animation->Play(play_on_show);
}

// Whoever shows the object starts its animation in the same call, so no
// update sees it shown and not yet playing.
void HideWhenAnimationEnds::Update() {
  auto* animation = Object().GetComponent<engine::Animation>();
  if (!animation || !animation->IsPlaying()) Object().SetActive(false);
}

}  // namespace scenes
