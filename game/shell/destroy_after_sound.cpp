#include "game/shell/destroy_after_sound.h"

#include "platform/engine/world.h"

namespace scenes {

// The copy is made and started in the same frame, so by its first update a
// source that is not playing has either finished or was never given a clip.
void DestroyAfterSound::Update() {
  auto* source = Object().GetComponent<engine::AudioSource>();
  if (!source || !source->IsPlaying()) GetWorld().Destroy(Object());
}

}  // namespace scenes
