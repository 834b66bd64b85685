#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/render/canvas.h"
#include "platform/desktop/render/text_renderer.h"
#include "platform/desktop/player/frame_timing.h"
#include "platform/engine/math.h"
#include "platform/engine/widgets.h"

namespace desktop {

// One row of the help overlay: the keys (or the mouse gesture) and what they do.
struct KeyHelp {
  std::string_view keys;
  std::string_view what;
};

// Every key the player answers to, in the order the help shows them.
const std::vector<KeyHelp>& PlayerKeys();

// The frame-time overlay's lines: "update 0.21 ms", "render 3.40 ms", "60.0 fps".
std::vector<std::string> StatsLines(const FrameStats& stats);

// The player's own panels, drawn over the scene in the canvas' pixels. A
// missing font (null text) leaves the dimmed panel without its words.
void DrawHelpOverlay(Canvas& canvas, TextRenderer* text);
void DrawStatsOverlay(Canvas& canvas, TextRenderer* text, const FrameStats& stats);
// One line on a band across the middle of the screen.
void DrawNotice(Canvas& canvas, TextRenderer* text, std::string_view line);
// The phone's permission dialog, which the game cannot draw: the question
// and its Deny and Allow buttons, drawn over the dimmed screen as the
// phone's own dialog is. Its place is in the reference frame, so the canvas
// it is drawn on is the whole frame, and a click finds its buttons there.
struct PromptLayout {
  engine::Rect panel, deny, allow;
};
PromptLayout PermissionPromptLayout();
enum class PromptButton { kNone, kDeny, kAllow };
PromptButton PermissionPromptButtonAt(engine::Vec2 reference_point);
// "the camera" for android.permission.CAMERA; the permission's own last
// word, lower case, for the others.
std::string PermissionWords(std::string_view permission);
void DrawPermissionPrompt(Canvas& canvas, TextRenderer* text, std::string_view permission,
                          PromptButton pressed = PromptButton::kNone);

// Said in the help: the app flashes the whole screen.
inline constexpr std::string_view kFlashWarning =
    "Armory flashes the whole screen (shots, bomb beeps, the tazer). F draws fewer, softer flashes.";
inline constexpr std::string_view kHowToPlay = "How to play: docs/playing.md";

}  // namespace desktop
