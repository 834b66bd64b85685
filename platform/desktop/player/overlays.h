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

// One overlay at a time: two panels drawn over each other (a note across a
// dialogue, the help over a form) read as neither. Of what is due in a
// frame only one is drawn: the help, which the person asked for and closes
// with F1; else the phone's permission dialog; else the background notice;
// else a switch's note, and the note only while no dialogue (the app's or a
// phone service's) is on the screen: it waits for the screen to be free.
enum class Panel { kNone, kHelp, kPermission, kBackground, kNote };
struct PanelsDue {
  bool help = false;
  bool permission = false;     // the phone asks for a permission
  bool in_background = false;  // the app is away (P, minimised)
  bool note = false;           // a switch's note waits to be shown
  bool dialogue = false;       // a dialogue of the app's or a service's is up
};
Panel PanelToDraw(const PanelsDue& due);

// A switch's short note (the A key's fill, the F key's flashing): shown for
// kNoteSeconds of the screen being free for it, so a note said while a
// dialogue is up is still read once the dialogue goes. A newer note
// replaces the older.
class SwitchNote {
 public:
  static constexpr double kNoteSeconds = 1.5;
  void Say(std::string words, double now);
  bool Waiting() const { return !words_.empty(); }
  // The words to draw at `now`; empty when there are none or they are
  // `held` back by another panel, and then their time does not run.
  std::string_view At(double now, bool held);

 private:
  std::string words_;
  double left_ = 0;   // seconds still to show them
  double since_ = 0;  // when their time was last counted
  bool counting_ = false;  // ... and whether it runs from then
};

// The player's own panels, drawn over the scene in the canvas' pixels. A
// missing font (null text) leaves the panel without its words. The help is
// opaque and covers the whole screen: what lies under it would show through
// its words.
void DrawHelpOverlay(Canvas& canvas, TextRenderer* text);
void DrawStatsOverlay(Canvas& canvas, TextRenderer* text, const FrameStats& stats);
// One line on a band across the middle of the screen.
void DrawNotice(Canvas& canvas, TextRenderer* text, std::string_view line);
// The phone's permission dialog, which the game cannot draw: the app's
// name asking in the phone's own words, and its two answers as buttons,
// drawn over the dimmed screen as the phone's own dialog is. No system name
// of the permission and no keys: the phone shows neither (the help lists
// the keys). Its place is in the reference frame, so the canvas it is drawn
// on is the whole frame, and a click finds its buttons there.
struct PromptLayout {
  engine::Rect panel, deny, allow;
};
PromptLayout PermissionPromptLayout();
enum class PromptButton { kNone, kDeny, kAllow };
PromptButton PermissionPromptButtonAt(engine::Vec2 reference_point);
// What the permission lets the app do, as the phone says it: "take pictures
// and record video" for android.permission.CAMERA; the permission's own
// last word, lower case, for the others.
std::string PermissionWords(std::string_view permission);
// "Allow Armory to take pictures and record video?"
std::string PermissionQuestion(std::string_view permission);
inline constexpr std::string_view kPermissionAllow = "Allow";
inline constexpr std::string_view kPermissionDeny = "Don't allow";
void DrawPermissionPrompt(Canvas& canvas, TextRenderer* text, std::string_view permission,
                          PromptButton pressed = PromptButton::kNone);

// Said in the help: the app flashes the whole screen.
inline constexpr std::string_view kFlashWarning =
    "Armory flashes the whole screen (shots, bomb beeps, the tazer). F draws fewer, softer flashes.";
inline constexpr std::string_view kHowToPlay = "How to play: docs/playing.md";

}  // namespace desktop
