#pragma once

#include <SDL_events.h>

#include <string>

#include "platform/desktop/player/ad_controls.h"
#include "platform/desktop/player/overlays.h"
#include "platform/desktop/player/pointer_input.h"
#include "platform/desktop/player/prompt_controls.h"
#include "platform/desktop/player/shake_input.h"
#include "platform/engine/world.h"

namespace desktop {

// The phone's permission dialogs as the person at the window sees them: the
// app session says how many are up and takes the answer to the oldest, so
// the player needs nothing of the phone behind them.
class PermissionPrompts {
 public:
  virtual ~PermissionPrompts() = default;
  virtual size_t Pending() const = 0;
  virtual void AnswerOldest(bool grant) = 0;
};

// The person at the window, as the app and the player hear them: SDL's
// mouse, touch, keyboard and window events become touches on the app's
// controls (in the world's next input step), a shake, the phone going to
// the background and back, answers to the phone's permission dialog, and
// the player's own switches (help, frame times, quit). It needs no window:
// the window's size comes with each event.
class PlayerInput {
 public:
  // `permissions` may be null: G and R then answer nothing.
  PlayerInput(engine::World& world, PermissionPrompts* permissions, bool reduce_flashing = false)
      : world_(world), permissions_(permissions), reduce_flashing_(reduce_flashing) {}

  // `window_width` x `window_height` is the window in the units SDL gives
  // mouse positions in; `now` is real seconds.
  void Handle(const SDL_Event& event, int window_width, int window_height, double now);

  bool QuitAsked() const { return quit_; }
  bool HelpShown() const { return help_; }
  bool StatsShown() const { return stats_; }
  // F switches it: full-screen flashes drawn fewer and softer.
  bool ReduceFlashing() const { return reduce_flashing_; }
  // The phone's permission dialog is up: it takes every touch, and a click
  // on its Allow or Deny answers it.
  bool PromptOpen() const { return permissions_ && permissions_->Pending() > 0; }
  PromptButton PromptPressed() const { return prompt_pressed_; }
  // The S key held, or the mouse shaken hard.
  bool Shaking(double now) const { return shake_key_ || mouse_shake_.Shaking(now); }
  // Minimised, another window in front, or sent away with P: the phone's
  // app in the background. The app is paused and no frames run.
  bool InBackground() const { return minimised_ || unfocused_ || background_by_key_; }
  // What the background notice tells the person to do to come back.
  std::string_view BackgroundNotice() const;
  // The adverts over the app, which take the touches that land on them.
  AdControls& Adverts() { return ads_; }
  // The consent form and the notification prompt the phone's services put
  // over the app (and the adverts), which take every touch while up.
  PromptControls& ServicePrompts() { return service_prompts_; }
  // The short note the last switch asked for (the A key's fill, the F
  // key's flashing), while it is shown; empty otherwise. `held`: another
  // panel or a dialogue holds the screen, and the note waits.
  std::string_view Note(double now, bool held = false) { return note_.At(now, held); }
  bool NoteWaiting() const { return note_.Waiting(); }

 private:
  void Key(const SDL_KeyboardEvent& key, double now);
  void Window(const SDL_WindowEvent& window);
  // Each way of leaving the app is undone only by its own way back: a
  // window restored after P is still away until P.
  enum class Away { kByKey, kMinimised, kUnfocused };
  void SetBackground(Away how, bool on);
  void Post(std::vector<PointerAction> actions);
  // A pointer going down or up on the permission dialog; true when the
  // dialog took it.
  bool Prompt(bool down, engine::Vec2 at);
  // The same for the services' dialogs, then the adverts over the app.
  bool ServicePrompt(bool down, engine::Vec2 at);
  bool Advert(bool down, engine::Vec2 at);
  bool Overlaid(bool down, engine::Vec2 at) {
    return Prompt(down, at) || ServicePrompt(down, at) || Advert(down, at);
  }

  engine::World& world_;
  PermissionPrompts* permissions_;
  PointerRouter pointers_;
  MouseShake mouse_shake_;
  bool quit_ = false;
  bool help_ = false;
  bool stats_ = false;
  bool shake_key_ = false;
  bool minimised_ = false;
  bool unfocused_ = false;
  bool background_by_key_ = false;
  bool reduce_flashing_ = false;
  PromptButton prompt_pressed_ = PromptButton::kNone;
  bool prompt_held_ = false;  // a pointer went down on the dialog and is not up yet
  AdControls ads_{world_};
  PromptControls service_prompts_{world_};
  SwitchNote note_;
};

}  // namespace desktop
