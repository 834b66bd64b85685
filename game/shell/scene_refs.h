#pragma once

#include <string>
#include <utility>

#include "platform/engine/scene_object.h"
#include "platform/engine/widgets.h"

// What the game's components do to the objects and widgets their scene
// data names. A reference the scene left unset (or whose object has gone)
// is skipped: a screen built without one of its parts still runs.
namespace scene_refs {

inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

inline void SetCaption(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

inline void SetPicture(const engine::Ref<engine::Image>& image, const std::string& picture) {
  if (engine::Image* i = image.Get()) i->SetSprite(picture);
}

}  // namespace scene_refs
