/*
 * Turns a press and a release on a phone dialog into one answer to the service behind it.
 * `Pointer` keeps what the press landed on in `pressed_`, and the release acts only when it lands
 * on the same control. `Consent` ties the view to the id of the form that is up, so hit testing
 * and drawing go through it to get a view that fits.
 */
#include "platform/desktop/player/prompt_controls.h"

namespace desktop {

bool PromptControls::FormUp() const {
  const device::ConsentFormScreen* form = Form();
  return form && form->FormUp().has_value();
}

bool PromptControls::NotificationUp() const {
  const device::NotificationPrompt* prompt = Notification();
  return prompt && prompt->PromptUp();
}

bool PromptControls::Up() const { return FormUp() || NotificationUp(); }

const ConsentDialogView& PromptControls::Consent() {
  const device::ConsentFormScreen* form = Form();
  const std::optional<int64_t> up = form ? form->FormUp() : std::nullopt;
  // Two empty optionals compare equal, so the view is reset only when a form appears, goes or
  // gives way to another.
  if (up != view_of_) {
    view_ = {};
    view_of_ = up;
  }
  return view_;
}

void PromptControls::ActOnConsent(ConsentButton button, int purpose) {
  switch (button) {
    case ConsentButton::kChoose:
      view_.choosing = true;
      return;
    case ConsentButton::kPurpose:
      if (purpose >= 0 && purpose < device::kConsentPurposes)
        view_.purposes[static_cast<size_t>(purpose)] = !view_.purposes[static_cast<size_t>(purpose)];
      return;
    case ConsentButton::kAcceptAll:
    case ConsentButton::kRejectAll:
    case ConsentButton::kConfirm:
      // `Form()` is not checked for null: `Pointer` calls this only after `FormUp()` held for the
      // same event.
      Form()->AnswerForm(ConsentAnswerOf(view_, button), kConsentGdprApplies);
      return;
    case ConsentButton::kNone:
      return;
  }
}

bool PromptControls::Pointer(bool down, engine::Vec2 at) {
  // The system's prompt lies over the form: it hears the touch first.
  const bool notification = NotificationUp();
  const bool form = !notification && FormUp();
  if (down) {
    if (!notification && !form) return false;
    held_ = true;
    pressed_ = {};
    if (notification)
      pressed_.notification = NotificationButtonAt(at);
    else
      pressed_.consent = ConsentButtonAt(Consent(), at);
    return true;
  }
  if (!held_) return false;
  // Copied before the clearing below, so `Pressed()` shows nothing held by the time an answer is
  // given.
  const PromptPressed began = pressed_;
  held_ = false;
  pressed_ = {};
  if (notification) {
    const NotificationButton on = NotificationButtonAt(at);
    if (on != NotificationButton::kNone && on == began.notification)
      Notification()->AnswerPrompt(on == NotificationButton::kAllow);
  } else if (form) {
    const ConsentHit on = ConsentButtonAt(Consent(), at);
    if (on.button != ConsentButton::kNone && on == began.consent) ActOnConsent(on.button, on.purpose);
  }
  // The release of a press a dialog took is the dialog's, even when the
  // dialog has gone meanwhile.
  return true;
}

}  // namespace desktop
