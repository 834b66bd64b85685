/*
 * Turns the state of the consent form and the notification prompt into a flat list of paints, and
 * turns touch points back into the controls drawn there. The layout functions hold every
 * rectangle, and painting and hit testing both read them, so moving a rectangle moves the drawing
 * and its touch area together. PaintServicePrompts decides what is up and appends to the caller's
 * list, where a later paint covers an earlier one. The view passed in picks the form's page, so
 * painting and ConsentButtonAt must be given the same view. No state is kept here beyond the
 * constant layouts and names.
 */
#include "platform/desktop/render/prompt_layer.h"

namespace desktop {

namespace {

using engine::Color;
using engine::Rect;
using Align = engine::Text::Align;

// Components run red, green, blue, alpha from 0 to 1; they serve as ink for text and as tint for
// the built-in pictures.
constexpr Color kWords{0.93f, 0.94f, 0.96f, 1};
constexpr Color kSoftWords{0.72f, 0.75f, 0.80f, 1};
constexpr Color kPanel{0.15f, 0.16f, 0.19f, 1};
constexpr Color kPrimary{0.26f, 0.52f, 0.96f, 1};
constexpr Color kSecondary{0.30f, 0.32f, 0.37f, 1};
constexpr Color kOnPrimary{1, 1, 1, 1};
constexpr Color kAccent{0.55f, 0.78f, 1, 1};
// The phone dims the app behind the dialogs it puts up.
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr float kPressed = 0.7f;

constexpr std::string_view kConsentTitle = "Your data and our adverts";
constexpr std::string_view kConsentBody =
    "Armory is free because it shows adverts. With your consent, Armory and its advertising partners store and "
    "read information on this phone and use data about how you play to choose, personalise and measure the adverts "
    "you see. You can accept all of it, reject all of it, or choose purpose by purpose.";
constexpr std::string_view kPurposesTitle = "Choose what you allow";
constexpr std::string_view kPurposesBody = "Switch on what Armory and its partners may use your data for, then confirm.";

// Alpha is left alone, so a held button darkens without turning see-through: kPrimary's blue goes
// from 0.96 to 0.672.
Color Shaded(Color c, bool pressed) {
  return pressed ? Color{c.r * kPressed, c.g * kPressed, c.b * kPressed, c.a} : c;
}

// The id is copied into the paint, which therefore outlives the caller's view. The size and
// alignment at the end are fillers that only text paints use.
void Picture(std::vector<AdPaint>& out, std::string_view id, Rect box, Color tint) {
  out.push_back({AdPaint::Kind::kPicture, box, std::string(id), tint, 0, Align::Center});
}
void Text(std::vector<AdPaint>& out, std::string_view text, Rect box, float px, Color color,
          Align align = Align::Center) {
  out.push_back({AdPaint::Kind::kText, box, std::string(text), color, px, align});
}
void Dim(std::vector<AdPaint>& out) {
  out.push_back({AdPaint::Kind::kFill, {0, 0, engine::kReferenceWidth, engine::kReferenceHeight}, {}, kDim, 0,
                 Align::Center});
}
// The label goes in after the picture, over the same box, so it lies on top. Only the fill darkens
// under a press; the ink keeps its colour.
void Button(std::vector<AdPaint>& out, Rect box, std::string_view label, Color fill, Color ink, bool pressed) {
  Picture(out, kPromptButtonArt, box, Shaded(fill, pressed));
  Text(out, label, box, 44, ink);
}

void PaintConsent(const ConsentDialogView& view, const ConsentHit& pressed, std::vector<AdPaint>& out) {
  Dim(out);
  // Purpose rows share one button value, so the index must match too; otherwise holding one row
  // would light all of them. For other buttons the index is ignored.
  auto held = [&](ConsentButton b, int purpose = -1) {
    return pressed.button == b && (b != ConsentButton::kPurpose || pressed.purpose == purpose);
  };
  if (!view.choosing) {
    const ConsentFirstPage& at = ConsentFirstPageLayout();
    Picture(out, kPromptPanelArt, at.panel, kPanel);
    Picture(out, kPromptShieldArt, at.icon, kAccent);
    Text(out, kConsentTitle, at.title, 54, kWords);
    Text(out, kConsentBody, at.body, 36, kSoftWords, Align::Left);
    Button(out, at.accept_all, "Accept all", kPrimary, kOnPrimary, held(ConsentButton::kAcceptAll));
    Button(out, at.reject_all, "Reject all", kSecondary, kWords, held(ConsentButton::kRejectAll));
    Button(out, at.choose, "Choose", kSecondary, kWords, held(ConsentButton::kChoose));
    return;
  }
  const ConsentPurposePage& at = ConsentPurposePageLayout();
  Picture(out, kPromptPanelArt, at.panel, kPanel);
  Text(out, kPurposesTitle, at.title, 52, kWords);
  Text(out, kPurposesBody, at.body, 32, kSoftWords, Align::Left);
  const auto& names = ConsentPurposeNames();
  for (int i = 0; i < device::kConsentPurposes; ++i) {
    const auto n = static_cast<size_t>(i);
    const Rect row = at.rows[n];
    // Pushed before the label and the switch, so the faint white lies under both.
    if (held(ConsentButton::kPurpose, i)) out.push_back({AdPaint::Kind::kFill, row, {}, {1, 1, 1, 0.08f}, 0, Align::Center});
    // Starts 20 in from the row and stops 20 short of the switch: with the row at 70 and the
    // switch at 860, the label runs from 90 to 840.
    const Rect label{row.x + 20, row.y, at.switches[n].x - row.x - 40, row.height};
    Text(out, std::to_string(i + 1) + ". " + std::string(names[n]), label, 34, kWords, Align::Left);
    Picture(out, view.purposes[n] ? kPromptSwitchOnArt : kPromptSwitchOffArt, at.switches[n], kAccent);
  }
  Button(out, at.confirm, "Confirm", kPrimary, kOnPrimary, held(ConsentButton::kConfirm));
}

void PaintNotification(NotificationButton pressed, std::vector<AdPaint>& out) {
  const NotificationPromptParts& at = NotificationPromptLayout();
  Dim(out);
  Picture(out, kPromptPanelArt, at.panel, kPanel);
  Picture(out, kPromptBellArt, at.icon, kAccent);
  Text(out, kNotificationQuestion, at.question, 50, kWords);
  Button(out, at.allow, "Allow", kPrimary, kOnPrimary, pressed == NotificationButton::kAllow);
  Button(out, at.deny, "Don't allow", kSecondary, kWords, pressed == NotificationButton::kDeny);
}

}  // namespace

const ConsentFirstPage& ConsentFirstPageLayout() {
  // Filled by position, in the order the struct declares its fields: panel, icon, title, body,
  // accept, reject, choose. Reordering the fields would silently swap places, as they are all
  // Rects.
  static const ConsentFirstPage at{{90, 500, 900, 960},   {495, 540, 90, 100},   {130, 650, 820, 80},
                                   {150, 740, 780, 300},  {150, 1060, 780, 110}, {150, 1185, 780, 110},
                                   {150, 1310, 780, 110}};
  return at;
}

const ConsentPurposePage& ConsentPurposePageLayout() {
  // Built once, on the first call; later calls return the same object, so the reference stays
  // valid.
  static const ConsentPurposePage at = [] {
    ConsentPurposePage p;
    p.panel = {40, 120, 1000, 1680};
    p.title = {90, 150, 900, 80};
    p.body = {90, 235, 900, 90};
    // A pitch of 112 against a height of 104 leaves 8 units between rows that belong to no
    // purpose. The eleventh row starts at 340 + 10 * 112 = 1460 and ends at 1564, above the
    // confirm button at 1610.
    constexpr float kFirstRow = 340, kRowPitch = 112, kRowHeight = 104;
    for (size_t i = 0; i < p.rows.size(); ++i) {
      const float y = kFirstRow + kRowPitch * static_cast<float>(i);
      p.rows[i] = {70, y, 940, kRowHeight};
      // 22 above and 22 below the 60-high switch centre it in the 104-high row.
      p.switches[i] = {860, y + 22, 120, 60};
    }
    p.confirm = {90, 1610, 900, 120};
    return p;
  }();
  return at;
}

const std::array<std::string_view, device::kConsentPurposes>& ConsentPurposeNames() {
  // The position is the meaning: entry i labels switch i and character i of the answer, so the
  // order must not change on its own. A missing entry would compile and leave an empty name.
  static const std::array<std::string_view, device::kConsentPurposes> names = {
      "Store or read information on this phone",
      "Choose adverts from limited data",
      "Build a profile for personal adverts",
      "Choose adverts by that profile",
      "Build a profile for personal content",
      "Choose content by that profile",
      "Measure how adverts do",
      "Measure how content does",
      "Understand audiences from statistics",
      "Develop and improve services",
      "Choose content from limited data",
  };
  return names;
}

// Does not check that the form is up, nor that the notification prompt lies over it; the caller
// has to settle both first.
ConsentHit ConsentButtonAt(const ConsentDialogView& view, engine::Vec2 p) {
  if (!view.choosing) {
    const ConsentFirstPage& at = ConsentFirstPageLayout();
    if (at.accept_all.Contains(p.x, p.y)) return {ConsentButton::kAcceptAll};
    if (at.reject_all.Contains(p.x, p.y)) return {ConsentButton::kRejectAll};
    if (at.choose.Contains(p.x, p.y)) return {ConsentButton::kChoose};
    return {};
  }
  const ConsentPurposePage& at = ConsentPurposePageLayout();
  for (size_t i = 0; i < at.rows.size(); ++i)
    if (at.rows[i].Contains(p.x, p.y)) return {ConsentButton::kPurpose, static_cast<int>(i)};
  if (at.confirm.Contains(p.x, p.y)) return {ConsentButton::kConfirm};
  return {};
}

std::string ConsentAnswerOf(const ConsentDialogView& view, ConsentButton button) {
  switch (button) {
    case ConsentButton::kAcceptAll:
      // Parentheses matter: they repeat the character, while braces would build a string of just
      // two characters.
      return std::string(device::kConsentPurposes, '1');
    case ConsentButton::kRejectAll:
      return std::string(device::kConsentPurposes, '0');
    case ConsentButton::kConfirm: {
      std::string purposes;
      // Character 0 is purpose 1: with only purposes 1 and 7 on, the answer is "10000010000".
      for (bool on : view.purposes) purposes += on ? '1' : '0';
      return purposes;
    }
    // Turning the page, flipping a switch or hitting nothing leaves the form open, and the empty
    // string tells the caller so.
    default:
      return {};
  }
}

const NotificationPromptParts& NotificationPromptLayout() {
  // By position again: panel, icon, question, allow, deny.
  static const NotificationPromptParts at{{90, 660, 900, 600},   {495, 700, 90, 90},    {130, 810, 820, 150},
                                          {130, 990, 820, 110},  {130, 1120, 820, 110}};
  return at;
}

NotificationButton NotificationButtonAt(engine::Vec2 p) {
  const NotificationPromptParts& at = NotificationPromptLayout();
  if (at.allow.Contains(p.x, p.y)) return NotificationButton::kAllow;
  if (at.deny.Contains(p.x, p.y)) return NotificationButton::kDeny;
  return NotificationButton::kNone;
}

void PaintServicePrompts(const device::ConsentFormScreen* consent, const device::NotificationPrompt* notification,
                         const ConsentDialogView& view, const PromptPressed& pressed, std::vector<AdPaint>& out) {
  // A null pointer counts as nothing up. The form must be painted before the notification prompt;
  // with both up, the second dimming also darkens the form.
  if (consent && consent->FormUp().has_value()) PaintConsent(view, pressed.consent, out);
  // The system's own prompt lies over whatever an app or a service shows.
  if (notification && notification->PromptUp()) PaintNotification(pressed.notification, out);
}

}  // namespace desktop
