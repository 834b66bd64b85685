/*
 * Draws the help and the permission prompt through a renderer that checks each string before
 * handing it to the real font, and compares the prompt's hit areas with its layout. The checks run
 * inside Draw, so a line that does not fit fails while its panel is being drawn; the strings it
 * kept are looked at afterwards. The button test needs neither canvas nor font.
 */
#include "platform/desktop/player/overlays.h"

#include <gtest/gtest.h>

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
    // Fit may shrink a line to three quarters of the size asked for, less one pixel: at 20 px, 14
    // still passes.
    EXPECT_GE(fitted.pixel_size, 0.75f * pixel_size - 1)
        << "\"" << text << "\" shrinks from " << pixel_size << " to " << fitted.pixel_size << " px to fit its line";
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= canvas.Width() + 0.5f && y + h <= canvas.Height() + 0.5f)
        << "\"" << text << "\" is set off the canvas";
    real_.Draw(canvas, text, x, y, w, h, pixel_size, align, color, opacity);
  }
  std::vector<std::string> lines;

 private:
  // Borrowed, so the font has to outlive the wrapper.
  desktop::TextRenderer& real_;
};

// The help and the permission dialog read whole in the window's first size
// and in the smallest it can be made.
TEST(PlayerOverlays, TheHelpAndThePermissionDialogFitTheWindow) {
  std::string problem;
  const auto font = desktop::TextRenderer::Open(&problem);
  ASSERT_TRUE(font) << problem;
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{450, 800}, {180, 320}, {1080, 1920}}) {
    desktop::Canvas canvas(w, h);
    FitChecking help(*font);
    desktop::DrawHelpOverlay(canvas, &help);
    // Two strings for each key and three more: ten keys would make 23. A key listed but not drawn
    // breaks the count.
    EXPECT_EQ(help.lines.size(), 2 * desktop::PlayerKeys().size() + 3) << "the title, each key, the two notes";
    bool warned = false, guided = false;
    for (const std::string& line : help.lines) {
      // The phrase has to sit in one Draw call; broken across two lines it would not be found.
      warned |= line.find("flashes the whole screen") != std::string::npos;
      guided |= line.find("docs/playing.md") != std::string::npos;
    }
    EXPECT_TRUE(warned) << "the help says the app flashes";
    EXPECT_TRUE(guided) << "and where the guide is";
    FitChecking prompt(*font);
    desktop::DrawPermissionPrompt(canvas, &prompt, "android.permission.CAMERA");
    EXPECT_EQ(prompt.lines.front(), "Allow Armory to use the camera?");
  }
}

TEST(PlayerOverlays, ThePermissionDialogsButtonsAreFoundWhereTheyAreDrawn) {
  const desktop::PromptLayout at = desktop::PermissionPromptLayout();
  struct Case {
    float x, y;
    desktop::PromptButton button;
  };
  // Just inside two opposite corners of allow and the middle of deny, then two misses: the panel's
  // own corner and one unit right of allow.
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
  // The layout is in reference units, so its bound is the reference width, whatever the window's
  // size.
  EXPECT_LE(at.panel.x + at.panel.width, engine::kReferenceWidth);
  EXPECT_EQ(desktop::PermissionWords("android.permission.CAMERA"), "the camera");
  EXPECT_EQ(desktop::PermissionWords("android.permission.RECORD_AUDIO"), "record audio");
}

}  // namespace
