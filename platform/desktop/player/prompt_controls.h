#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop/render/prompt_layer.h"
#include "platform/device/service_prompts.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace desktop {

// The person at the window and the dialogs the phone's services put over
// the app: the consent form (its first page's "Accept all", "Reject all" and
// "Choose", then a switch per purpose and "Confirm") and the notification
// prompt ("Allow", "Don't allow"). While one is up it takes every touch; a
// control acts when the press that began on it ends on it. The answers go
// to the services (device::ConsentFormScreen, device::NotificationPrompt),
// found in the world's services; a phone without them has no such dialogs
// and every call here does nothing.
class PromptControls {
 public:
  explicit PromptControls(engine::World& world) : world_(world) {}

  // A pointer going down or up at a point of the reference frame; true when
  // a dialog took it.
  bool Pointer(bool down, engine::Vec2 at);
  // Whether a dialog is up now.
  bool Up() const;
  // Where the person is in the consent form; a form gone leaves the next one
  // to start on its first page, every purpose off.
  const ConsentDialogView& Consent();
  // The control held down, for its pressed look.
  const PromptPressed& Pressed() const { return pressed_; }

 private:
  device::ConsentFormScreen* Form() const { return world_.GetServices().Get<device::ConsentFormScreen>(); }
  device::NotificationPrompt* Notification() const { return world_.GetServices().Get<device::NotificationPrompt>(); }
  bool FormUp() const;
  bool NotificationUp() const;
  void ActOnConsent(ConsentButton button, int purpose);

  engine::World& world_;
  ConsentDialogView view_;
  std::optional<int64_t> view_of_;  // the form the view is of
  PromptPressed pressed_;
  bool held_ = false;  // a pointer went down on a dialog and is not up yet
};

}  // namespace desktop
