/*
 * Builds the widget objects that the scene builders share: each is a game object with a
 * RectTransform, plus the components its role needs. The calls nest: a label or a named button
 * first makes a child through Widget, adds its components there and returns the text or button, so
 * the caller can go on to set it up or bind it.
 */
#include "game/screens/layout.h"

#include "game/scene/button_sound_script.h"

namespace scenes {

engine::GameObject& Widget(engine::GameObject& parent, std::string name, engine::Rect rect) {
  engine::GameObject& object = parent.GetWorld().CreateObject(std::move(name), &parent);
  object.AddComponent<engine::RectTransform>(rect);
  return object;
}

engine::GameObject& Layer(engine::World& world, std::string name, engine::Rect rect) {
  engine::GameObject& object = world.CreateObject(std::move(name));
  object.AddComponent<engine::RectTransform>(rect);
  return object;
}

engine::Image& AddPicture(engine::GameObject& object, std::string picture, engine::Color color) {
  return object.AddComponent<engine::Image>(std::move(picture), color);
}

engine::Text& AddLabel(engine::GameObject& parent, std::string name, engine::Rect rect, std::string text, int size) {
  return Widget(parent, std::move(name), rect).AddComponent<engine::Text>(std::move(text), size);
}

engine::Text& AddAppTitle(engine::GameObject& parent) {
  return AddLabel(parent, "Title", {0, 980, 1080, 180}, std::string(kAppName), 140);
}

// Picture, button and click sound all go on the object passed in; the overload below makes that
// object first.
engine::Button& AddButton(engine::GameObject& object, std::string picture) {
  AddPicture(object, std::move(picture));
  engine::Button& button = object.AddComponent<engine::Button>();
  object.AddComponent<ButtonSoundScript>();
  return button;
}

engine::Button& AddButton(engine::GameObject& parent, std::string name, engine::Rect rect, std::string picture) {
  return AddButton(Widget(parent, std::move(name), rect), std::move(picture));
}

}  // namespace scenes
