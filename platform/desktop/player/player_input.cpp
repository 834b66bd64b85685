#include "platform/desktop/player/player_input.h"

#include <limits>

#include "platform/desktop/player/viewport.h"

namespace desktop {

namespace {
// Fingers carry SDL's ids; the mouse takes one no finger will have.
constexpr PointerRouter::PointerId kMousePointer = std::numeric_limits<PointerRouter::PointerId>::min();
// Reference pixels a list scrolls per notch of the wheel: about a third of a
// weapon button.
constexpr float kWheelNotch = 120;
}  // namespace

void PlayerInput::Post(std::vector<PointerAction> actions) {
  // They reach the controls in the next frame's input step, as a phone's
  // touches do, never in the middle of a frame.
  for (PointerAction& action : actions)
    world_.Post([&world = world_, action = std::move(action)] { ApplyPointerAction(world, action); });
}

bool PlayerInput::Prompt(bool down, engine::Vec2 at) {
  if (!PromptOpen()) {
    const bool held = prompt_held_;
    prompt_held_ = false;
    prompt_pressed_ = PromptButton::kNone;
    return held && !down;  // the release of a press the dialog took, answered by a key meanwhile
  }
  const PromptButton on = PermissionPromptButtonAt(at);
  if (down) {
    // Touches already on the app's controls let go, as the dialog comes over them.
    if (!prompt_held_) Post(pointers_.CancelAll());
    prompt_held_ = true;
    prompt_pressed_ = on;
    return true;
  }
  // A button answers when the press that began on it ends on it.
  if (on != PromptButton::kNone && on == prompt_pressed_)
    permissions_->AnswerOldest(on == PromptButton::kAllow);
  prompt_held_ = false;
  prompt_pressed_ = PromptButton::kNone;
  return true;
}

bool PlayerInput::ServicePrompt(bool down, engine::Vec2 at) {
  // As the phone's dialog comes over the app, its touches let go.
  if (!service_prompts_.Pointer(down, at)) return false;
  if (down) Post(pointers_.CancelAll());
  return true;
}

bool PlayerInput::Advert(bool down, engine::Vec2 at) {
  // A press on an advert lets go of the touches already on the app's
  // controls, as the network's view comes over them.
  if (!ads_.Pointer(down, at)) return false;
  if (down) Post(pointers_.CancelAll());
  return true;
}

void PlayerInput::SetBackground(Away how, bool on) {
  const bool was = InBackground();
  switch (how) {
    case Away::kByKey:
      background_by_key_ = on;
      break;
    case Away::kMinimised:
      minimised_ = on;
      break;
    case Away::kUnfocused:
      unfocused_ = on;
      break;
  }
  if (was == InBackground()) return;
  // Leaving the screen lets go of every touch, as a phone does.
  if (InBackground()) Post(pointers_.CancelAll());
  world_.Pause(InBackground());
}

std::string_view PlayerInput::BackgroundNotice() const {
  // Only P can undo P; a window without focus comes back with a click on it.
  if (background_by_key_) return "In the background - P to come back";
  return "In the background - click the window to come back";
}

void PlayerInput::Key(const SDL_KeyboardEvent& key, double now) {
  const bool down = key.type == SDL_KEYDOWN;
  if (key.keysym.sym == SDLK_s) {
    shake_key_ = down;
    return;
  }
  if (!down || key.repeat) return;
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
      quit_ = true;
      break;
    case SDLK_F1:
      help_ = !help_;
      // The help hides the screen: nothing unseen is pressed through it.
      if (help_) Post(pointers_.CancelAll());
      break;
    case SDLK_F2:
      stats_ = !stats_;
      break;
    case SDLK_f:
      reduce_flashing_ = !reduce_flashing_;
      // Only the drawing changes, so without a word nothing says it did.
      note_.Say(reduce_flashing_ ? "Reduced flashing on" : "Reduced flashing off", now);
      break;
    case SDLK_g:
    case SDLK_r:
      if (permissions_) permissions_->AnswerOldest(key.keysym.sym == SDLK_g);
      break;
    case SDLK_p:
      SetBackground(Away::kByKey, !background_by_key_);
      break;
    case SDLK_a:
      if (std::string note = ads_.SwitchFill(); !note.empty()) note_.Say(std::move(note), now);
      break;
    case SDLK_n:
      world_.SetReachability(world_.Reachability() == engine::NetworkReachability::NotReachable
                                 ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                 : engine::NetworkReachability::NotReachable);
      break;
    default:
      break;
  }
}

void PlayerInput::Window(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A release that happens in another window never comes back here, and
      // neither does the S key's.
      Post(pointers_.CancelAll());
      shake_key_ = false;
      // Another window in front is another app in front: the phone's app
      // goes to the background.
      SetBackground(Away::kUnfocused, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetBackground(Away::kUnfocused, false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      SetBackground(Away::kMinimised, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      SetBackground(Away::kMinimised, false);
      break;
    default:
      break;
  }
}

void PlayerInput::Handle(const SDL_Event& event, int window_width, int window_height, double now) {
  const Viewport view = FitReference(window_width, window_height);
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(event.key, now);
      break;
    case SDL_WINDOWEVENT:
      Window(event.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches come as finger events; SDL's mouse copies of them would
      // press everything twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || help_) break;
      const engine::Vec2 at = ToReference(view, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (Overlaid(event.type == SDL_MOUSEBUTTONDOWN, at)) break;
      Post(event.type == SDL_MOUSEBUTTONDOWN ? pointers_.Down(world_, kMousePointer, at)
                                             : pointers_.Up(world_, kMousePointer, at));
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID || view.scale <= 0) break;
      mouse_shake_.Motion(now, static_cast<float>(event.motion.xrel) / view.scale,
                          static_cast<float>(event.motion.yrel) / view.scale);
      Post(pointers_.Move(world_, kMousePointer,
                          ToReference(view, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (help_ || event.wheel.which == SDL_TOUCH_MOUSEID) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // A notch away from the player scrolls a list back up, as on a desktop.
      const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<float>(event.wheel.y)
                                                                             : static_cast<float>(event.wheel.y);
      Post(pointers_.Wheel(world_, ToReference(view, static_cast<float>(x), static_cast<float>(y)),
                           -notches * kWheelNotch));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger's place is a fraction of the window.
      const engine::Vec2 at = ToReference(view, event.tfinger.x * static_cast<float>(window_width),
                                          event.tfinger.y * static_cast<float>(window_height));
      const PointerRouter::PointerId id = event.tfinger.fingerId;
      if (help_) break;
      if (event.type != SDL_FINGERMOTION && Overlaid(event.type == SDL_FINGERDOWN, at)) break;
      if (event.type == SDL_FINGERDOWN) Post(pointers_.Down(world_, id, at));
      if (event.type == SDL_FINGERMOTION) Post(pointers_.Move(world_, id, at));
      if (event.type == SDL_FINGERUP) Post(pointers_.Up(world_, id, at));
      break;
    }
    default:
      break;
  }
}

}  // namespace desktop
