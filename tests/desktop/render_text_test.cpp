/*
 * Draws words with the real text renderer on black canvases and measures where the ink fell.
 * OpenDefault opens the renderer with the font setting cleared, and InkOf boils a canvas down to
 * the edges of the ink and its brightest colour, which the tests hold against the box they asked
 * for. The last test instead points the setting at unusable paths and checks the one-line problem
 * that Open reports.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/desktop/render/text_renderer.h"

#include "support/env_override.h"

namespace {

namespace fs = std::filesystem;
using engine::Text;

// ARMORY_FONT for one test, put back after it.
struct FontSetting : support::EnvOverride {
  explicit FontSetting(const std::optional<std::string>& value) : EnvOverride("ARMORY_FONT", value) {}
};

// The columns and rows a text lit on a black canvas, and its brightest pixel.
struct Ink {
  // Starts inside out, so the first lit pixel sets all four edges. Until then right stays at -1,
  // which is what Any tests.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  engine::Color brightest{0, 0, 0, 0};
  bool Any() const { return right >= 0; }
};
// Takes every pixel that isn't pure black as ink, so the canvas must first be cleared to black.
// The edges it returns are inclusive.
Ink InkOf(const desktop::Canvas& canvas) {
  Ink ink;
  float best = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const engine::Color c = canvas.At(x, y);
      const float level = c.r + c.g + c.b;
      if (level <= 0) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      if (level > best) best = level, ink.brightest = c;
    }
  return ink;
}

std::unique_ptr<desktop::TextRenderer> OpenDefault() {
  // Has to live until Open has read the setting; the old value comes back when this function
  // returns.
  FontSetting none(std::nullopt);
  std::string problem;
  auto text = desktop::TextRenderer::Open(&problem);
  // Only an EXPECT, because an ASSERT can't be used in a function that returns a value. The result
  // may be null, so callers assert on it before drawing.
  EXPECT_TRUE(text) << "this machine has fonts-dejavu-core installed: " << problem;
  return text;
}

TEST(RenderText, DrawsInItsColourInsideItsBoxAsAligned) {
  auto text = OpenDefault();
  ASSERT_TRUE(text);
  // The box runs from x 20 to 300; a glyph's side bearing leaves a few
  // pixels between the box's edge and the ink.
  struct Case {
    Text::Align align;
    float box_edge;  // where the ink should sit: its left, middle or right
  };
  const Case cases[] = {{Text::Align::Left, 20}, {Text::Align::Center, 160}, {Text::Align::Right, 300}};
  for (const Case& c : cases) {
    desktop::Canvas canvas(320, 100);
    canvas.Clear({0, 0, 0, 1});
    text->Draw(canvas, "Reload", 20, 10, 280, 80, 40, c.align, {1, 0, 0, 1}, 1);
    const Ink ink = InkOf(canvas);
    ASSERT_TRUE(ink.Any()) << static_cast<int>(c.align);
    // The right edge is inclusive, so 1 is added to compare it with the box's edge. For centred
    // ink in columns 100 to 219 the middle is (100 + 219 + 1) / 2 = 160.
    const float at = c.align == Text::Align::Left    ? static_cast<float>(ink.left)
                     : c.align == Text::Align::Right ? static_cast<float>(ink.right + 1)
                                                     : static_cast<float>(ink.left + ink.right + 1) / 2;
    EXPECT_NEAR(at, c.box_edge, 6) << static_cast<int>(c.align);
    EXPECT_GT(ink.right - ink.left, 80) << "six letters at 40 px";
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 90);
    EXPECT_EQ(ink.brightest.r, 1);
    EXPECT_EQ(ink.brightest.g, 0);
  }
}

TEST(RenderText, ClipsToItsBoxAndSkipsWhatCannotShow) {
  auto text = OpenDefault();
  ASSERT_TRUE(text);
  desktop::Canvas canvas(200, 100);
  canvas.Clear({0, 0, 0, 1});
  // Far too big for its box: only the box may be inked.
  text->Draw(canvas, "WWWW", 50, 30, 60, 30, 90, Text::Align::Center, {1, 1, 1, 1}, 1);
  const Ink ink = InkOf(canvas);
  ASSERT_TRUE(ink.Any());
  EXPECT_GE(ink.left, 50);
  // The box starts at 50 and is 60 wide, so 109 is its last column; likewise 59 is its last row.
  EXPECT_LE(ink.right, 109);
  EXPECT_GE(ink.top, 30);
  EXPECT_LE(ink.bottom, 59);

  desktop::Canvas untouched(200, 100);
  untouched.Clear({0, 0, 0, 1});
  // Three reasons to draw nothing, an empty text, an opacity of 0 and a size of 0, share one
  // canvas, so a single check covers them all.
  text->Draw(untouched, "", 0, 0, 200, 100, 40, Text::Align::Center, {1, 1, 1, 1}, 1);
  text->Draw(untouched, "Hidden", 0, 0, 200, 100, 40, Text::Align::Center, {1, 1, 1, 1}, 0);
  text->Draw(untouched, "Tiny", 0, 0, 200, 100, 0, Text::Align::Center, {1, 1, 1, 1}, 1);
  EXPECT_FALSE(InkOf(untouched).Any());
}

TEST(RenderText, WrapsSentencesToTheBoxButKeepsAWordWhole) {
  auto text = OpenDefault();
  ASSERT_TRUE(text);
  struct Case {
    const char* text;
    int min_lines, max_lines;
  };
  const Case cases[] = {{"Out of ammo! Reload to keep firing.", 3, 5}, {"Unreloadable", 1, 1}};
  for (const Case& c : cases) {
    desktop::Canvas canvas(400, 400);
    canvas.Clear({0, 0, 0, 1});
    text->Draw(canvas, c.text, 100, 0, 200, 400, 40, Text::Align::Center, {1, 1, 1, 1}, 1);
    const Ink ink = InkOf(canvas);
    ASSERT_TRUE(ink.Any()) << c.text;
    // A line of 40 px type is about 47 px high, its ink some 30 to 40.
    const int height = ink.bottom - ink.top + 1;
    // For the sentence this asks for more than 94 and less than 235 pixels, so three to five
    // lines. The single word must stay under 47, so it can't have been broken in two.
    EXPECT_GT(height, 47 * (c.min_lines - 1)) << c.text;
    EXPECT_LT(height, 47 * c.max_lines) << c.text;
    EXPECT_GE(ink.left, 100) << c.text;
    EXPECT_LE(ink.right, 299) << c.text;
  }
}

TEST(RenderText, AMissingFontIsOneLineAndNoRenderer) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("armory_render_text_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string not_a_font = (dir / "notes.ttf").string();
  // The stream is a temporary, closed at the end of this statement, so the words are on disk
  // before Open reads the file.
  std::ofstream(not_a_font) << "not a font\n";
  struct Case {
    std::string setting;
    std::string expected_start;
  };
  // A path with nothing there, a folder, and a real file that holds no font. The first two fail
  // before any font is read, so they share their wording.
  const Case cases[] = {
      {(dir / "gone.ttf").string(),
       "ARMORY_FONT names " + (dir / "gone.ttf").string() + ", which is not a file; expected a TrueType font file"},
      {dir.string(), "ARMORY_FONT names " + dir.string() + ", which is not a file"},
      {not_a_font, "cannot use the font " + not_a_font + " ("},
  };
  for (const Case& c : cases) {
    FontSetting setting(c.setting);
    std::string problem;
    EXPECT_FALSE(desktop::TextRenderer::Open(&problem)) << c.setting;
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix; the rest of the message is left open.
    EXPECT_EQ(problem.rfind(c.expected_start, 0), 0u) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  }
  fs::remove_all(dir);
}

}  // namespace
