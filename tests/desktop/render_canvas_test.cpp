/*
 * Draws small shapes, images and masks onto a Canvas held in memory and compares the resulting
 * bytes, or the summed alpha, with values worked out by hand. A test clears its canvas to a known
 * colour, draws, then reads pixels back through Px as exact 0 to 255 values or through the two
 * coverage helpers as fractions. Exact comparison suits cases where rounding is settled; curved or
 * slanted outlines are judged by total area within a tolerance. Canvases are local to their test,
 * so no drawing state, the clip included, passes from one test to another.
 */
#include "platform/desktop/render/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using desktop::Canvas;
using desktop::PointF;
using engine::Color;

using Rgba = std::array<int, 4>;

// The pixels lie row by row from the top with no padding, four bytes each in the order red, green,
// blue, alpha. On a canvas 3 wide, pixel (2, 1) starts at byte (1 * 3 + 2) * 4 = 20. There is no
// range check here, so x and y must lie on the canvas, and an empty one has no pixel to ask for.
Rgba Px(const Canvas& canvas, int x, int y) {
  const uint8_t* p = &canvas.Pixels()[(static_cast<size_t>(y) * canvas.Width() + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// How much of a pixel a shape drawn in opaque white over transparent black
// covers, read back from its alpha.
float Coverage(const Canvas& canvas, int x, int y) { return static_cast<float>(Px(canvas, x, y)[3]) / 255.0f; }

// Gives the drawn area in pixels, since a pixel half covered adds about 0.5. That holds only for
// one white shape on a cleared canvas: where two shapes overlap, alpha blends instead of adding
// up.
float TotalCoverage(const Canvas& canvas) {
  float sum = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) sum += Coverage(canvas, x, y);
  return sum;
}

// Coverage depends on this pair: over zero alpha, opaque white leaves an alpha equal to the
// covered part. Another background alpha or a translucent fill would change the sum.
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kWhite{1, 1, 1, 1};

TEST(RenderCanvas, BlendsStraightAlphaOverWhatIsThere) {
  struct Case {
    const char* what;
    Color below, above;
    Rgba expected;
  };
  // Colours are stored unmultiplied, so half red over nothing stays at 255 red. In the half over
  // half case alpha comes to about 0.752, or 192; red is 0.502 / 0.752, or 170, and blue is 0.502
  // * 0.498 / 0.752, or 85.
  const Case cases[] = {
      {"half red over opaque black", {0, 0, 0, 1}, {1, 0, 0, 0.5f}, {128, 0, 0, 255}},
      {"opaque over anything replaces it", {0, 0, 1, 0.5f}, {0, 1, 0, 1}, {0, 255, 0, 255}},
      {"over nothing keeps its own colour and alpha", kClear, {1, 0, 0, 0.5f}, {255, 0, 0, 128}},
      // Alpha 128/255 + 128/255 * 127/255; each colour weighed by its own alpha.
      {"half over half", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, {170, 0, 85, 192}},
      {"transparent changes nothing", {0.2f, 0.4f, 0.6f, 1}, {1, 1, 1, 0}, {51, 102, 153, 255}},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 4);
    canvas.Clear(c.below);
    canvas.FillRect(0, 0, 4, 4, c.above);
    // The fill matches the canvas exactly, so this pixel is wholly covered and only the blending
    // decides its value.
    EXPECT_EQ(Px(canvas, 2, 2), c.expected) << c.what;
  }
}

TEST(RenderCanvas, ClampsColoursAsTheyAreDrawn) {
  // NaN compares false with every number, so a clamp built from min and max may return either end
  // depending on its argument order. The cases pin the result to 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Color color;
    Rgba expected;
  };
  const Case cases[] = {
      // The game keeps 255 for "full" in places.
      {"above 1 is full", {255, 2, 0.5f, 255}, {255, 255, 128, 255}},
      {"below 0 is none", {-1, 0.5f, -0.1f, 1}, {0, 128, 0, 255}},
      {"not a number is none", {nan, 1, 1, 1}, {0, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    Canvas canvas(2, 2);
    canvas.Clear({0, 0, 0, 1});
    canvas.FillRect(0, 0, 2, 2, c.color);
    EXPECT_EQ(Px(canvas, 1, 1), c.expected) << c.what;
  }
  // Clear writes without blending, so its clamping is checked apart from that of FillRect, alpha
  // included.
  Canvas cleared(1, 1);
  cleared.Clear({3, -3, nan, 7});
  EXPECT_EQ(Px(cleared, 0, 0), (Rgba{255, 0, 0, 255}));
}

TEST(RenderCanvas, DrawsOnlyInsideTheClipUntilItIsReset) {
  const std::vector<PointF> everywhere = {{-5, -5}, {25, -5}, {25, 25}, {-5, 25}};
  const std::vector<uint8_t> opaque(20 * 20 * 4, 255);
  const std::vector<uint8_t> mask(20 * 20, 255);
  struct Case {
    const char* what;
    // A plain function pointer accepts only lambdas that capture nothing, which is why each
    // drawing gets the shared polygon, pixels and mask as arguments, even those it ignores.
    void (*draw)(Canvas&, const std::vector<PointF>&, const std::vector<uint8_t>&, const std::vector<uint8_t>&);
  };
  // Each drawing must cover the whole 20 by 20 canvas at full alpha, or the counts and the corner
  // check below fail for reasons unrelated to the clip. The ellipse, for instance, has radius 30
  // about (10, 10), while the corners are only about 14 away.
  const Case cases[] = {
      {"rectangle", [](Canvas& c, auto&, auto&, auto&) { c.FillRect(-5, -5, 30, 30, kWhite); }},
      {"polygon", [](Canvas& c, auto& poly, auto&, auto&) { c.FillPolygon(poly, kWhite); }},
      {"ellipse", [](Canvas& c, auto&, auto&, auto&) { c.FillEllipse(10, 10, 30, 30, kWhite); }},
      {"line", [](Canvas& c, auto&, auto&, auto&) { c.DrawLine({-5, 10}, {25, 10}, 40, kWhite); }},
      {"blit", [](Canvas& c, auto&, auto& rgba, auto&) { c.Blit(rgba.data(), 20, 20, 80, 0, 0, 1); }},
      {"mask", [](Canvas& c, auto&, auto&, auto& m) { c.BlitMask(m.data(), 20, 20, 20, 0, 0, kWhite); }},
      {"runs",
       [](Canvas& c, auto&, auto& rgba, auto&) {
         // Half the row one colour, half pixels as they are.
         const desktop::RowRun runs[] = {{0, 10, {255, 255, 255, 255}, -1}, {10, 10, {}, 0}};
         for (int y = 0; y < 20; ++y) c.PaintRuns(0, y, runs, 2, rgba.data(), 1);
       }},
  };
  for (const Case& c : cases) {
    Canvas canvas(20, 20);
    canvas.Clear(kClear);
    // The edges are rounded, not the size: the right edge 4.4 + 5 = 9.4 becomes 9 and the bottom
    // edge 6 + 3.6 = 9.6 becomes 10. That leaves 5 columns by 4 rows, the 20 pixels expected
    // inside.
    canvas.SetClip(4.4f, 6, 5, 3.6f);  // rounds to x 4..8, y 6..9
    c.draw(canvas, everywhere, opaque, mask);
    int inside = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool in_clip = x >= 4 && x < 9 && y >= 6 && y < 10;
        (in_clip ? inside : outside) += Px(canvas, x, y)[3] == 255;
      }
    EXPECT_EQ(inside, 20) << c.what;
    EXPECT_EQ(outside, 0) << c.what;
    canvas.ResetClip();
    // Drawn again without clearing; the corner was outside the clip, so it can only become opaque
    // if the reset took effect.
    c.draw(canvas, everywhere, opaque, mask);
    EXPECT_EQ(Px(canvas, 0, 0)[3], 255) << c.what << " after the reset";
  }
}

TEST(RenderCanvas, EdgePixelsGetThePartTheShapeCovers) {
  // A square from 2.5 to 6.5 each way, as a rectangle and as a polygon.
  Canvas rect(10, 10), poly(10, 10);
  rect.Clear(kClear);
  poly.Clear(kClear);
  rect.FillRect(2.5f, 2.5f, 4, 4, kWhite);
  poly.FillPolygon({{2.5f, 2.5f}, {6.5f, 2.5f}, {6.5f, 6.5f}, {2.5f, 6.5f}}, kWhite);
  struct Case {
    int x, y;
    float coverage;
  };
  // Pixel (2, 2) is covered from 2.5 on both axes, 0.5 * 0.5 = 0.25, while (3, 2) is cut on one
  // axis only and gets 0.5. The tolerance is one alpha step.
  const Case cases[] = {{2, 2, 0.25f}, {3, 2, 0.5f}, {2, 4, 0.5f}, {4, 4, 1}, {6, 6, 0.25f}, {7, 4, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Coverage(rect, c.x, c.y), c.coverage, 1.0f / 255) << "rectangle at " << c.x << "," << c.y;
    EXPECT_NEAR(Coverage(poly, c.x, c.y), c.coverage, 1.0f / 255) << "polygon at " << c.x << "," << c.y;
  }
}

TEST(RenderCanvas, PolygonCoverageAddsUpToItsArea) {
  struct Case {
    const char* what;
    std::vector<PointF> points;
    float area;
  };
  // An area of 0 asks the loop to compute it from the points, which is right only for shapes
  // wholly on the canvas. Those hanging off state their visible part: columns 20 to 31 of the last
  // make 12 by 10.
  const Case cases[] = {
      {"slanted triangle", {{1.3f, 2.7f}, {30.1f, 5.2f}, {12.8f, 28.9f}}, 0},
      {"the same the other way round", {{12.8f, 28.9f}, {30.1f, 5.2f}, {1.3f, 2.7f}}, 0},
      {"thin sliver", {{2, 3}, {30, 4}, {2, 3.5f}}, 0},
      // Only x + y < 10 of it is on the canvas: a triangle of area 50, cut
      // by the left and top borders.
      {"hanging off the left and top", {{-20, -30}, {10, 0}, {-20, 30}}, 50},
      {"hanging off the right", {{20, 5}, {60, 5}, {60, 15}, {20, 15}}, 12 * 10},
  };
  for (const Case& c : cases) {
    float area = c.area;
    if (area == 0) {
      for (size_t i = 0; i < c.points.size(); ++i) {
        const PointF& p = c.points[i];
        const PointF& q = c.points[(i + 1) % c.points.size()];
        // The shoelace formula: the sliver's edges give -41, 48.5 and -0.5, which sum to 7. The
        // sign depends on the direction of the points, so the absolute value is taken afterwards.
        area += (p.x * q.y - q.x * p.y) / 2;
      }
      area = std::fabs(area);
    }
    Canvas canvas(32, 32);
    canvas.Clear(kClear);
    canvas.FillPolygon(c.points, kWhite);
    EXPECT_NEAR(TotalCoverage(canvas), area, 0.01f * area + 0.5f) << c.what;
  }
}

TEST(RenderCanvas, OverlapsFillOnceByTheNonZeroRule) {
  // A five-pointed star drawn in one stroke winds twice round its middle:
  // the even-odd rule would leave a hole there, the non-zero rule does not.
  std::vector<PointF> star;
  for (int i = 0; i < 5; ++i) {
    // Starts at the top and moves on two fifths of a turn, 144 degrees, at each step, so the
    // outline crosses itself.
    const float angle = -1.5707964f + static_cast<float>(i * 2) * 1.2566371f;
    star.push_back({20 + 18 * std::cos(angle), 20 + 18 * std::sin(angle)});
  }
  Canvas canvas(40, 40);
  canvas.Clear(kClear);
  // Half alpha makes a double fill visible: painted twice, the middle would reach 192 instead of
  // 128.
  canvas.FillPolygon(star, {1, 1, 1, 0.5f});
  EXPECT_EQ(Px(canvas, 20, 20)[3], 128) << "the middle, wound twice, is filled once";
  EXPECT_EQ(Px(canvas, 20, 8)[3], 128) << "a point, wound once";
  EXPECT_EQ(Px(canvas, 2, 38)[3], 0) << "outside";
}

TEST(RenderCanvas, EllipsesAndLinesCoverWhatTheyShould) {
  Canvas canvas(64, 64);
  canvas.Clear(kClear);
  canvas.FillEllipse(32, 32, 20, 10, kWhite);
  EXPECT_NEAR(TotalCoverage(canvas), 3.14159f * 20 * 10, 0.01f * 3.14159f * 200);
  EXPECT_EQ(Px(canvas, 32, 32)[3], 255);
  EXPECT_EQ(Px(canvas, 32, 20)[3], 0) << "above the short radius";
  EXPECT_EQ(Px(canvas, 50, 32)[3], 255) << "inside the long one";

  Canvas line(16, 10);
  line.Clear(kClear);
  // The width is centred on the line, so 2 at y 5 spans 4 to 6. The ends are cut square at the
  // endpoints, with nothing added beyond x 2 or 12.
  line.DrawLine({2, 5}, {12, 5}, 2, kWhite);  // covers rows 4 and 5 from x 2 to 11
  for (int x = 0; x < 16; ++x) {
    const bool on = x >= 2 && x < 12;
    EXPECT_EQ(Px(line, x, 4)[3], on ? 255 : 0) << x;
    EXPECT_EQ(Px(line, x, 5)[3], on ? 255 : 0) << x;
    EXPECT_EQ(Px(line, x, 3)[3], 0) << x;
    EXPECT_EQ(Px(line, x, 6)[3], 0) << x;
  }
}

TEST(RenderCanvas, EllipsesCutByTheEdgeOrTheClipCoverOnlyTheirPart) {
  struct Case {
    const char* what;
    float cx, cy, rx, ry;
    float expected;  // total coverage, in pixels
  };
  const float circle = 3.14159265f * 12 * 12;
  const Case cases[] = {
      {"whole", 32, 32, 12, 12, circle},
      {"half off the left edge", 0, 32, 12, 12, circle / 2},
      {"a quarter in the top-left corner", 0, 0, 12, 12, circle / 4},
      {"wholly off to the right", 90, 32, 12, 12, 0},
      {"wholly above", 32, -20, 12, 12, 0},
      {"thin, drawn by area", 32, 32, 1.5f, 10, 3.14159265f * 1.5f * 10},
  };
  for (const Case& c : cases) {
    Canvas canvas(64, 64);
    canvas.Clear(kClear);
    canvas.FillEllipse(c.cx, c.cy, c.rx, c.ry, kWhite);
    // The allowance is the same for all cases, about 3.3 pixels, because one scaled to the
    // expected value would be zero for the ellipses that are wholly off.
    EXPECT_NEAR(TotalCoverage(canvas), c.expected, 0.02f * circle / 4 + 1) << c.what;
  }
  // The clip cuts like the edge does.
  Canvas clipped(64, 64);
  clipped.Clear(kClear);
  clipped.SetClip(32, 0, 32, 64);
  clipped.FillEllipse(32, 32, 12, 12, kWhite);
  EXPECT_NEAR(TotalCoverage(clipped), circle / 2, 0.02f * circle / 2) << "clipped at the middle";
  EXPECT_EQ(Px(clipped, 31, 32)[3], 0) << "left of the clip";
}

TEST(RenderCanvas, BlitsCarryTheirAlphaTimesTheOpacity) {
  // Two pixels: opaque green, half-transparent blue.
  const uint8_t rgba[] = {0, 255, 0, 255, 0, 0, 255, 128};
  Canvas canvas(4, 1);
  canvas.Clear({1, 0, 0, 1});
  // After the data come width, height, bytes per row, position and opacity. Half-transparent blue
  // over red leaves 255 * 127 / 255 = 127 red and adds 128 blue.
  canvas.Blit(rgba, 2, 1, 8, 1, 0, 1);
  EXPECT_EQ(Px(canvas, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Px(canvas, 1, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Px(canvas, 2, 0), (Rgba{127, 0, 128, 255}));
  canvas.Clear({1, 0, 0, 1});
  canvas.Blit(rgba, 2, 1, 8, 1, 0, 0.5f);
  EXPECT_EQ(Px(canvas, 1, 0), (Rgba{127, 128, 0, 255}));

  const uint8_t mask[] = {255, 0, 64};
  canvas.Clear({0, 0, 0, 1});
  // Placed at x -1, the mask's second value, 0, lands on pixel 0 and its third, 64, on pixel 1.
  canvas.BlitMask(mask, 3, 1, 3, -1, 0, {1, 1, 1, 1});  // the first column falls off the left edge
  EXPECT_EQ(Px(canvas, 0, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Px(canvas, 1, 0), (Rgba{64, 64, 64, 255}));
}

TEST(RenderCanvas, RunsPaintTheirColourOrTheirPixelsTimesTheOpacity) {
  // Pixels kept as they are: opaque blue, half green, nothing.
  const uint8_t kept[] = {0, 0, 255, 255, 0, 255, 0, 128, 9, 9, 9, 0};
  // A run gives its first x, its length, a colour and a source position; -1 there means the colour
  // is used, otherwise pixels are read from the kept ones. Pixels 0 and 6 belong to no run and
  // must keep the background.
  const desktop::RowRun runs[] = {{1, 2, {255, 0, 0, 255}, -1}, {3, 3, {}, 0}, {7, 1, {255, 255, 255, 128}, -1}};
  struct Case {
    float opacity;
    std::array<Rgba, 8> expected;
  };
  const Case cases[] = {
      {1,
       {{{0, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 128, 0, 255}, {0, 0, 0, 255},
         {0, 0, 0, 255}, {128, 128, 128, 255}}}},
      {0.5f,
       {{{0, 0, 0, 255}, {128, 0, 0, 255}, {128, 0, 0, 255}, {0, 0, 128, 255}, {0, 64, 0, 255}, {0, 0, 0, 255},
         {0, 0, 0, 255}, {64, 64, 64, 255}}}},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 1);
    canvas.Clear({0, 0, 0, 1});
    canvas.PaintRuns(0, 0, runs, 3, kept, c.opacity);
    for (size_t x = 0; x < 8; ++x)
      EXPECT_EQ(Px(canvas, static_cast<int>(x), 0), c.expected[x]) << c.opacity << " at " << x;
  }
  // Placed from x: the same row one pixel on, its last pixel off the edge.
  Canvas shifted(8, 1);
  shifted.Clear({0, 0, 0, 1});
  // Moving the row to x 1 puts the last run at x 8, just past the canvas, where it must be
  // dropped.
  shifted.PaintRuns(1, 0, runs, 3, kept, 1);
  EXPECT_EQ(Px(shifted, 1, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Px(shifted, 2, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Px(shifted, 4, 0), (Rgba{0, 0, 255, 255}));
}

TEST(RenderCanvas, ReadsBackAndRefusesANegativeSize) {
  Canvas canvas(3, 2);
  canvas.Clear({0, 0.5f, 1, 1});
  const Color c = canvas.At(2, 1);
  EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(c.b, 1);
  // Unlike Px, At accepts positions off the canvas; x 3 is the first one past a width of 3.
  EXPECT_EQ(canvas.At(3, 0), (Color{0, 0, 0, 0})) << "outside reads as nothing";

  Canvas empty(0, 0);  // a minimised window draws nothing and does not fail
  empty.FillRect(0, 0, 10, 10, kWhite);
  empty.FillPolygon({{0, 0}, {5, 0}, {0, 5}}, kWhite);
  EXPECT_TRUE(empty.Pixels().empty());

  try {
    Canvas bad(-1, 5);
    // Reached only if the constructor returns, so a missing exception fails the test instead of
    // passing unnoticed.
    FAIL() << "a negative width was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "canvas of -1x5 pixels; expected a width and height of 0 or more");
  }
}

}  // namespace
