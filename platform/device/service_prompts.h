#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the phone's outside services put on the screen themselves, over the
// app, and what the person in front of it answers: the consent form of the
// consent-form service and the system's prompt for posting notifications.
// The app never draws either; the front ends (the player's window,
// screenshots) ask these services what is up, and the player hands them the
// person's answer. The app hears the answer as it would on the phone,
// through its own interface (device::ConsentForm, device::LocalNotifications),
// from the next frame on.
namespace device {

// The number of TCF purposes the consent form asks about, one character of
// the stored purpose text each.
inline constexpr int kConsentPurposes = 11;

class ConsentFormScreen {
 public:
  virtual ~ConsentFormScreen() = default;
  // The number of the form shown and not answered yet, if one is: each form
  // shown has a number of its own.
  virtual std::optional<int64_t> FormUp() const = 0;
  // On: a form on screen waits for AnswerForm; off: the phone's scripted
  // person answers it after a while.
  virtual void SetPersonAnswers(bool on) = 0;
  virtual bool PersonAnswers() const = 0;
  // The person's answer to the form on screen: one '0' or '1' per purpose,
  // purpose 1 first, and whether the regulations apply to them. False when no
  // form waits for an answer.
  virtual bool AnswerForm(std::string purposes, int32_t gdpr_applies) = 0;
};

class NotificationPrompt {
 public:
  virtual ~NotificationPrompt() = default;
  // A permission request waits for the person.
  virtual bool PromptUp() const = 0;
  // "Allow" or "Don't allow" on the prompt: every open request hears it at
  // the next frame start. False when no prompt is up.
  virtual bool AnswerPrompt(bool allow) = 0;
};

}  // namespace device
