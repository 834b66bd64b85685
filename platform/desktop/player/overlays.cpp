/*
 * Draws the panels laid over the player's scene, answers which permission button lies under a
 * point, and keeps the time of a short note. One panel is picked by precedence from what is due,
 * and separate functions paint the panels, notice band and prompt. Sizes are given in a frame 1080
 * units wide and scaled by the canvas width when painted. The prompt's painting and its hit test
 * read the same layout, so a button answers where it is seen. The drawing functions keep no state;
 * the note's countdown changes with each look at a note that has words.
 */
#include "platform/desktop/player/overlays.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <cstdio>
#include <utility>

namespace desktop {

namespace {

constexpr engine::Color kPanel{0, 0, 0, 0.78f};
// Opaque, unlike the panel colour above, so the scene does not show through behind the long list
// of keys.
constexpr engine::Color kHelpPanel{0.07f, 0.075f, 0.09f, 1};
constexpr engine::Color kWords{1, 1, 1, 1};
constexpr engine::Color kKeys{1, 0.82f, 0.3f, 1};

// Sizes follow the canvas, as the scene's do, so the panels keep their
// place on the phone whatever the window.
float Px(const Canvas& canvas, float reference_px) { return reference_px * canvas.Width() / 1080.0f; }

void Line(Canvas& canvas, TextRenderer* text, std::string_view words, float x, float y, float w, float size,
          engine::Text::Align align, engine::Color color) {
  // Without a text renderer the words are skipped while the callers still paint their boxes. The
  // text box is 1.3 times the letter size high, which callers count on when they centre a line.
  if (text) text->Draw(canvas, words, x, y, w, size * 1.3f, size, align, color, 1);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The help panel takes its height from the number of entries, so a new key makes it
// taller.
const std::vector<KeyHelp>& PlayerKeys() {
  static const std::vector<KeyHelp> keys = {
      {"Click or touch", "press a control; let go on it to click"},
      {"Drag", "move a slider"},
      {"S (hold), or shake the mouse", "shake the phone"},
      {"G / R", "allow / deny what the phone asks"},
      {"N", "network off / on"},
      {"P", "to the background and back"},
      {"A", "adverts: fill off / on"},
      {"F", "reduce flashing: fewer, softer flashes"},
      {"F1", "this help"},
      {"F2", "frame times"},
      {"Esc", "quit"},
  };
  return keys;
}

// The order of the tests is the precedence: help hides a permission question, which hides the
// background panel. A note comes last and also gives way to a dialogue, in which case nothing is
// drawn.
Panel PanelToDraw(const PanelsDue& due) {
  if (due.help) return Panel::kHelp;
  if (due.permission) return Panel::kPermission;
  if (due.in_background) return Panel::kBackground;
  if (due.note && !due.dialogue) return Panel::kNote;
  return Panel::kNone;
}

void SwitchNote::Say(std::string words, double now) {
  words_ = std::move(words);
  left_ = kNoteSeconds;
  since_ = now;
  counting_ = true;
}

// Must be called regularly, since the countdown moves only here. A note said at 10.0, looked at
// while held at 10.5 and free at 13.0, has used 0.5 seconds: the held stretch costs nothing. The
// view returned points into the stored words, so it must not be kept past the next Say or the look
// that clears them.
std::string_view SwitchNote::At(double now, bool held) {
  if (words_.empty()) return {};
  // The time since the last look runs only when the note was free then.
  if (counting_) left_ -= std::max(0.0, now - since_);
  // Moved forward even while held, so the waiting time is not charged in one go once the note is
  // free again.
  since_ = now;
  counting_ = !held;
  if (held) return {};
  if (left_ < 0) words_.clear();
  return words_;
}

std::vector<std::string> StatsLines(const FrameStats& stats) {
  char update[48], render[48], fps[48];
  std::snprintf(update, sizeof update, "update %.2f ms", stats.UpdateMs());
  std::snprintf(render, sizeof render, "render %.2f ms", stats.RenderMs());
  std::snprintf(fps, sizeof fps, "%.1f fps", stats.FramesPerSecond());
  return {update, render, fps};
}

void DrawHelpOverlay(Canvas& canvas, TextRenderer* text) {
  // Each key on a line of its own with what it does under it: the words
  // never have to wrap, however narrow the window.
  const float key_size = Px(canvas, 38), what_size = Px(canvas, 32);
  // In reference units an entry is 38 * 1.35 + 32 * 1.55 = 100.9 high; the drawing loop steps by
  // this same value.
  const float entry = key_size * 1.35f + what_size * 1.55f;
  const auto& keys = PlayerKeys();
  const float w = canvas.Width() * 0.84f;
  const float title = key_size * 2.4f;
  const float notes = what_size * 1.45f * 4 + key_size * 0.4f;  // the warning (three lines) and the guide
  const float h = title + entry * static_cast<float>(keys.size()) + notes + key_size * 0.6f;
  const float x = (canvas.Width() - w) / 2;
  const float y = (canvas.Height() - h) / 2;
  canvas.FillRect(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()), kHelpPanel);
  Line(canvas, text, "Armory - keys", x, y + key_size * 0.6f, w, key_size * 1.1f, engine::Text::Align::Center,
       kWords);
  const float left = x + w * 0.07f, inner = w * 0.88f;
  float at = y + title;
  for (const KeyHelp& k : keys) {
    Line(canvas, text, k.keys, left, at, inner, key_size, engine::Text::Align::Left, kKeys);
    Line(canvas, text, k.what, left + w * 0.05f, at + key_size * 1.35f, inner - w * 0.05f, what_size,
         engine::Text::Align::Left, kWords);
    at += entry;
  }
  // This gap and the four text lines below it are what the notes height set aside; change them
  // together.
  at += key_size * 0.4f;
  if (text)
    text->Draw(canvas, kFlashWarning, left, at, inner, what_size * 1.45f * 3, what_size, engine::Text::Align::Left,
               kKeys, 1);
  Line(canvas, text, kHowToPlay, left, at + what_size * 1.45f * 3, inner, what_size, engine::Text::Align::Left,
       kWords);
}

void DrawStatsOverlay(Canvas& canvas, TextRenderer* text, const FrameStats& stats) {
  // Between the home button and the scene panel, over nothing that is touched.
  const float size = Px(canvas, 32);
  const float row = size * 1.45f;
  const std::vector<std::string> lines = StatsLines(stats);
  const float x = Px(canvas, 220), y = Px(canvas, 40), w = Px(canvas, 440);
  // Three rows of 46.4 plus 22.4 of padding make 161.6 reference units; the loop starts half that
  // padding down.
  const float h = row * static_cast<float>(lines.size()) + size * 0.7f;
  canvas.FillRect(x, y, w, h, kPanel);
  float at = y + size * 0.35f;
  for (const std::string& l : lines) {
    Line(canvas, text, l, x + size * 0.5f, at, w - size, size, engine::Text::Align::Left, kWords);
    at += row;
  }
}

void DrawNotice(Canvas& canvas, TextRenderer* text, std::string_view line) {
  const float size = Px(canvas, 40);
  const float h = size * 2.4f;
  const float y = (canvas.Height() - h) / 2;
  canvas.FillRect(0, y, static_cast<float>(canvas.Width()), h, kPanel);
  // The offset of 0.55 above, the 1.3 text box and 0.55 below add up to the band's 2.4, which
  // centres the line.
  Line(canvas, text, line, 0, y + size * 0.55f, static_cast<float>(canvas.Width()), size, engine::Text::Align::Center,
       kWords);
}

// Reference units, not canvas pixels. The 900 wide panel leaves 90 on each side of 1080, and the
// buttons are 20 apart; a press in that gap hits neither.
PromptLayout PermissionPromptLayout() {
  // A phone's own: the question in the middle, its answers one above the
  // other across the dialog, Allow first.
  return {{90, 660, 900, 620}, {150, 1130, 780, 110}, {150, 1000, 780, 110}};
}

// The point must already be in the reference frame, because the layout is not scaled here.
PromptButton PermissionPromptButtonAt(engine::Vec2 p) {
  const PromptLayout at = PermissionPromptLayout();
  if (at.allow.Contains(p.x, p.y)) return PromptButton::kAllow;
  if (at.deny.Contains(p.x, p.y)) return PromptButton::kDeny;
  return PromptButton::kNone;
}

// Keeps what follows the last dot, or the whole name if it has none, then lowercases it and turns
// underscores into spaces: "android.permission.READ_CONTACTS" becomes "read contacts".
std::string PermissionWords(std::string_view permission) {
  const size_t dot = permission.rfind('.');
  std::string word(dot == std::string_view::npos ? permission : permission.substr(dot + 1));
  // What the phone itself says the camera is for.
  if (word == "CAMERA") return "take pictures and record video";
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // which a plain char can hold.
  for (char& c : word) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

std::string PermissionQuestion(std::string_view permission) {
  return "Allow Armory to " + PermissionWords(permission) + "?";
}

void DrawPermissionPrompt(Canvas& canvas, TextRenderer* text, std::string_view permission, PromptButton pressed) {
  const PromptLayout at = PermissionPromptLayout();
  auto box = [&](const engine::Rect& r) {
    return std::array<float, 4>{Px(canvas, r.x), Px(canvas, r.y), Px(canvas, r.width), Px(canvas, r.height)};
  };
  // The phone dims the app behind its dialog.
  canvas.FillRect(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()), {0, 0, 0, 0.6f});
  // Painted from back to front: each later shape covers the earlier ones, so the order of the
  // calls has to stay.
  const auto [x, y, w, h] = box(at.panel);
  canvas.FillRect(x, y, w, h, {0.17f, 0.18f, 0.21f, 1});
  // The permission's own icon, a camera, as the phone heads the dialog.
  constexpr engine::Color kIcon{0.45f, 0.75f, 1, 1};
  const float mid = x + w / 2;
  canvas.FillRect(mid - Px(canvas, 45), y + Px(canvas, 62), Px(canvas, 90), Px(canvas, 60), kIcon);
  // Overlaps the camera's body by 2 units, so no seam shows between them.
  canvas.FillRect(mid - Px(canvas, 18), y + Px(canvas, 50), Px(canvas, 36), Px(canvas, 14), kIcon);
  // A disc in the panel's colour cuts a ring out of the body, and the smaller disc after it fills
  // the middle; both sit at 92, the body's centre (62 + 60 / 2).
  canvas.FillEllipse(mid, y + Px(canvas, 92), Px(canvas, 19), Px(canvas, 19), {0.17f, 0.18f, 0.21f, 1});
  canvas.FillEllipse(mid, y + Px(canvas, 92), Px(canvas, 11), Px(canvas, 11), kIcon);
  const float size = Px(canvas, 46), pad = Px(canvas, 60);
  if (text)
    text->Draw(canvas, PermissionQuestion(permission), x + pad, y + Px(canvas, 150), w - 2 * pad, Px(canvas, 170),
               size, engine::Text::Align::Center, kWords, 1);
  const std::pair<const engine::Rect*, PromptButton> buttons[] = {{&at.allow, PromptButton::kAllow},
                                                                  {&at.deny, PromptButton::kDeny}};
  for (const auto& [rect, which] : buttons) {
    const auto [bx, by, bw, bh] = box(*rect);
    const bool allow = which == PromptButton::kAllow;
    engine::Color fill = allow ? engine::Color{0.26f, 0.55f, 0.96f, 1} : engine::Color{0.33f, 0.35f, 0.39f, 1};
    // Held down, a button darkens until it is let go.
    if (pressed == which) fill = {fill.r * 0.7f, fill.g * 0.7f, fill.b * 0.7f, 1};
    canvas.FillRect(bx, by, bw, bh, fill);
    if (text)
      text->Draw(canvas, allow ? kPermissionAllow : kPermissionDeny, bx, by + bh * 0.2f, bw, bh * 0.6f, size * 0.9f,
                 engine::Text::Align::Center, kWords, 1);
  }
}

}  // namespace desktop
