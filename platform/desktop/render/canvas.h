#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace desktop {

// A point on a canvas, in pixels.
struct PointF {
  float x = 0, y = 0;
};

// A stretch of one row of a picture kept ready drawn: pixels of one colour,
// or pixels kept as they are in a side buffer.
struct RowRun {
  int x, length;
  uint8_t rgba[4];  // the colour, for a run of one
  int64_t from;     // where its pixels start in the side buffer; -1 for one colour
};

// An RGBA picture in memory that everything is drawn into: the player shows
// it in its window and screenshots save it. Colours are 0..1 floats, clamped
// as they are drawn; alpha blends over what is there.
class Canvas {
 public:
  // A negative size throws std::invalid_argument; 0 makes an empty canvas
  // that draws nothing (a minimised window).
  Canvas(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Straight (not premultiplied) 8-bit RGBA, row after row, top row first.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  std::vector<uint8_t>& Pixels() { return pixels_; }

  // Sets every pixel, clip or not.
  void Clear(engine::Color c);
  // Transparent black outside the canvas.
  engine::Color At(int x, int y) const;
  void FillRect(float x, float y, float w, float h, engine::Color c);
  // A closed polygon, filled by the non-zero rule, with anti-aliased edges.
  void FillPolygon(const std::vector<PointF>& points, engine::Color c);
  void FillEllipse(float cx, float cy, float rx, float ry, engine::Color c);
  // A light: `c` at the centre fading smoothly to nothing at the ellipse's
  // edge, each pixel's alpha c.a * (1 - d^2)^2 for d its distance from the
  // centre in radii. No band or edge anywhere, as a lamp's light has none.
  void FillGlow(float cx, float cy, float rx, float ry, engine::Color c);
  void DrawLine(PointF a, PointF b, float width, engine::Color c);
  // Copies a straight-RGBA picture (a rendered text, say) with its alpha.
  void Blit(const uint8_t* rgba, int w, int h, int pitch_bytes, int x, int y, float opacity);
  // Paints `c` through an 8-bit coverage mask (a rendered text's alpha).
  void BlitMask(const uint8_t* coverage, int w, int h, int pitch_bytes, int x, int y, engine::Color c);
  // One row of `length` pixels of one 8-bit straight-RGBA colour, its alpha
  // times the opacity (a run of a picture kept run by run).
  void FillRun(int x, int y, int length, const uint8_t rgba[4], float opacity);
  // One row of such stretches, placed from x, their alpha times the opacity.
  void PaintRuns(int x, int y, const RowRun* runs, size_t count, const uint8_t* pixels, float opacity);
  // Only draws inside this rectangle from now on (the fill of an image).
  // Edges are rounded to whole pixels.
  void SetClip(float x, float y, float w, float h);
  void ResetClip();

 private:
  void BlendPixel(int x, int y, engine::Color c, float coverage);
  // One row from x0 to x1 (clipped pixels) in an 8-bit colour; alpha 0..255.
  void BlendSpan(int y, int x0, int x1, const uint8_t rgb[3], uint32_t alpha);
  // Adds one edge, in the coverage buffer's own coordinates.
  void AccumulateEdge(PointF a, PointF b, int cells_wide, int rows);
  void AccumulateClippedEdge(PointF a, PointF b, int cells_wide, int rows);

  int width_, height_;
  std::vector<uint8_t> pixels_;
  float clip_x0_ = 0, clip_y0_ = 0, clip_x1_ = 0, clip_y1_ = 0;
  // Signed area per cell for the polygon filler; kept all zero between fills
  // so a fill pays only for the cells it touches.
  std::vector<float> cover_;
  int cover_stride_ = 0;
  // The cells each edge touched, row by row: between them a row's winding
  // stays as it is, so the inside of a shape goes as plain spans.
  struct Touch {
    int row, first, last;
  };
  std::vector<Touch> touches_, sorted_;
  std::vector<int> row_counts_;
};

}  // namespace desktop
