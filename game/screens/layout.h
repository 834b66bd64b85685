#pragma once

#include <string>
#include <string_view>

#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

// Small helpers the scene builders lay their widgets out with. Rectangles are
// in the 1080x1920 portrait reference frame, relative to the parent widget.
namespace scenes {

inline constexpr engine::Rect kFullScreen{0, 0, engine::kReferenceWidth, engine::kReferenceHeight};

inline constexpr std::string_view kAppName = "ARMORY";

engine::GameObject& Widget(engine::GameObject& parent, std::string name, engine::Rect rect);
// A top-level widget layer.
engine::GameObject& Layer(engine::World& world, std::string name, engine::Rect rect = kFullScreen);

engine::Image& AddPicture(engine::GameObject& object, std::string picture, engine::Color color = {});
engine::Text& AddLabel(engine::GameObject& parent, std::string name, engine::Rect rect, std::string text,
                       int size = 48);
// The app's name, large across the middle of the screen: the label "Title"
// of the splash and of MainScene.
engine::Text& AddAppTitle(engine::GameObject& parent);
// A button with its picture and the app's shared click sound.
engine::Button& AddButton(engine::GameObject& object, std::string picture);
engine::Button& AddButton(engine::GameObject& parent, std::string name, engine::Rect rect, std::string picture);

// A control's event bound to an operation of `target`, reached while the
// target lives: a control can outlast the component it calls by a frame when
// a scene goes. The event's arguments (a toggle's state) are not passed on.
template <class T, class... Args>
void Bind(engine::Event<Args...>& event, T& target, void (T::*method)()) {
  engine::Ref<T> ref(target);
  event.AddListener([ref, method](Args...) {
    if (T* t = ref.Get()) (t->*method)();
  });
}

}  // namespace scenes
