/*
 * Checks the desktop player's panels by the text they set, the pixels they leave and the choice of
 * which one shows. The text checks wrap the real font in a renderer that tests each line's size
 * and place as it is drawn and keeps the words, so a test can read afterwards what a panel said.
 * The other tests call the layout, note and dialogue functions directly, with times passed in as
 * plain numbers, so none of them waits on a clock.
 */
#include "platform/desktop/player/overlays.h"

#include <gtest/gtest.h>

#include "platform/desktop/player/pointer_input.h"
#include "platform/sim/sim_platform.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Color;

// Every line the panels set, checked against the real font.
class FitChecking : public desktop::TextRenderer {
 public:
  explicit FitChecking(desktop::TextRenderer& real) : real_(real) {}
  void Draw(desktop::Canvas& canvas, std::string_view text, float x, float y, float w, float h, float pixel_size,
            engine::Text::Align align, Color color, float opacity) override {
    lines.push_back(std::string(text));
    const Fitted fitted = real_.Fit(text, w, h, pixel_size);
    // A line may shrink to three quarters of the size asked for, less one pixel: at 20 px, 14
    // still passes and 13 does not. The extra pixel weighs most at small sizes.
    EXPECT_GE(fitted.pixel_size, 0.75f * pixel_size - 1)
        << "\"" << text << "\" shrinks from " << pixel_size << " to " << fitted.pixel_size << " px to fit its line";
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= canvas.Width() + 0.5f && y + h <= canvas.Height() + 0.5f)
        << "\"" << text << "\" is set off the canvas";
    real_.Draw(canvas, text, x, y, w, h, pixel_size, align, color, opacity);
  }
  std::vector<std::string> lines;

 private:
  desktop::TextRenderer& real_;
};

// The help and the permission dialog read whole in the window's first size
// and in the smallest it can be made.
TEST(PlayerOverlays, TheHelpAndThePermissionDialogFitTheWindow) {
  std::string problem;
  const auto font = desktop::TextRenderer::Open(&problem);
  ASSERT_TRUE(font) << problem;
  // All three sizes are 9 by 16 (450 / 800 = 180 / 320 = 0.5625), so only the scale changes from
  // pass to pass.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{450, 800}, {180, 320}, {1080, 1920}}) {
    desktop::Canvas canvas(w, h);
    FitChecking help(*font);
    desktop::DrawHelpOverlay(canvas, &help);
    // Each key sets two lines, so ten keys would need 2 * 10 + 3 = 23. The count follows
    // PlayerKeys(), so a key added there needs no change here as long as the help draws it.
    EXPECT_EQ(help.lines.size(), 2 * desktop::PlayerKeys().size() + 3) << "the title, each key, the two notes";
    bool warned = false, guided = false;
    for (const std::string& line : help.lines) {
      warned |= line.find("flashes the whole screen") != std::string::npos;
      guided |= line.find("docs/playing.md") != std::string::npos;
    }
    EXPECT_TRUE(warned) << "the help says the app flashes";
    EXPECT_TRUE(guided) << "and where the guide is";
    FitChecking prompt(*font);
    desktop::DrawPermissionPrompt(canvas, &prompt, "android.permission.CAMERA");
    EXPECT_EQ(prompt.lines.front(), "Allow Armory to take pictures and record video?");
  }
}

TEST(PlayerOverlays, ThePermissionDialogsButtonsAreFoundWhereTheyAreDrawn) {
  const desktop::PromptLayout at = desktop::PermissionPromptLayout();
  struct Case {
    float x, y;
    desktop::PromptButton button;
  };
  // One unit inside two opposite corners of Allow, the middle of Deny, then two misses: the bare
  // panel, and one unit past Allow's right edge. The points come from the layout, so moving a
  // button moves its cases too.
  const Case cases[] = {
      {at.allow.x + 1, at.allow.y + 1, desktop::PromptButton::kAllow},
      {at.allow.x + at.allow.width - 1, at.allow.y + at.allow.height - 1, desktop::PromptButton::kAllow},
      {at.deny.x + at.deny.width / 2, at.deny.y + at.deny.height / 2, desktop::PromptButton::kDeny},
      {at.panel.x + 10, at.panel.y + 10, desktop::PromptButton::kNone},
      {at.allow.x + at.allow.width + 1, at.allow.y + 1, desktop::PromptButton::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::PermissionPromptButtonAt({c.x, c.y}), c.button) << c.x << "," << c.y;
  // Both inside the panel, the panel inside the frame.
  for (const engine::Rect& r : {at.allow, at.deny}) {
    EXPECT_GE(r.x, at.panel.x);
    EXPECT_LE(r.x + r.width, at.panel.x + at.panel.width);
    EXPECT_LE(r.y + r.height, at.panel.y + at.panel.height);
  }
  EXPECT_LE(at.panel.x + at.panel.width, engine::kReferenceWidth);
  EXPECT_EQ(desktop::PermissionWords("android.permission.CAMERA"), "take pictures and record video");
  EXPECT_EQ(desktop::PermissionWords("android.permission.RECORD_AUDIO"), "record audio");
}

// What a phone's own dialog says: the app asking in plain words, and its two
// answers; neither the permission's system name nor the player's keys.
TEST(PlayerOverlays, ThePermissionDialogSaysWhatAPhoneSays) {
  std::string problem;
  const auto font = desktop::TextRenderer::Open(&problem);
  ASSERT_TRUE(font) << problem;
  desktop::Canvas canvas(450, 800);
  FitChecking prompt(*font);
  desktop::DrawPermissionPrompt(canvas, &prompt, "android.permission.CAMERA");
  EXPECT_EQ(prompt.lines, (std::vector<std::string>{"Allow Armory to take pictures and record video?", "Allow",
                                                    "Don't allow"}));
  // A failed EXPECT_EQ does not end the test, so these checks still run and print the very line
  // that carries the forbidden word.
  for (const std::string& line : prompt.lines) {
    EXPECT_EQ(line.find("android.permission"), std::string::npos) << line;
    EXPECT_EQ(line.find("CAMERA"), std::string::npos) << line;
    EXPECT_EQ(line.find("press"), std::string::npos) << line;
  }
}

// One overlay at a time, whichever pair of them is due.
TEST(PlayerOverlays, OnlyOnePanelIsDrawnWhateverIsDue) {
  using desktop::Panel;
  using desktop::PanelsDue;
  struct Case {
    const char* what;
    PanelsDue due;
    Panel drawn;
  };
  // Neighbouring pairs pin the order help, permission, background, note. A dialogue holds back the
  // note alone: with the help due as well, the help is still drawn. Flags a case does not name
  // keep their defaults.
  const Case cases[] = {
      {"nothing", {}, Panel::kNone},
      {"a note alone", {.note = true}, Panel::kNote},
      {"a note over an app's dialogue", {.note = true, .dialogue = true}, Panel::kNone},
      {"the help over a dialogue and a note", {.help = true, .note = true, .dialogue = true}, Panel::kHelp},
      {"the help over the permission dialog", {.help = true, .permission = true}, Panel::kHelp},
      {"the permission dialog and a note", {.permission = true, .note = true}, Panel::kPermission},
      {"the background and a note", {.in_background = true, .note = true}, Panel::kBackground},
      {"the permission dialog in the background", {.permission = true, .in_background = true}, Panel::kPermission},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::PanelToDraw(c.due), c.drawn) << c.what;
}

TEST(PlayerOverlays, ANoteHeldBackWaitsItsTurnThenShowsItsWholeTime) {
  desktop::SwitchNote note;
  EXPECT_TRUE(note.At(0, false).empty());
  note.Say("Ad fill off", 10);
  // Being held does not use up the note's time. Said at 10 and held until 30, it first shows at
  // 30.1, and its kNoteSeconds run from there. The calls must stay in time order, since the first
  // one not held starts the count.
  EXPECT_TRUE(note.At(10, /*held=*/true).empty()) << "not over the dialogue";
  EXPECT_TRUE(note.At(30, /*held=*/true).empty());
  EXPECT_TRUE(note.Waiting());
  EXPECT_EQ(note.At(30.1, false), "Ad fill off") << "the dialogue gone, the note comes";
  EXPECT_EQ(note.At(30.1 + desktop::SwitchNote::kNoteSeconds - 0.05, false), "Ad fill off");
  EXPECT_TRUE(note.At(30.1 + desktop::SwitchNote::kNoteSeconds + 0.05, false).empty());
  EXPECT_FALSE(note.Waiting());
  note.Say("one", 40);
  note.Say("two", 40.5);
  EXPECT_EQ(note.At(40.6, false), "two") << "the newer note replaces the older";
}

// The help hides what lies under it: drawn over two different screens, it
// leaves the same pixels.
TEST(PlayerOverlays, TheHelpIsOpaque) {
  std::string problem;
  const auto font = desktop::TextRenderer::Open(&problem);
  // With a null renderer the panel is drawn without words and must hide the screen just as well.
  // The cast gives both list elements one type; with a bare nullptr the loop's list could not be
  // deduced.
  for (desktop::TextRenderer* text : {static_cast<desktop::TextRenderer*>(nullptr), font.get()}) {
    desktop::Canvas green(450, 800), red(450, 800);
    // Pure green and pure red differ in two channels, so a panel that let the screen through would
    // leave different pixels on the two canvases.
    green.Clear({0, 1, 0, 1});
    red.Clear({1, 0, 0, 1});
    desktop::DrawHelpOverlay(green, text);
    desktop::DrawHelpOverlay(red, text);
    EXPECT_TRUE(green.Pixels() == red.Pixels()) << "the screen under the help shows through it"
                                                << (text ? " (with its words)" : " (without words)");
  }
}

TEST(PlayerOverlays, AnAppsDialogueOrAServicesHoldsTheNoteBack) {
  engine::World world;
  sim::SimPlatform phone(world);
  engine::GameObject& screen = world.CreateObject("Screen");
  screen.AddComponent<engine::RectTransform>(engine::Rect{0, 0, 1080, 1920});
  engine::GameObject& panel = world.CreateObject("InternetPanel", &screen);
  panel.AddComponent<engine::RectTransform>(engine::Rect{90, 600, 900, 700});
  panel.AddComponent<engine::Image>("dialog_panel");
  panel.SetActive(false);
  EXPECT_FALSE(desktop::DialogueShown(world));
  panel.SetActive(true);
  EXPECT_TRUE(desktop::DialogueShown(world)) << "the app's dialogue";
  panel.SetActive(false);
  // The app's panel is off again, so only the pending prompt can make the next check true;
  // answering it clears that in turn.
  const auto request = phone.Notifications().RequestPermission();
  EXPECT_TRUE(desktop::DialogueShown(world)) << "the notification prompt";
  ASSERT_TRUE(phone.Notifications().AnswerPrompt(true));
  EXPECT_FALSE(desktop::DialogueShown(world));
}

}  // namespace
