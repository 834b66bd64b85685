#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/render/ad_layer.h"
#include "platform/device/service_prompts.h"
#include "platform/engine/math.h"
#include "platform/engine/widgets.h"

// What the phone's outside services draw over the app themselves: the
// consent form (its first page and its page of purposes) and the system's
// prompt for notifications. The renderer draws them over everything, the
// adverts included, in the window and in every screenshot; the player finds
// their buttons where they are drawn. Places are in the reference frame.
namespace desktop {

// ---- the consent form

// Where the person is in the form. The form starts on its first page with
// every purpose off; "Choose" turns to the purposes, "Confirm" answers.
struct ConsentDialogView {
  bool choosing = false;
  std::array<bool, device::kConsentPurposes> purposes{};
};

// The form's controls: three on the first page, a switch per purpose and
// "Confirm" on the second.
enum class ConsentButton { kNone, kAcceptAll, kRejectAll, kChoose, kPurpose, kConfirm };
struct ConsentHit {
  ConsentButton button = ConsentButton::kNone;
  int purpose = -1;  // for kPurpose: 0 for purpose 1
  bool operator==(const ConsentHit&) const = default;
};

struct ConsentFirstPage {
  engine::Rect panel, icon, title, body, accept_all, reject_all, choose;
};
const ConsentFirstPage& ConsentFirstPageLayout();
struct ConsentPurposePage {
  engine::Rect panel, title, body;
  std::array<engine::Rect, device::kConsentPurposes> rows;      // a purpose's line, all of it takes the touch
  std::array<engine::Rect, device::kConsentPurposes> switches;  // the switch drawn at its end
  engine::Rect confirm;
};
const ConsentPurposePage& ConsentPurposePageLayout();

// The control under a point of the reference frame, on the page shown.
ConsentHit ConsentButtonAt(const ConsentDialogView& view, engine::Vec2 at);
// The purpose text a control answers with, when it answers: eleven '1's for
// "Accept all", eleven '0's for "Reject all", the switches for "Confirm";
// empty for the controls that do not answer.
std::string ConsentAnswerOf(const ConsentDialogView& view, ConsentButton button);
// The regulations apply to the person the form asks: the form is only
// shown to them.
inline constexpr int kConsentGdprApplies = 1;

// The purposes as the form names them, purpose 1 first.
const std::array<std::string_view, device::kConsentPurposes>& ConsentPurposeNames();

// ---- the notification prompt

struct NotificationPromptParts {
  engine::Rect panel, icon, question, allow, deny;
};
const NotificationPromptParts& NotificationPromptLayout();
enum class NotificationButton { kNone, kAllow, kDeny };
NotificationButton NotificationButtonAt(engine::Vec2 at);
inline constexpr std::string_view kNotificationQuestion = "Allow Armory to send you notifications?";

// ---- drawing

// What the services show now, appended to `out` bottom to top; nothing when
// neither is up. `pressed` gives the control held down, drawn darker.
struct PromptPressed {
  ConsentHit consent;
  NotificationButton notification = NotificationButton::kNone;
};
void PaintServicePrompts(const device::ConsentFormScreen* consent, const device::NotificationPrompt* notification,
                         const ConsentDialogView& view, const PromptPressed& pressed, std::vector<AdPaint>& out);

// The built-in pictures they are drawn with.
inline constexpr std::string_view kPromptPanelArt = "prompt_panel";
inline constexpr std::string_view kPromptButtonArt = "prompt_button";
inline constexpr std::string_view kPromptSwitchOnArt = "prompt_switch_on";
inline constexpr std::string_view kPromptSwitchOffArt = "prompt_switch_off";
inline constexpr std::string_view kPromptBellArt = "prompt_bell";
inline constexpr std::string_view kPromptShieldArt = "prompt_shield";

}  // namespace desktop
