#include "platform/desktop/render/canvas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <string>

namespace desktop {

namespace {

// NaN counts as 0: a colour computed from nothing draws nothing.
float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

uint8_t To8(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

uint32_t Div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Straight-alpha "over" of an 8-bit colour with alpha `a` onto one pixel.
// Screens are drawn on an opaque background, so that case goes first.
inline void Over(uint8_t* p, const uint8_t rgb[3], uint32_t a) {
  const uint32_t da = p[3];
  if (a >= 255 || da == 0) {
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
    p[3] = static_cast<uint8_t>(a >= 255 ? 255 : a);
    return;
  }
  const uint32_t inv = 255 - a;
  if (da == 255) {
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(Div255(rgb[i] * a + p[i] * inv));
    return;
  }
  // Both partly transparent: weigh each colour by its own alpha.
  const uint32_t below = da * inv;         // the old pixel's share, in 255ths squared
  const uint32_t total = a * 255 + below;  // the result's alpha, in 255ths squared
  for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((rgb[i] * a * 255 + p[i] * below + total / 2) / total);
  p[3] = static_cast<uint8_t>(Div255(total));
}

bool Finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Writes one pixel `count` times, sixty-four bytes a store where it can:
// long runs of one colour are most of what a screen is.
void Repeat(uint8_t* p, size_t count, const uint8_t px[4]) {
  uint8_t block[64];
  for (int i = 0; i < 16; ++i) std::memcpy(block + i * 4, px, 4);
  const size_t bytes = count * 4;
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) std::memcpy(p + i, block, 64);
  for (; i + 8 <= bytes; i += 8) std::memcpy(p + i, block, 8);
  if (i < bytes) std::memcpy(p + i, px, 4);
}

// Four pixels at a time, in 16-bit lanes: 255 * 255 plus the rounding still
// fits, so the division by 255 stays exact.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Lanes16 = uint16_t __attribute__((vector_size(32)));

// A run of pixels that are all opaque (what a screen's background leaves):
// every channel, alpha too, is one multiply-add, so a weather layer over the
// whole screen runs four pixels a step.
void OverOpaque(uint8_t* p, size_t count, const uint8_t rgb[3], uint32_t a) {
  const uint32_t inv = 255 - a;
  const uint32_t add[4] = {rgb[0] * a, rgb[1] * a, rgb[2] * a, 255 * a};
  const size_t bytes = count * 4;
  size_t i = 0;
  if (bytes >= 16) {
    Lanes16 add_lanes;
    for (int k = 0; k < 16; ++k) add_lanes[k] = static_cast<uint16_t>(add[k % 4]);
    const auto inv_lane = static_cast<uint16_t>(inv);
    for (; i + 16 <= bytes; i += 16) {
      Bytes16 v;
      std::memcpy(&v, p + i, 16);
      Lanes16 w = __builtin_convertvector(v, Lanes16) * inv_lane + add_lanes;
      w += 128;
      w = (w + (w >> 8)) >> 8;
      const Bytes16 out = __builtin_convertvector(w, Bytes16);
      std::memcpy(p + i, &out, 16);
    }
  }
  for (; i < bytes; ++i) p[i] = static_cast<uint8_t>(Div255(add[i % 4] + p[i] * inv));
}

// Where a run of pixels whose alpha is all 0 or all 255 ends, from `from`:
// two pixels a step, since pictures are mostly solid or empty.
int SameAlphaUntil(const uint8_t* rgba, int from, int count, uint8_t alpha) {
  // The alpha bytes of two RGBA pixels, whatever the byte order.
  constexpr uint64_t kAlphas = std::bit_cast<uint64_t>(std::array<uint8_t, 8>{0, 0, 0, 255, 0, 0, 0, 255});
  const uint64_t want = alpha ? kAlphas : 0;
  int i = from;
  for (; i + 2 <= count; i += 2) {
    uint64_t two;
    std::memcpy(&two, rgba + static_cast<size_t>(i) * 4, 8);
    if ((two & kAlphas) != want) break;
  }
  while (i < count && rgba[static_cast<size_t>(i) * 4 + 3] == alpha) ++i;
  return i;
}

bool AllOpaque(const uint8_t* p, size_t count) {
  uint8_t all = 255;
  for (size_t i = 0; i < count; ++i) all &= p[i * 4 + 3];
  return all == 255;
}

}  // namespace

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("canvas of " + std::to_string(width) + "x" + std::to_string(height) +
                                " pixels; expected a width and height of 0 or more");
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  ResetClip();
}

void Canvas::Clear(engine::Color c) {
  const uint8_t px[4] = {To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
  Repeat(pixels_.data(), pixels_.size() / 4, px);
}

engine::Color Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Canvas::SetClip(float x, float y, float w, float h) {
  // Rounded the same way on both sides, so two clips that meet share no pixel.
  auto edge = [](float v, int limit) {
    if (!std::isfinite(v)) return v > 0 ? static_cast<float>(limit) : 0.0f;
    return std::clamp(std::round(v), 0.0f, static_cast<float>(limit));
  };
  clip_x0_ = edge(x, width_);
  clip_y0_ = edge(y, height_);
  clip_x1_ = std::max(clip_x0_, edge(x + w, width_));
  clip_y1_ = std::max(clip_y0_, edge(y + h, height_));
}

void Canvas::ResetClip() {
  clip_x0_ = 0;
  clip_y0_ = 0;
  clip_x1_ = static_cast<float>(width_);
  clip_y1_ = static_cast<float>(height_);
}

void Canvas::BlendPixel(int x, int y, engine::Color c, float coverage) {
  if (x < clip_x0_ || y < clip_y0_ || x >= clip_x1_ || y >= clip_y1_) return;
  const uint8_t rgb[3] = {To8(c.r), To8(c.g), To8(c.b)};
  const uint32_t a = To8(Clamp01(c.a) * Clamp01(coverage));
  if (a) Over(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], rgb, a);
}

void Canvas::BlendSpan(int y, int x0, int x1, const uint8_t rgb[3], uint32_t alpha) {
  if (alpha == 0 || x0 >= x1) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x0) * 4];
  const size_t count = static_cast<size_t>(x1 - x0);
  if (alpha >= 255) {
    const uint8_t px[4] = {rgb[0], rgb[1], rgb[2], 255};
    Repeat(p, count, px);
    return;
  }
  if (AllOpaque(p, count)) {
    OverOpaque(p, count, rgb, alpha);
    return;
  }
  for (size_t i = 0; i < count; ++i, p += 4) Over(p, rgb, alpha);
}

void Canvas::FillRect(float x, float y, float w, float h, engine::Color c) {
  const float ca = Clamp01(c.a);
  if (!(w > 0) || !(h > 0) || ca <= 0) return;
  const float x0 = std::max(x, clip_x0_), x1 = std::min(x + w, clip_x1_);
  const float y0 = std::max(y, clip_y0_), y1 = std::min(y + h, clip_y1_);
  if (!(x0 < x1) || !(y0 < y1)) return;
  const uint8_t rgb[3] = {To8(c.r), To8(c.g), To8(c.b)};
  const int ix0 = static_cast<int>(std::floor(x0)), ix1 = static_cast<int>(std::ceil(x1));
  const int iy0 = static_cast<int>(std::floor(y0)), iy1 = static_cast<int>(std::ceil(y1));
  // Edge pixels get the part of them the rectangle covers; the inside runs
  // as one span per row.
  const float left = std::min(static_cast<float>(ix0 + 1), x1) - x0;
  const float right = x1 - std::max(static_cast<float>(ix1 - 1), x0);
  for (int iy = iy0; iy < iy1; ++iy) {
    const float row = std::min(static_cast<float>(iy + 1), y1) - std::max(static_cast<float>(iy), y0);
    const float a = ca * row;
    uint8_t* p = &pixels_[(static_cast<size_t>(iy) * width_ + ix0) * 4];
    if (ix1 - ix0 == 1) {
      if (uint32_t edge = To8(a * (x1 - x0))) Over(p, rgb, edge);
      continue;
    }
    if (uint32_t edge = To8(a * left)) Over(p, rgb, edge);
    BlendSpan(iy, ix0 + 1, ix1 - 1, rgb, To8(a));
    if (uint32_t edge = To8(a * right)) Over(p + static_cast<size_t>(ix1 - 1 - ix0) * 4, rgb, edge);
  }
}

// The signed-area rasteriser: each edge adds, to every cell it crosses, the
// part of the cell's height it spans times its direction, split between the
// cell it passes through and the next by how far across it lies. A running
// sum along a row is then the winding number, fractional at the edges; its
// size capped at 1 is the non-zero rule with anti-aliasing.
void Canvas::AccumulateEdge(PointF a, PointF b, int cells_wide, int rows) {
  if (a.y == b.y) return;
  float dir = 1;
  if (a.y > b.y) {
    std::swap(a, b);
    dir = -1;
  }
  const float dxdy = (b.x - a.x) / (b.y - a.y);
  float x = a.x;
  if (a.y < 0) x -= a.y * dxdy;
  const int y_begin = std::max(0, static_cast<int>(std::floor(a.y)));
  const int y_end = std::min(rows, static_cast<int>(std::ceil(b.y)));
  const float last = static_cast<float>(cells_wide - 2);
  for (int y = y_begin; y < y_end; ++y) {
    float* row = &cover_[static_cast<size_t>(y) * cover_stride_];
    const float fy = static_cast<float>(y);
    const float dy = std::min(fy + 1, b.y) - std::max(fy, a.y);
    // Kept inside the buffer against rounding at its right border.
    const float x_next = std::clamp(x + dxdy * dy, 0.0f, last);
    x = std::clamp(x, 0.0f, last);
    const float d = dy * dir;
    const float xl = std::min(x, x_next), xr = std::max(x, x_next);
    const float xl_floor = std::floor(xl);
    const int il = static_cast<int>(xl_floor);
    const int ir = static_cast<int>(std::ceil(xr));
    touches_.push_back({y, il, std::max(il + 1, ir)});
    if (ir <= il + 1) {
      const float mid = 0.5f * (x + x_next) - xl_floor;
      row[il] += d - d * mid;
      row[il + 1] += d * mid;
    } else {
      const float s = 1.0f / (xr - xl);
      const float fl = xl - xl_floor;
      const float a0 = 0.5f * s * (1 - fl) * (1 - fl);
      const float fr = xr - static_cast<float>(ir) + 1;
      const float am = 0.5f * s * fr * fr;
      row[il] += d * a0;
      if (ir == il + 2) {
        row[il + 1] += d * (1 - a0 - am);
      } else {
        const float a1 = s * (1.5f - fl);
        row[il + 1] += d * (a1 - a0);
        for (int i = il + 2; i < ir - 1; ++i) row[i] += d * s;
        const float a2 = a1 + static_cast<float>(ir - il - 3) * s;
        row[ir - 1] += d * (1 - a2 - am);
      }
      row[ir] += d * am;
    }
    x = x_next;
  }
}

// Parts of an edge left or right of the buffer are laid along its border:
// they change the winding of every cell inside just as the real edge does.
void Canvas::AccumulateClippedEdge(PointF a, PointF b, int cells_wide, int rows) {
  const float right = static_cast<float>(cells_wide - 2);
  PointF pieces[4] = {a};
  int count = 1;
  float ts[2];
  int nt = 0;
  for (float border : {0.0f, right}) {
    if ((a.x - border) * (b.x - border) < 0) ts[nt++] = (border - a.x) / (b.x - a.x);
  }
  if (nt == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
  for (int i = 0; i < nt; ++i) pieces[count++] = {a.x + (b.x - a.x) * ts[i], a.y + (b.y - a.y) * ts[i]};
  pieces[count++] = b;
  for (int i = 0; i + 1 < count; ++i) {
    PointF p = pieces[i], q = pieces[i + 1];
    p.x = std::clamp(p.x, 0.0f, right);
    q.x = std::clamp(q.x, 0.0f, right);
    AccumulateEdge(p, q, cells_wide, rows);
  }
}

void Canvas::FillPolygon(const std::vector<PointF>& points, engine::Color c) {
  const float ca = Clamp01(c.a);
  if (points.size() < 3 || ca <= 0) return;
  float min_x = points[0].x, max_x = min_x, min_y = points[0].y, max_y = min_y;
  for (const PointF& p : points) {
    if (!Finite(p)) return;
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  const int bx0 = static_cast<int>(std::max(clip_x0_, std::floor(min_x)));
  const int bx1 = static_cast<int>(std::min(clip_x1_, std::ceil(max_x)));
  const int by0 = static_cast<int>(std::max(clip_y0_, std::floor(min_y)));
  const int by1 = static_cast<int>(std::min(clip_y1_, std::ceil(max_y)));
  if (bx0 >= bx1 || by0 >= by1) return;
  const int wide = bx1 - bx0;
  const int rows = by1 - by0;
  // Two spare cells: an edge on the right border writes one past it.
  cover_stride_ = wide + 2;
  const size_t cells = static_cast<size_t>(cover_stride_) * rows;
  if (cover_.size() < cells) cover_.resize(cells, 0.0f);
  touches_.clear();

  const float ox = static_cast<float>(bx0), oy = static_cast<float>(by0);
  for (size_t i = 0; i < points.size(); ++i) {
    const PointF& p = points[i];
    const PointF& q = points[(i + 1) % points.size()];
    AccumulateClippedEdge({p.x - ox, p.y - oy}, {q.x - ox, q.y - oy}, cover_stride_, rows);
  }

  const uint8_t rgb[3] = {To8(c.r), To8(c.g), To8(c.b)};
  const float scale = ca * 255.0f;
  auto alpha_of = [scale](float winding) {
    return static_cast<uint32_t>(std::min(std::fabs(winding), 1.0f) * scale + 0.5f);
  };
  // Grouped by row (counted, then placed), then in order along each row:
  // a row holds a handful.
  row_counts_.assign(static_cast<size_t>(rows) + 1, 0);
  for (const Touch& t : touches_) ++row_counts_[static_cast<size_t>(t.row) + 1];
  for (int y = 0; y < rows; ++y) row_counts_[static_cast<size_t>(y) + 1] += row_counts_[static_cast<size_t>(y)];
  sorted_.resize(touches_.size());
  for (const Touch& t : touches_) sorted_[static_cast<size_t>(row_counts_[static_cast<size_t>(t.row)]++)] = t;
  touches_.swap(sorted_);
  for (size_t i = 1; i < touches_.size(); ++i)
    for (size_t j = i; j > 0 && touches_[j - 1].row == touches_[j].row && touches_[j - 1].first > touches_[j].first;
         --j)
      std::swap(touches_[j - 1], touches_[j]);
  for (size_t t = 0; t < touches_.size();) {
    const int y = touches_[t].row;
    float* row = &cover_[static_cast<size_t>(y) * cover_stride_];
    uint8_t* p = &pixels_[(static_cast<size_t>(by0 + y) * width_ + bx0) * 4];
    float winding = 0;
    int x = 0;  // the first cell not yet summed
    for (; t < touches_.size() && touches_[t].row == y; ++t) {
      const int first = std::max(x, touches_[t].first), last = touches_[t].last;
      if (first > last) continue;  // inside cells already summed
      // Untouched cells between: the winding holds, one span.
      if (first > x) BlendSpan(by0 + y, bx0 + x, bx0 + std::min(first, wide), rgb, alpha_of(winding));
      for (int i = first; i <= last; ++i) {
        winding += row[i];
        row[i] = 0;
        if (i < wide)
          if (uint32_t a = alpha_of(winding)) Over(p + static_cast<size_t>(i) * 4, rgb, a);
      }
      x = last + 1;
    }
    if (x < wide) BlendSpan(by0 + y, bx0 + x, bx0 + wide, rgb, alpha_of(winding));
  }
  touches_.clear();
}

// The unit circle at 512 points, laid out once; an ellipse takes every
// n-th of them, so drawing one costs no sines.
const std::array<PointF, 512>& UnitCircle() {
  static const std::array<PointF, 512> points = [] {
    std::array<PointF, 512> p{};
    for (size_t i = 0; i < p.size(); ++i) {
      const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(p.size());
      p[i] = {static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t))};
    }
    return p;
  }();
  return points;
}

void Canvas::FillGlow(float cx, float cy, float rx, float ry, engine::Color c) {
  if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx + ry + cx + cy)) return;
  const float ca = Clamp01(c.a);
  if (ca <= 0) return;
  const uint8_t rgb[3] = {To8(c.r), To8(c.g), To8(c.b)};
  const int iy0 = static_cast<int>(std::max(std::floor(cy - ry), clip_y0_));
  const int iy1 = static_cast<int>(std::min(std::ceil(cy + ry), clip_y1_));
  for (int y = iy0; y < iy1; ++y) {
    const float v = (static_cast<float>(y) + 0.5f - cy) / ry;
    if (v * v >= 1) continue;
    const float half = rx * std::sqrt(1 - v * v);
    const int ix0 = static_cast<int>(std::max(std::floor(cx - half), clip_x0_));
    const int ix1 = static_cast<int>(std::min(std::ceil(cx + half), clip_x1_));
    for (int x = ix0; x < ix1; ++x) {
      const float u = (static_cast<float>(x) + 0.5f - cx) / rx;
      const float q = 1 - u * u - v * v;
      if (q <= 0) continue;
      if (const uint32_t a = To8(ca * q * q)) Over(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], rgb, a);
    }
  }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, engine::Color c) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx + ry + cx + cy)) return;
  const float ca = Clamp01(c.a);
  if (ca <= 0) return;
  if (std::min(rx, ry) < 2) {
    // Too thin for a pixel's distance to the curve to say how much of the
    // pixel it covers: the area rasteriser is exact at any size.
    const auto& circle = UnitCircle();
    constexpr size_t kSides = 16;
    const size_t step = circle.size() / kSides;
    std::vector<PointF> points(kSides);
    for (size_t i = 0; i < kSides; ++i) points[i] = {cx + rx * circle[i * step].x, cy + ry * circle[i * step].y};
    FillPolygon(points, c);
    return;
  }
  // Row by row: the pixels wholly inside as one span, and only the few on
  // the curve each covered by how far its centre lies from it. Smoke and
  // glows are many large ellipses a frame, and this costs no more than the
  // pixels they cover.
  const uint8_t rgb[3] = {To8(c.r), To8(c.g), To8(c.b)};
  const uint32_t full = To8(ca);
  const int iy0 = static_cast<int>(std::max(std::floor(cy - ry - 0.5f), clip_y0_));
  const int iy1 = static_cast<int>(std::min(std::ceil(cy + ry + 0.5f), clip_y1_));
  const int cx0 = static_cast<int>(clip_x0_), cx1 = static_cast<int>(clip_x1_);
  const float orx = rx + 0.5f, ory = ry + 0.5f, irx = rx - 0.5f, iry = ry - 0.5f;
  auto edge = [&](int x, int y, float dy) {
    const float dx = static_cast<float>(x) + 0.5f - cx;
    const float u = dx / rx, v = dy / ry;
    const float f = std::sqrt(u * u + v * v);
    const float g = std::sqrt(u * u / (rx * rx) + v * v / (ry * ry));
    // Distance to the curve along the gradient, exact for a circle.
    const float d = g > 0 ? (f - 1) * f / g : -std::min(rx, ry);
    const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
    if (const uint32_t a = To8(ca * cover)) Over(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], rgb, a);
  };
  for (int y = iy0; y < iy1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    const float vo = dy / ory;
    if (vo * vo >= 1) continue;
    const float outer = orx * std::sqrt(1 - vo * vo);
    float inner = 0;
    bool has_inside = false;
    if (std::fabs(dy) < iry) {
      const float vi = dy / iry;
      inner = irx * std::sqrt(1 - vi * vi);
      has_inside = true;
    }
    // Pixels whose centres lie within `outer` of the middle; of them, those
    // within `inner` are wholly covered.
    const int ox0 = std::max(static_cast<int>(std::floor(cx - outer - 0.5f)), cx0);
    const int ox1 = std::min(static_cast<int>(std::ceil(cx + outer - 0.5f)) + 1, cx1);
    if (ox0 >= ox1) continue;
    int in0 = ox1, in1 = ox1;
    if (has_inside) {
      in0 = std::clamp(static_cast<int>(std::ceil(cx - inner - 0.5f)), ox0, ox1);
      in1 = std::clamp(static_cast<int>(std::floor(cx + inner - 0.5f)) + 1, in0, ox1);
    }
    for (int x = ox0; x < in0; ++x) edge(x, y, dy);
    BlendSpan(y, in0, in1, rgb, full);
    for (int x = in1; x < ox1; ++x) edge(x, y, dy);
  }
}

void Canvas::DrawLine(PointF a, PointF b, float width, engine::Color c) {
  if (!(width > 0) || !Finite(a) || !Finite(b)) return;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float half = width / 2;
  if (length <= 0) {
    FillRect(a.x - half, a.y - half, width, width, c);
    return;
  }
  const float nx = -dy / length * half, ny = dx / length * half;
  FillPolygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, c);
}

void Canvas::Blit(const uint8_t* rgba, int w, int h, int pitch_bytes, int x, int y, float opacity) {
  const float o = Clamp01(opacity);
  if (!rgba || w <= 0 || h <= 0 || o <= 0) return;
  const int x0 = std::max(x, static_cast<int>(clip_x0_)), x1 = std::min(x + w, static_cast<int>(clip_x1_));
  const int y0 = std::max(y, static_cast<int>(clip_y0_)), y1 = std::min(y + h, static_cast<int>(clip_y1_));
  const uint32_t scale = To8(o);
  for (int py = y0; py < y1; ++py) {
    const uint8_t* src = rgba + static_cast<size_t>(py - y) * pitch_bytes + static_cast<size_t>(x0 - x) * 4;
    uint8_t* dst = &pixels_[(static_cast<size_t>(py) * width_ + x0) * 4];
    const int n = x1 - x0;
    if (scale < 255) {
      for (int i = 0; i < n; ++i, src += 4, dst += 4)
        if (uint32_t a = Div255(src[3] * scale)) Over(dst, src, a);
      continue;
    }
    // At full opacity a picture is mostly solid or empty: solid runs are
    // copied whole, empty ones skipped, only the edges blended.
    for (int i = 0; i < n;) {
      const uint8_t alpha = src[static_cast<size_t>(i) * 4 + 3];
      int end = i + 1;
      if (alpha == 255 || alpha == 0) end = SameAlphaUntil(src, end, n, alpha);
      if (alpha == 255)
        std::memcpy(dst + static_cast<size_t>(i) * 4, src + static_cast<size_t>(i) * 4,
                    static_cast<size_t>(end - i) * 4);
      else if (alpha > 0)
        for (int k = i; k < end; ++k) Over(dst + static_cast<size_t>(k) * 4, src + static_cast<size_t>(k) * 4, alpha);
      i = end;
    }
  }
}

void Canvas::FillRun(int x, int y, int length, const uint8_t rgba[4], float opacity) {
  if (y < clip_y0_ || y >= clip_y1_ || length <= 0) return;
  const int x0 = std::max(x, static_cast<int>(clip_x0_)), x1 = std::min(x + length, static_cast<int>(clip_x1_));
  const uint32_t scale = To8(opacity);
  BlendSpan(y, x0, x1, rgba, scale >= 255 ? rgba[3] : Div255(rgba[3] * scale));
}

void Canvas::PaintRuns(int x, int y, const RowRun* runs, size_t count, const uint8_t* pixels, float opacity) {
  if (y < clip_y0_ || y >= clip_y1_ || count == 0) return;
  const int left = static_cast<int>(clip_x0_), right = static_cast<int>(clip_x1_);
  const uint32_t scale = To8(opacity);
  if (scale == 0) return;
  uint8_t* row = &pixels_[static_cast<size_t>(y) * width_ * 4];
  for (size_t r = 0; r < count; ++r) {
    const RowRun& run = runs[r];
    const int x0 = std::max(x + run.x, left), x1 = std::min(x + run.x + run.length, right);
    if (x0 >= x1) continue;
    if (run.from < 0) {
      BlendSpan(y, x0, x1, run.rgba, scale >= 255 ? run.rgba[3] : Div255(run.rgba[3] * scale));
      continue;
    }
    const uint8_t* src = pixels + run.from + static_cast<int64_t>(x0 - x - run.x) * 4;
    uint8_t* dst = row + static_cast<size_t>(x0) * 4;
    for (int i = x0; i < x1; ++i, src += 4, dst += 4) {
      const uint32_t a = scale >= 255 ? src[3] : Div255(src[3] * scale);
      if (a) Over(dst, src, a);
    }
  }
}

void Canvas::BlitMask(const uint8_t* coverage, int w, int h, int pitch_bytes, int x, int y, engine::Color c) {
  const uint32_t scale = To8(c.a);
  if (!coverage || w <= 0 || h <= 0 || scale == 0) return;
  const uint8_t rgb[3] = {To8(c.r), To8(c.g), To8(c.b)};
  const int x0 = std::max(x, static_cast<int>(clip_x0_)), x1 = std::min(x + w, static_cast<int>(clip_x1_));
  const int y0 = std::max(y, static_cast<int>(clip_y0_)), y1 = std::min(y + h, static_cast<int>(clip_y1_));
  for (int py = y0; py < y1; ++py) {
    const uint8_t* src = coverage + static_cast<size_t>(py - y) * pitch_bytes + (x0 - x);
    uint8_t* dst = &pixels_[(static_cast<size_t>(py) * width_ + x0) * 4];
    for (int px = x0; px < x1; ++px, ++src, dst += 4)
      if (uint32_t a = Div255(*src * scale)) Over(dst, rgb, a);
  }
}

}  // namespace desktop
