#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/render/canvas.h"
#include "platform/desktop/render/text_renderer.h"
#include "platform/desktop/player/frame_timing.h"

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
// and how to answer it.
void DrawPermissionPrompt(Canvas& canvas, TextRenderer* text, std::string_view permission);

}  // namespace desktop
