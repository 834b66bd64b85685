/*
 * Reads picture and pattern descriptions from JSON and paints them as filled polygons. `Parse`
 * checks one file strictly and throws `ArtError` at the first mistake, `Absorb` joins libraries
 * without letting a name be described twice, and `BuiltIn` does both once for the built-in files.
 * `Draw` takes a picture's shapes in order: each becomes contours in the picture's own pixels, is
 * cut to the fill, joined into one polygon and only then turned and moved onto the canvas. Runs of
 * tintable shapes then receive the skin's pattern, whose layout comes from a seed made of the
 * texture name, so it stays still from frame to frame.
 */
#include "platform/desktop/render/art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <span>
#include <utility>

#include "platform/content/content_reader.h"

namespace desktop {

// Made by CMake from content/art/*.json.
std::string_view BuiltInArtWeaponsText();
std::string_view BuiltInArtEffectsText();
std::string_view BuiltInArtInterfaceText();

namespace {

namespace content = engine::content;
using Json = content::Json;
using Shape = ArtLibrary::Shape;
using Pattern = ArtLibrary::Pattern;
using Contour = std::vector<PointF>;

constexpr float kPi = std::numbers::pi_v<float>;
// Hand-written numbers may overshoot the unit square by a rounding error.
constexpr double kSlack = 1e-6;
// Below this a motif grid would run to tens of thousands of pieces a frame.
constexpr double kSmallestMotif = 0.01;

// The one list of pattern names: `ReadPattern` looks kinds up here and `KindList` builds its
// messages from it. A new kind also needs its case in `Motifs`, and the array's size has to be
// raised.
constexpr std::array<std::pair<const char*, Pattern::Kind>, 8> kPatternKinds = {{
    {"plain", Pattern::Kind::Plain},
    {"sheen", Pattern::Kind::Sheen},
    {"stripes", Pattern::Kind::Stripes},
    {"grain", Pattern::Kind::Grain},
    {"dots", Pattern::Kind::Dots},
    {"blotches", Pattern::Kind::Blotches},
    {"blocks", Pattern::Kind::Blocks},
    {"weave", Pattern::Kind::Weave},
}};

// ---- reading the descriptions

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ArtError(where + ": " + what); }

// The offending value as the message shows it: short, on one line.
std::string Show(const Json& value) { return content::Shown(value, 60); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// "a", "b" and "c"
std::string KeyList(std::initializer_list<const char*> keys) {
  const std::vector<std::string_view> names(keys.begin(), keys.end());
  return content::QuotedList(names, " and ");
}

// Refuses a key it does not know instead of ignoring it, so a misspelt optional key such as
// "tintible" is reported rather than quietly leaving the default in place.
void AllowKeys(const Json& object, std::initializer_list<const char*> allowed, const std::string& where,
               std::string_view owner) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    // A plain reference, not a structured binding: the lambda below captures it.
    const std::string& key = it.key();
    const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; });
    if (!known) Fail(where, "unknown key " + Quoted(key) + "; " + std::string(owner) + " takes " + KeyList(allowed));
  }
}

bool IsName(std::string_view s) { return content::IsAssetName(s); }

// Keywords are held to this form because `PatternOf` splits texture names at "_", "-" and "." and
// lower-cases the pieces; a keyword with a capital or a separator could never match one.
bool IsWord(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

bool Number(const Json& v, double* out) { return content::FiniteNumber(v, out); }

bool InUnit(double v) { return v >= -kSlack && v <= 1 + kSlack; }

engine::Color ReadColor(const Json& v, const std::string& where, const std::string& key) {
  std::optional<engine::Color> colour = content::ColourOf(v);
  if (!colour) Fail(where, Quoted(key) + " must be [red, green, blue, alpha], each 0 to 1, not " + Show(v));
  return *colour;
}

// The loop stops at the first bad point. That point may already be in the list, but `Fail` throws,
// so a partial list never reaches the caller.
std::vector<PointF> ReadPoints(const Json& v, size_t least, const std::string& where, const char* key) {
  bool ok = v.is_array() && v.size() >= least;
  std::vector<PointF> points;
  for (size_t i = 0; ok && i < v.size(); ++i) {
    const Json& p = v[i];
    double x = 0, y = 0;
    ok = p.is_array() && p.size() == 2 && Number(p[0], &x) && Number(p[1], &y) && InUnit(x) && InUnit(y);
    points.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  if (!ok)
    Fail(where, Quoted(key) + " must be " + std::to_string(least) + " or more points [x, y], each 0 to 1, not " +
                    Show(v));
  return points;
}

// Four numbers; `box` says whether they are a corner and size (a rect) or a
// centre and radii (an ellipse). Either way the shape stays in the square.
void ReadBox(const Json& v, bool box, Shape& shape, const std::string& where, const char* key) {
  // Checks the two extremes on each axis, not just the numbers given. An ellipse [0.5, 0.5, 0.5,
  // 0.25] spans 0 to 1 and 0.25 to 0.75 and passes; a centre x of 0.2 with a radius of 0.3 starts
  // at -0.1 and is refused.
  std::array<double, 4> n{};
  bool ok = v.is_array() && v.size() == 4;
  for (size_t i = 0; ok && i < 4; ++i) ok = Number(v[i], &n[i]);
  ok = ok && n[2] > 0 && n[3] > 0;
  if (ok && box) ok = InUnit(n[0]) && InUnit(n[1]) && InUnit(n[0] + n[2]) && InUnit(n[1] + n[3]);
  if (ok && !box)
    ok = InUnit(n[0] - n[2]) && InUnit(n[0] + n[2]) && InUnit(n[1] - n[3]) && InUnit(n[1] + n[3]);
  if (!ok)
    Fail(where, Quoted(key) +
                    (box ? " must be [x, y, width, height] with a size above 0, inside the unit square, not "
                         : " must be [centre x, centre y, radius x, radius y] with radii above 0, inside the unit "
                           "square, not ") +
                    Show(v));
  // The four fields mean different things by kind: for an ellipse x and y are the centre and w and
  // h the radii. `Contours` reads them that way, and so must any code that builds a `Shape` by
  // hand.
  shape.x = static_cast<float>(n[0]);
  shape.y = static_cast<float>(n[1]);
  shape.w = static_cast<float>(n[2]);
  shape.h = static_cast<float>(n[3]);
}

// A shape has no "kind" key: the key that holds its geometry names it. So the kind is settled
// first, then the keys that kind allows, then the values.
Shape ReadShape(const Json& v, const std::string& where) {
  if (!v.is_object()) Fail(where, "expected a shape, an object, not " + Show(v));
  constexpr std::array<std::pair<const char*, Shape::Kind>, 4> kKinds = {{
      {"polygon", Shape::Kind::Polygon},
      {"rect", Shape::Kind::Rect},
      {"ellipse", Shape::Kind::Ellipse},
      {"line", Shape::Kind::Line},
  }};
  Shape shape;
  const char* kind = nullptr;
  for (const auto& [key, k] : kKinds) {
    // The search goes on after a match, so that a second geometry key is reported instead of being
    // shadowed by the first.
    if (!v.contains(key)) continue;
    if (kind)
      Fail(where, "has both " + Quoted(kind) + " and " + Quoted(key) +
                      "; a shape is one of \"polygon\", \"rect\", \"ellipse\" or \"line\"");
    kind = key;
    shape.kind = k;
  }
  if (!kind) Fail(where, "expected one of \"polygon\", \"rect\", \"ellipse\" or \"line\" to say what the shape is");
  // Keys are checked before any value is read, so a "radius" on a polygon is called an unknown key
  // whatever its value.
  switch (shape.kind) {
    case Shape::Kind::Polygon:
      AllowKeys(v, {"polygon", "color", "tintable"}, where, "a polygon");
      break;
    case Shape::Kind::Rect:
      AllowKeys(v, {"rect", "radius", "color", "tintable"}, where, "a rect");
      break;
    case Shape::Kind::Ellipse:
      AllowKeys(v, {"ellipse", "color", "tintable"}, where, "an ellipse");
      break;
    case Shape::Kind::Line:
      AllowKeys(v, {"line", "width", "color", "tintable"}, where, "a line");
      break;
  }
  if (!v.contains("color")) Fail(where, "expected \"color\": [red, green, blue, alpha]");
  shape.color = ReadColor(v["color"], where, "color");
  if (v.contains("tintable")) {
    if (!v["tintable"].is_boolean()) Fail(where, "\"tintable\" must be true or false, not " + Show(v["tintable"]));
    shape.tintable = v["tintable"].get<bool>();
  }
  double n = 0;
  switch (shape.kind) {
    case Shape::Kind::Polygon:
      shape.points = ReadPoints(v["polygon"], 3, where, "polygon");
      break;
    case Shape::Kind::Rect:
      ReadBox(v["rect"], true, shape, where, "rect");
      if (v.contains("radius")) {
        if (!Number(v["radius"], &n) || n < 0 || n > 0.5)
          Fail(where, "\"radius\" must be a number from 0 to 0.5 (a part of the picture's shorter side), not " +
                          Show(v["radius"]));
        shape.radius = static_cast<float>(n);
      }
      break;
    case Shape::Kind::Ellipse:
      ReadBox(v["ellipse"], false, shape, where, "ellipse");
      break;
    case Shape::Kind::Line:
      shape.points = ReadPoints(v["line"], 2, where, "line");
      if (!v.contains("width")) Fail(where, "a line needs \"width\", a part of the picture's shorter side");
      if (!Number(v["width"], &n) || n <= 0 || n > 1)
        Fail(where, "\"width\" must be a number above 0 and at most 1 (a part of the picture's shorter side), not " +
                        Show(v["width"]));
      shape.width = static_cast<float>(n);
      break;
  }
  return shape;
}

std::string KindList() {
  std::string out;
  for (size_t i = 0; i < kPatternKinds.size(); ++i) {
    // The last name is joined with " or " and the earlier ones with commas: "a", "b" or "c".
    if (i) out += i + 1 == kPatternKinds.size() ? " or " : ", ";
    out += Quoted(kPatternKinds[i].first);
  }
  return out;
}

// The keywords come back apart from the pattern because the library keeps them in one index across
// patterns, where `Parse` looks for clashes.
Pattern ReadPattern(const Json& v, const std::string& where, std::vector<std::string>* keywords) {
  if (!v.is_object()) Fail(where, "expected a pattern, an object, not " + Show(v));
  Pattern pattern;
  if (!v.contains("kind")) Fail(where, "expected \"kind\": one of " + KindList());
  const Json& kind = v["kind"];
  const auto* found = std::find_if(kPatternKinds.begin(), kPatternKinds.end(), [&](const auto& k) {
    return kind.is_string() && kind.get<std::string>() == k.first;
  });
  if (found == kPatternKinds.end()) Fail(where, "\"kind\" must be one of " + KindList() + ", not " + Show(kind));
  pattern.kind = found->second;
  // A plain pattern has no motifs, so "colors", "scale" and "angle" are refused on it, and it
  // returns below before they would be required.
  const bool plain = pattern.kind == Pattern::Kind::Plain;
  if (plain)
    AllowKeys(v, {"kind", "keywords"}, where, "a plain pattern");
  else
    AllowKeys(v, {"kind", "keywords", "colors", "scale", "angle"}, where,
              std::string("a ") + found->first + " pattern");

  // A missing list becomes a null value, which fails the array test below and so shares the
  // message for a malformed one. The reference keeps the temporary alive to the end of the
  // function.
  const Json& words = v.contains("keywords") ? v["keywords"] : Json();
  bool ok = words.is_array() && !words.empty();
  for (size_t i = 0; ok && i < words.size(); ++i) ok = words[i].is_string() && IsWord(words[i].get<std::string>());
  if (!ok)
    Fail(where, "\"keywords\" must be a list of one or more words of lowercase letters and digits, not " +
                    Show(words));
  for (const Json& w : words) keywords->push_back(w.get<std::string>());
  if (plain) return pattern;

  if (!v.contains("colors"))
    Fail(where, std::string("a ") + found->first + " pattern needs \"colors\", a list of [red, green, blue, alpha]");
  const Json& colors = v["colors"];
  if (!colors.is_array() || colors.empty())
    Fail(where, "\"colors\" must be a list of one or more [red, green, blue, alpha], not " + Show(colors));
  for (size_t i = 0; i < colors.size(); ++i)
    pattern.colors.push_back(ReadColor(colors[i], where, "colors[" + std::to_string(i) + "]"));

  double n = 0;
  if (!v.contains("scale"))
    Fail(where, std::string("a ") + found->first +
                    " pattern needs \"scale\", the motif's size as a part of the picture, 0.01 to 1");
  // `Motifs` divides by the scale and makes up to about (1 / scale) squared cells, so 0.01 already
  // means 100 by 100; zero has to be refused.
  if (!Number(v["scale"], &n) || n < kSmallestMotif || n > 1)
    Fail(where, "\"scale\" must be a number from 0.01 to 1 (the motif's size as a part of the picture), not " +
                    Show(v["scale"]));
  pattern.scale = static_cast<float>(n);
  if (v.contains("angle")) {
    if (!Number(v["angle"], &n) || n < -360 || n > 360)
      Fail(where, "\"angle\" must be a number of degrees from -360 to 360, not " + Show(v["angle"]));
    pattern.angle_degrees = static_cast<float>(n);
  }
  return pattern;
}

// ---- geometry, in the picture's own pixels before it is turned

float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// The picture's rectangle on the canvas and its turn about the centre.
struct Frame {
  // x and y are the corner before the turn, on the canvas. The defaults for the cosine and sine
  // mean no turn.
  float x = 0, y = 0, w = 0, h = 0;
  float cos_r = 1, sin_r = 0;
  float Short() const { return std::min(w, h); }
  // Turns the point about the picture's centre, then moves it to the canvas. As y grows downwards,
  // a positive turn is clockwise: in a 100 x 40 picture turned by 90 degrees, the middle of the
  // right edge, 50 right of the centre, ends up 50 below it.
  PointF Place(PointF p) const {
    const float dx = p.x - w / 2, dy = p.y - h / 2;
    return {x + w / 2 + dx * cos_r - dy * sin_r, y + h / 2 + dx * sin_r + dy * cos_r};
  }
};

// Enough sides that a curve of this radius stays within a quarter pixel of
// round, for the part `turn` (radians) of a full circle.
int Sides(float radius_px, float turn) {
  // With n sides a chord strays from the circle by about r * pi² / (2 n²); setting that to a
  // quarter pixel gives n = pi * sqrt(2 r). A radius of 50 gives 31.4, rounded up to 32, plus 4 to
  // spare: 36 for a full circle, before the share for `turn` is taken.
  const float full = std::clamp(std::ceil(kPi * std::sqrt(2 * std::max(radius_px, 1.0f))) + 4, 12.0f, 256.0f);
  // At least two, so even a short arc has a point between its ends and `AddArc` never divides by
  // zero.
  return std::max(2, static_cast<int>(std::ceil(full * turn / (2 * kPi))));
}

// Angles in radians, 0 to the right, growing clockwise on screen.
void AddArc(Contour& out, PointF c, float rx, float ry, float from, float to, int steps) {
  // Both ends are included, so an arc yields steps + 1 points, and consecutive arcs in one contour
  // are linked by the straight edge between them.
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
}

Contour Ellipse(PointF c, float rx, float ry) {
  Contour out;
  AddArc(out, c, rx, ry, 0, 2 * kPi, Sides(std::max(rx, ry), 2 * kPi));
  out.pop_back();  // the first point again
  return out;
}

// A segment with round ends: convex, so a polyline is the union of these.
Contour Capsule(PointF a, PointF b, float r) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // Points this close give no dependable direction for the caps, so the segment becomes a dot.
  if (std::hypot(dx, dy) < 1e-3f) return Ellipse(a, r, r);
  const float along = std::atan2(dy, dx);
  const int steps = Sides(r, kPi);
  Contour out;
  // The first arc rounds the far end and the second the near one; the jumps between them are the
  // long sides. For a segment running right, the path goes over b from top to bottom, then round a
  // from bottom to top.
  AddArc(out, b, r, r, along - kPi / 2, along + kPi / 2, steps);
  AddArc(out, a, r, r, along + kPi / 2, along + 3 * kPi / 2, steps);
  return out;
}

// Scales a shape from the unit square to the picture's pixels, still unturned. x and y scale
// separately, so shapes stretch with the picture, while a corner radius or line width follows the
// shorter side and keeps its look in an oblong one.
std::vector<Contour> Contours(const Shape& s, const Frame& f) {
  auto at = [&](PointF p) { return PointF{p.x * f.w, p.y * f.h}; };
  std::vector<Contour> out;
  switch (s.kind) {
    case Shape::Kind::Polygon: {
      Contour c;
      for (const PointF& p : s.points) c.push_back(at(p));
      out.push_back(std::move(c));
      break;
    }
    case Shape::Kind::Rect: {
      const float x0 = s.x * f.w, y0 = s.y * f.h, x1 = (s.x + s.w) * f.w, y1 = (s.y + s.h) * f.h;
      // Capped at half of each side so that the corner arcs cannot cross. A radius of 0.5 on a
      // rect filling a 200 x 100 picture gives min(50, 100, 50) = 50, a pill.
      const float r = std::min({s.radius * f.Short(), (x1 - x0) / 2, (y1 - y0) / 2});
      Contour c;
      // A corner this small would not show, so four points do instead of four arcs.
      if (r < 0.3f) {
        c = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      } else {
        const int steps = Sides(r, kPi / 2);
        // Top right, bottom right, bottom left, top left: clockwise on screen, each arc starting
        // where the previous side ends. Another order would make the outline cross itself.
        AddArc(c, {x1 - r, y0 + r}, r, r, -kPi / 2, 0, steps);
        AddArc(c, {x1 - r, y1 - r}, r, r, 0, kPi / 2, steps);
        AddArc(c, {x0 + r, y1 - r}, r, r, kPi / 2, kPi, steps);
        AddArc(c, {x0 + r, y0 + r}, r, r, kPi, 3 * kPi / 2, steps);
      }
      out.push_back(std::move(c));
      break;
    }
    case Shape::Kind::Ellipse:
      out.push_back(Ellipse(at({s.x, s.y}), s.w * f.w, s.h * f.h));
      break;
    case Shape::Kind::Line: {
      // Under a third of a pixel a line would vanish; it stays a hairline.
      const float r = std::max(s.width * f.Short() / 2, 0.35f);
      // One capsule for each pair of neighbouring points. They overlap at the joints, which rounds
      // the corners, and `Join` makes the overlap fill once.
      for (size_t i = 0; i + 1 < s.points.size(); ++i) out.push_back(Capsule(at(s.points[i]), at(s.points[i + 1]), r));
      break;
    }
  }
  return out;
}

// Twice the signed area of the triangle o, a, b: its sign says on which side of the line from o to
// a the point b lies, and 0 means on the line.
float Cross(PointF o, PointF a, PointF b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Positive for a contour that runs clockwise on screen, since y grows downwards: (0,0), (1,0),
// (1,1), (0,1) gives 1. `ClipConvex` and `Join` depend on this sign.
float SignedArea(const Contour& c) {
  float area = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const PointF& p = c[i];
    const PointF& q = c[(i + 1) % c.size()];
    area += p.x * q.y - q.x * p.y;
  }
  return area / 2;
}

// Sutherland-Hodgman: what of `subject` lies inside the convex `clip`.
Contour ClipConvex(const Contour& subject, const Contour& clip) {
  // Lets the clip contour run either way round: the factor flips the side test so that "inside" is
  // always towards its interior.
  const float side = SignedArea(clip) >= 0 ? 1.0f : -1.0f;
  Contour out = subject;
  for (size_t i = 0; i < clip.size() && !out.empty(); ++i) {
    const PointF a = clip[i], b = clip[(i + 1) % clip.size()];
    auto inside = [&](PointF p) { return side * Cross(a, b, p) >= 0; };
    auto cut = [&](PointF p, PointF q) {
      const float dp = Cross(a, b, p), dq = Cross(a, b, q);
      // Called only when one end is inside and the other is not, so dp and dq differ and the
      // division is defined. With dp = -3 and dq = 1, t is 0.75, three quarters of the way from p
      // to q.
      const float t = dp / (dp - dq);
      return PointF{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
    };
    // Each clip edge works on what the previous edge left. The explicit clear gives the moved-from
    // vector a known state before it is filled again.
    const Contour in = std::move(out);
    out.clear();
    for (size_t j = 0; j < in.size(); ++j) {
      // The first point's predecessor is the last one, so the closing edge is clipped too.
      const PointF cur = in[j], prev = in[(j + in.size() - 1) % in.size()];
      const bool cur_in = inside(cur), prev_in = inside(prev);
      if (cur_in) {
        if (!prev_in) out.push_back(cut(prev, cur));
        out.push_back(cur);
      } else if (prev_in) {
        out.push_back(cut(prev, cur));
      }
    }
  }
  return out;
}

// Several contours as one polygon: each is reached from the start of the
// one before and the way is walked back at the end, so the bridges cancel
// under the non-zero rule, and overlaps and shared edges fill once, without
// seams. Neighbours come one after another (a line's segments, a sweep's
// pieces), so the bridges stay short. All turn the same way, so none cuts a
// hole in another.
Contour Join(std::vector<Contour> contours) {
  Contour out;
  std::vector<PointF> starts;
  for (Contour& c : contours) {
    // Clipping can leave nothing of a contour, and an empty one has no start to bridge to.
    if (c.size() < 3) continue;
    if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
    out.insert(out.end(), c.begin(), c.end());
    // Closes the contour before the path moves on, so the bridge leaves from the same point it
    // later comes back to.
    out.push_back(c.front());
    starts.push_back(c.front());
  }
  // Steps back through the earlier starts, leaving out the last, where the path already stands.
  // For contours A, B and C it adds the start of B, then of A.
  for (size_t k = starts.size(); k-- > 1;) out.push_back(starts[k - 1]);
  return out;
}

// What of the picture a fill shows, as convex pieces in its own pixels.
struct Reveal {
  // While this is true `pieces` is not looked at. False with no pieces means that nothing shows,
  // which `Painter::Hidden` tests for.
  bool whole = true;
  std::vector<Contour> pieces;
};

Reveal RevealOf(const PictureDraw& how, float w, float h) {
  // Written as a negation so that a fill that is not a number counts as whole.
  if (!(how.fill < 1)) return {};
  Reveal reveal{false, {}};
  if (!(how.fill > 0)) return reveal;
  const float f = how.fill;
  // Wide of the picture on the sides the fill does not cut, so round line
  // ends at the border stay whole.
  switch (how.fill_method) {
    case engine::Image::FillMethod::Horizontal:
      reveal.pieces.push_back({{-w, -h}, {f * w, -h}, {f * w, 2 * h}, {-w, 2 * h}});
      break;
    case engine::Image::FillMethod::Vertical:
      // Fills from the bottom up: at a fill of 0.25 in a picture 100 high, the part from y = 75
      // down shows. The horizontal fill above grows from the left.
      reveal.pieces.push_back({{-w, (1 - f) * h}, {2 * w, (1 - f) * h}, {2 * w, 2 * h}, {-w, 2 * h}});
      break;
    case engine::Image::FillMethod::Radial: {
      // Clockwise from twelve o'clock, measured in the unit square; the arc
      // runs well outside the picture, so its chords never cut into it.
      auto wedge = [&](float from, float to) {
        // Starts at the centre and fans out. Sine for x and minus cosine for y put angle 0 at the
        // top and make it grow clockwise.
        Contour c{{w / 2, h / 2}};
        // Steps of at most 10 degrees. At two picture sizes from the centre the chords stay far
        // beyond the corners, which are about 0.71 away.
        const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / (kPi / 18))));
        for (int i = 0; i <= steps; ++i) {
          const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
          c.push_back({(0.5f + 2 * std::sin(a)) * w, (0.5f - 2 * std::cos(a)) * h});
        }
        return c;
      };
      // Convex pieces of at most half a turn each.
      const float turn = 2 * kPi * f;
      // `ClipConvex` needs convex pieces, and a wedge of more than half a turn is not. A fill of
      // 0.75 becomes 0 to 180 and 180 to 270 degrees; `Join` hides the seam between them.
      if (f <= 0.5f) {
        reveal.pieces.push_back(wedge(0, turn));
      } else {
        reveal.pieces.push_back(wedge(0, kPi));
        reveal.pieces.push_back(wedge(kPi, turn));
      }
      break;
    }
  }
  return reveal;
}

// ---- skin patterns

class Random {
 public:
  // The shifts and exclusive ors in `Next` would keep a state of 0 at 0 for ever, so a seed of 0
  // is replaced.
  explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
  // The product may round up to n, hence the cap. n must be at least 1, because n - 1 would wrap
  // round at 0; `Motifs` returns early without colours.
  size_t Index(size_t n) { return std::min(n - 1, static_cast<size_t>(Next() * static_cast<float>(n))); }

 private:
  uint32_t state_;
};

// Each skin lays its motifs its own way, the same every frame.
uint32_t Seed(std::string_view text) {
  // This is the 32-bit FNV-1a hash. The cast to unsigned below makes characters above 127 hash
  // alike whether or not the platform's `char` is signed.
  uint32_t hash = 2166136261u;
  for (char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

// A band across the square at `offset` from its centre, waving sideways by
// `wobble` (a part of the square) `waves` times along it.
Shape WavyBand(float angle, float offset, float width, float wobble, float waves, float phase) {
  // u points along the band and n across it, so `offset` and the wave move points sideways only.
  const float ux = std::cos(angle), uy = std::sin(angle);
  const float nx = -uy, ny = ux;
  Shape s;
  s.kind = Shape::Kind::Line;
  s.width = width;
  constexpr int kPoints = 16;
  for (int i = 0; i <= kPoints; ++i) {
    // Runs 0.75 each way from the centre, a little more than half the square's diagonal of 0.71,
    // so a band through the centre crosses the square at any angle.
    const float t = -0.75f + 1.5f * static_cast<float>(i) / kPoints;
    const float side = offset + wobble * std::sin(t * waves * 2 * kPi + phase);
    s.points.push_back({0.5f + ux * t + nx * side, 0.5f + uy * t + ny * side});
  }
  return s;
}

Shape Box(float x, float y, float w, float h) {
  Shape s;
  s.kind = Shape::Kind::Rect;
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  return s;
}

// The pattern's motifs in the unit square, by colour; they run past the
// square's edge, as the tintable shapes clip them.
std::vector<std::vector<Shape>> Motifs(const Pattern& p, uint32_t seed) {
  // The outer index is the index into `p.colors`, and `Overlay` relies on that to pick the paint.
  // The early return also keeps the remainders by `colours` below from dividing by zero.
  const size_t colours = p.colors.size();
  std::vector<std::vector<Shape>> by_colour(colours);
  if (colours == 0) return by_colour;
  // All motifs draw on this one sequence, so adding, removing or moving a draw changes the look of
  // everything that comes after it in the pattern.
  Random random(seed);
  const float s = p.scale;
  const float angle = p.angle_degrees * kPi / 180;
  // `across` counts bands on each side of the centre and `cells` the grid squares per side. A
  // scale of 0.25 gives 3 and 4: seven bands from -0.75 to 0.75, or a grid of 4 by 4.
  const int across = static_cast<int>(std::ceil(0.75f / s));
  const int cells = static_cast<int>(std::ceil(1 / s));
  switch (p.kind) {
    case Pattern::Kind::Plain:
      break;
    case Pattern::Kind::Sheen:
      // A broad glint and a thin one beside it, as a light above would give.
      by_colour[0].push_back(WavyBand(angle, -s, s, 0, 0, 0));
      // The remainder sends both glints to the same colour when the pattern has only one.
      by_colour[1 % colours].push_back(WavyBand(angle, 0.6f * s, 0.35f * s, 0, 0, 0));
      break;
    case Pattern::Kind::Stripes:
      // Colours take turns from one stripe to the next; adding `across` keeps the index from going
      // negative. The small random shift makes the spacing uneven.
      for (int k = -across; k <= across; ++k)
        by_colour[static_cast<size_t>(k + across) % colours].push_back(
            WavyBand(angle, (static_cast<float>(k) + random.Range(-0.15f, 0.15f)) * s, s * random.Range(0.25f, 0.55f),
                     0.3f * s, random.Range(1.0f, 1.8f), random.Range(0, 2 * kPi)));
      break;
    case Pattern::Kind::Grain:
      // Thinner and more unevenly spaced than stripes, with a colour drawn at random for each line
      // instead of in turn.
      for (int k = -across; k <= across; ++k)
        by_colour[random.Index(colours)].push_back(
            WavyBand(angle, (static_cast<float>(k) + random.Range(-0.3f, 0.3f)) * s, s * random.Range(0.08f, 0.18f),
                     0.6f * s, random.Range(0.4f, 1.0f), random.Range(0, 2 * kPi)));
      break;
    case Pattern::Kind::Dots:
      // Starts one row and one column early and ends past the far edge, so the shifted rows leave
      // no gap at the border.
      for (int j = -1; j <= cells + 1; ++j)
        for (int i = -1; i <= cells + 1; ++i) {
          const float r = s * random.Range(0.12f, 0.22f);
          Shape dot;
          dot.kind = Shape::Kind::Ellipse;
          // Odd rows move by half a cell. For row -1 the remainder is -1, which still counts as
          // true, so that row is shifted too.
          dot.x = (static_cast<float>(i) + (j % 2 ? 0.5f : 0)) * s;
          dot.y = static_cast<float>(j) * s;
          dot.w = r;
          dot.h = r;
          // The sum starts at 0 for i = j = -1, so the index is never negative.
          by_colour[static_cast<size_t>(i + j + 2) % colours].push_back(dot);
        }
      break;
    case Pattern::Kind::Blotches: {
      // The count grows as the blots shrink, to keep the square about equally covered: a scale of
      // 0.25 gives 19.2, so 20. The cap takes over below a scale of about 0.055 and bounds the
      // work.
      const int count = std::min(400, static_cast<int>(std::ceil(1.2f / (s * s))));
      for (int n = 0; n < count; ++n) {
        const PointF c{random.Range(-0.1f, 1.1f), random.Range(-0.1f, 1.1f)};
        const float r = s * random.Range(0.35f, 0.8f);
        const float turn = random.Range(0, 2 * kPi);
        Shape blot;
        blot.kind = Shape::Kind::Polygon;
        constexpr int kCorners = 9;
        for (int k = 0; k < kCorners; ++k) {
          const float a = turn + 2 * kPi * static_cast<float>(k) / kCorners;
          // Each corner gets its own distance from the centre, which makes the outline ragged.
          const float rr = r * random.Range(0.6f, 1.25f);
          blot.points.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
        }
        by_colour[random.Index(colours)].push_back(std::move(blot));
      }
      break;
    }
    case Pattern::Kind::Blocks:
      for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
          // Leaves a little under half of the cells empty, so the surface under the pattern shows
          // between the blocks.
          if (random.Next() > 0.55f) continue;
          // About three blocks in ten are two cells wide; one in the last column runs past the
          // square and is masked off.
          const float wide = random.Next() < 0.3f ? 2 : 1;
          by_colour[random.Index(colours)].push_back(
              Box(static_cast<float>(i) * s, static_cast<float>(j) * s, wide * s, s));
        }
      break;
    case Pattern::Kind::Weave:
      // Pairs of strands, crossing from one cell to the next like a twill.
      for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
          const float x = static_cast<float>(i) * s, y = static_cast<float>(j) * s;
          // Cells alternate like a chessboard between level and upright strands, two to a cell,
          // each 0.32 of the cell thick.
          const bool flat = (i + j) % 2 == 0;
          for (float at : {0.1f, 0.58f}) {
            by_colour[0].push_back(flat ? Box(x, y + at * s, s, 0.32f * s) : Box(x + at * s, y, 0.32f * s, s));
            // The second colour is a thin edge along each strand. It ends up on top because
            // `Overlay` lays colours down in index order.
            if (colours > 1)
              by_colour[1].push_back(flat ? Box(x, y + at * s, s, 0.08f * s) : Box(x + at * s, y, 0.08f * s, s));
          }
        }
      break;
  }
  return by_colour;
}

// ---- drawing

const std::vector<Shape>& PlainRectangle() {
  // Stands in for a picture the library does not have. Being tintable, it takes the caller's tint
  // and also the skin's pattern.
  static const std::vector<Shape> shapes = [] {
    Shape s = Box(0, 0, 1, 1);
    s.tintable = true;
    return std::vector<Shape>{s};
  }();
  return shapes;
}

class Painter {
 public:
  Painter(Canvas& canvas, const PictureDraw& how)
      : canvas_(canvas), tint_(how.tint), reveal_(RevealOf(how, how.width, how.height)) {
    // The sine and cosine are worked out once here and reused for each point of the picture.
    const float turn = how.rotation_degrees * kPi / 180;
    frame_ = {how.x, how.y, how.width, how.height, std::cos(turn), std::sin(turn)};
    // Opacity and the tint's alpha fade the whole picture, shapes that are not tintable and the
    // pattern included.
    alpha_ = Clamp01(how.opacity) * Clamp01(how.tint.a);
  }

  bool Hidden() const { return alpha_ <= 0 || (!reveal_.whole && reveal_.pieces.empty()); }

  void Paint(const Shape& shape) {
    // A shape that has faded out is dropped before its outline is built, as the geometry is the
    // costly part.
    const engine::Color c = Shade(shape);
    if (c.a <= 0) return;
    canvas_.FillPolygon(Outline(shape, frame_), c);
  }

  // The pattern over a run of tintable shapes just drawn: its motifs, masked
  // by the run's coverage, so shapes drawn later still lie on top. The masks
  // cover only the run's bounds, a few hundred pixels across for a weapon.
  void Overlay(std::span<const Shape> run, const Pattern& pattern, uint32_t seed) {
    // The outlines are already cut to the fill, so a partly filled picture shows its pattern only
    // on the part that shows.
    std::vector<Contour> outlines;
    float min_x = 1e30f, min_y = 1e30f, max_x = -1e30f, max_y = -1e30f;
    for (const Shape& shape : run) {
      outlines.push_back(Outline(shape, frame_));
      for (const PointF& p : outlines.back()) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
      }
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(min_x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(min_y)));
    const int x1 = std::min(canvas_.Width(), static_cast<int>(std::ceil(max_x)));
    const int y1 = std::min(canvas_.Height(), static_cast<int>(std::ceil(max_y)));
    // The run lies off the canvas, so there are no pixels to mask.
    if (x0 >= x1 || y0 >= y1) return;
    const int w = x1 - x0, h = y1 - y0;
    const float dx = static_cast<float>(x0), dy = static_cast<float>(y0);
    // The masks start at (x0, y0) of the canvas. Moving the frame by whole pixels keeps each edge
    // at the same place within its pixel, so the mask lines up with the shapes already drawn.
    Frame local = frame_;
    local.x -= dx;
    local.y -= dy;

    // Opaque black and white turn a canvas into a mask: any colour channel then reads as coverage
    // from 0 to 255.
    constexpr engine::Color kNone{0, 0, 0, 1}, kAll{1, 1, 1, 1};
    Canvas mask(w, h);
    mask.Clear(kNone);
    for (Contour& outline : outlines) {
      // These points are already turned and placed, so they only need the shift; the motifs below
      // go through `local` instead.
      for (PointF& p : outline) p = {p.x - dx, p.y - dy};
      mask.FillPolygon(outline, kAll);
    }

    const std::vector<std::vector<Shape>> motifs = Motifs(pattern, seed);
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
    Canvas paint(w, h);
    // One pass per colour, reusing the same canvas. Later colours are blended over earlier ones,
    // so the order of the pattern's colours matters.
    for (size_t ci = 0; ci < motifs.size(); ++ci) {
      if (motifs[ci].empty()) continue;
      // Opaque on a mask, overlapping motifs need no joining; those outside
      // the run's bounds are skipped.
      paint.Clear(kNone);
      for (const Shape& motif : motifs[ci])
        for (const Contour& c : Contours(motif, local)) {
          const Contour placed = Placed(c, local);
          if (Overlaps(placed, static_cast<float>(w), static_cast<float>(h))) paint.FillPolygon(placed, kAll);
        }
      const uint8_t* m = mask.Pixels().data();
      const uint8_t* q = paint.Pixels().data();
      // Multiplies the two coverages, read from the first of four bytes per pixel. Adding 127
      // rounds to the nearest: a full mask over a motif at 128 gives 32767 / 255 = 128, and 128
      // over 128 gives 64.
      for (size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = static_cast<uint8_t>((m[i * 4] * q[i * 4] + 127) / 255);
      const engine::Color& c = pattern.colors[ci];
      // The pattern's colours are not tinted; only the common alpha applies to them.
      canvas_.BlitMask(coverage.data(), w, h, w, x0, y0, {c.r, c.g, c.b, c.a * alpha_});
    }
  }

 private:
  engine::Color Shade(const Shape& shape) const {
    engine::Color c = shape.color;
    // The tint's red, green and blue touch tintable shapes only, while its alpha reaches the rest
    // through `alpha_`.
    if (shape.tintable) {
      c.r = Clamp01(c.r * tint_.r);
      c.g = Clamp01(c.g * tint_.g);
      c.b = Clamp01(c.b * tint_.b);
    }
    c.a = Clamp01(c.a * alpha_);
    return c;
  }

  static bool Overlaps(const Contour& c, float w, float h) {
    // Rejects a contour only when all of it lies beyond one edge. One passing diagonally outside a
    // corner may be kept, which costs a fill but changes nothing. An empty contour is rejected, as
    // all four flags stay true.
    bool left = true, right = true, above = true, below = true;
    for (const PointF& p : c) {
      left = left && p.x <= 0;
      right = right && p.x >= w;
      above = above && p.y <= 0;
      below = below && p.y >= h;
    }
    return !(left || right || above || below);
  }

  static Contour Placed(Contour c, const Frame& f) {
    for (PointF& p : c) p = f.Place(p);
    return c;
  }

  // The shape as one polygon on the canvas, cut to what the fill shows.
  Contour Outline(const Shape& shape, const Frame& f) const {
    std::vector<Contour> contours = Contours(shape, f);
    // The cut comes before the turn, because the pieces are in the picture's unturned pixels; that
    // is what makes the fill rotate with the picture.
    if (!reveal_.whole) {
      std::vector<Contour> shown;
      for (const Contour& c : contours)
        for (const Contour& piece : reveal_.pieces) shown.push_back(ClipConvex(c, piece));
      contours = std::move(shown);
    }
    return Placed(Join(std::move(contours)), f);
  }

  Canvas& canvas_;
  engine::Color tint_;
  Reveal reveal_;
  Frame frame_;
  float alpha_ = 1;
};

}  // namespace

// ---- the library

ArtLibrary ArtLibrary::Parse(std::string_view json_text, std::string_view file_name) {
  const std::string file(file_name);
  content::Parsed parsed = content::ParseJson(json_text);
  if (!parsed.Ok()) Fail(file, "not JSON: " + parsed.error);
  const Json& root = parsed.value;
  if (!root.is_object()) Fail(file, "expected an object with \"pictures\" and \"patterns\", not " + Show(root));
  // The sections are then read in a fixed order, as "muzzles" and "dialogs" are checked against
  // the pictures already gathered from this file.
  AllowKeys(root, {"pictures", "patterns", "muzzles", "dialogs"}, file, "the top level");
  if (!root.contains("pictures")) Fail(file, "expected \"pictures\": an object of picture ids to lists of shapes");

  ArtLibrary library;
  const Json& pictures = root["pictures"];
  if (!pictures.is_object())
    Fail(file, "\"pictures\" must be an object of picture ids to lists of shapes, not " + Show(pictures));
  for (const auto& [id, shapes] : pictures.items()) {
    const std::string where = file + ": picture " + Quoted(id);
    if (!IsName(id)) Fail(where, "a picture id must be letters, digits, \"_\", \"-\" and \".\"");
    if (!shapes.is_array()) Fail(where, "expected a list of shapes, not " + Show(shapes));
    if (shapes.empty()) Fail(where, "expected at least one shape");
    Picture picture{file, {}};
    // Messages count shapes from 0, as in "shape 0" for the first.
    for (size_t i = 0; i < shapes.size(); ++i)
      picture.shapes.push_back(ReadShape(shapes[i], where + " shape " + std::to_string(i)));
    library.pictures_.emplace(id, std::move(picture));
  }

  if (root.contains("muzzles")) {
    const Json& muzzles = root["muzzles"];
    if (!muzzles.is_object())
      Fail(file, "\"muzzles\" must be an object of picture ids to points [x, y], not " + Show(muzzles));
    for (const auto& [id, point] : muzzles.items()) {
      const std::string where = file + ": muzzle of " + Quoted(id);
      // Only this file's pictures count here, even if another file describes one of that name.
      // `Absorb` relies on it when it merges.
      if (!library.pictures_.count(id)) Fail(where, "expected a picture this file describes");
      double x = 0, y = 0;
      if (!point.is_array() || point.size() != 2 || !Number(point[0], &x) || !Number(point[1], &y) || !InUnit(x) ||
          !InUnit(y))
        Fail(where, "expected a point [x, y] in the picture's unit square, each 0 to 1, not " + Show(point));
      library.muzzles_.emplace(id, PointF{static_cast<float>(x), static_cast<float>(y)});
    }
  }
  if (root.contains("dialogs")) {
    const Json& dialogs = root["dialogs"];
    // The list is checked in full before an id is stored; the loop ends at the first entry that is
    // not text or names no picture.
    bool ok = dialogs.is_array();
    for (size_t i = 0; ok && i < dialogs.size(); ++i)
      ok = dialogs[i].is_string() && library.pictures_.count(dialogs[i].get<std::string>());
    if (!ok) Fail(file, "\"dialogs\" must be a list of ids of pictures this file describes, not " + Show(dialogs));
    for (const Json& id : dialogs) library.dialogs_.insert(id.get<std::string>());
  }

  if (root.contains("patterns")) {
    const Json& patterns = root["patterns"];
    if (!patterns.is_object())
      Fail(file, "\"patterns\" must be an object of pattern names to patterns, not " + Show(patterns));
    for (const auto& [name, value] : patterns.items()) {
      const std::string where = file + ": pattern " + Quoted(name);
      if (!IsName(name)) Fail(where, "a pattern name must be letters, digits, \"_\", \"-\" and \".\"");
      std::vector<std::string> keywords;
      Pattern pattern = ReadPattern(value, where, &keywords);
      pattern.file = file;
      for (const std::string& keyword : keywords) {
        // `emplace` leaves an existing entry alone, so on a clash `it` still names the earlier
        // owner. A word listed twice in one pattern is refused as well.
        auto [it, added] = library.keywords_.emplace(keyword, name);
        if (!added)
          Fail(where, "keyword " + Quoted(keyword) + " is already pattern " + Quoted(it->second) + "'s");
      }
      library.patterns_.emplace(name, std::move(pattern));
    }
  }
  return library;
}

// Takes over everything in `other`, or throws when a picture, pattern or keyword is already taken;
// there is no overriding by a later file. Pictures are checked and moved one by one, so after a
// throw some of them may already be here.
void ArtLibrary::Absorb(ArtLibrary other) {
  for (auto& [id, picture] : other.pictures_) {
    auto it = pictures_.find(id);
    if (it != pictures_.end())
      throw ArtError(picture.file + ": picture " + Quoted(id) + " is already described in " + it->second.file);
    pictures_.emplace(id, std::move(picture));
  }
  // Patterns and keywords are all checked before either is added. The keyword message looks up the
  // owning pattern in both libraries, so these entries have to be in their own maps until then.
  for (auto& [name, pattern] : other.patterns_) {
    auto it = patterns_.find(name);
    if (it != patterns_.end())
      throw ArtError(pattern.file + ": pattern " + Quoted(name) + " is already described in " + it->second.file);
  }
  for (const auto& [keyword, name] : other.keywords_) {
    auto it = keywords_.find(keyword);
    if (it != keywords_.end())
      throw ArtError(other.patterns_.at(name).file + ": pattern " + Quoted(name) + ": keyword " + Quoted(keyword) +
                     " is already pattern " + Quoted(it->second) + "'s, in " + patterns_.at(it->second).file);
  }
  for (auto& [name, pattern] : other.patterns_) patterns_.emplace(name, std::move(pattern));
  // `merge` skips ids that are already present. For libraries made by `Parse` that does not
  // happen: each muzzle and dialog belongs to a picture of its own file, and shared picture ids
  // were refused above.
  muzzles_.merge(other.muzzles_);
  dialogs_.merge(other.dialogs_);
  for (auto& [keyword, name] : other.keywords_) keywords_.emplace(keyword, name);
}

const ArtLibrary& ArtLibrary::BuiltIn() {
  // The static makes the parse happen once, on the first call. The paths serve as names in error
  // messages; nothing is opened.
  static const ArtLibrary library = [] {
    const std::array<std::pair<std::string_view, const char*>, 3> kFiles = {{
        {BuiltInArtWeaponsText(), "content/art/weapons.json"},
        {BuiltInArtEffectsText(), "content/art/effects.json"},
        {BuiltInArtInterfaceText(), "content/art/interface.json"},
    }};
    try {
      ArtLibrary all;
      for (const auto& [text, file] : kFiles) all.Absorb(Parse(text, file));
      return all;
    } catch (const ArtError& e) {
      // The files are built in: a bad one is a mistake of ours, caught by the
      // first run of the tests.
      std::fprintf(stderr, "%s\n", e.what());
      std::abort();
    }
  }();
  return library;
}

bool ArtLibrary::Has(std::string_view id) const { return pictures_.find(id) != pictures_.end(); }

std::vector<std::string> ArtLibrary::Ids() const {
  std::vector<std::string> ids;
  for (const auto& [id, picture] : pictures_) ids.push_back(id);
  return ids;
}

const ArtLibrary::Pattern* ArtLibrary::FindPattern(std::string_view texture) const {
  // Null covers both a texture without any keyword and a keyword whose pattern is not in the
  // library; `Draw` then paints the picture as it is.
  const std::string_view name = PatternOf(texture);
  if (name.empty()) return nullptr;
  auto it = patterns_.find(name);
  return it == patterns_.end() ? nullptr : &it->second;
}

// The skin's word comes last by habit ("desert_eagle_tiger"), so the words
// are tried from the end: "desert" may be a keyword and still not win there.
std::string_view ArtLibrary::PatternOf(std::string_view texture) const {
  // For "desert_eagle_tiger" the words tried are "tiger", "eagle" and "desert", and the first that
  // is a keyword wins. `end` is one past the current word.
  size_t end = texture.size();
  while (end > 0) {
    size_t begin = texture.find_last_of("_-.", end - 1);
    begin = begin == std::string_view::npos ? 0 : begin + 1;
    // Two separators in a row give an empty word here. It matches nothing, since `IsWord` refuses
    // an empty keyword.
    std::string word(texture.substr(begin, end - begin));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    auto it = keywords_.find(word);
    if (it != keywords_.end()) return it->second;
    // The word just tried was the first one. Without this stop, `begin - 1` would wrap round.
    if (begin == 0) break;
    end = begin - 1;
  }
  return {};
}

std::optional<PointF> ArtLibrary::MuzzleOf(std::string_view id) const {
  auto it = muzzles_.find(id);
  if (it == muzzles_.end()) return std::nullopt;
  return it->second;
}

void ArtLibrary::Draw(Canvas& canvas, std::string_view id, const PictureDraw& how) const {
  // Negated comparisons also turn away sizes that are not numbers, before they reach the geometry.
  if (!(how.width > 0) || !(how.height > 0)) return;
  Painter painter(canvas, how);
  if (painter.Hidden()) return;
  auto it = pictures_.find(id);
  // An unknown id is not an error: it draws a rectangle in the caller's tint, over the full size
  // asked for.
  const std::vector<Shape>& shapes = it != pictures_.end() ? it->second.shapes : PlainRectangle();
  const Pattern* pattern = FindPattern(how.pattern);
  // A plain pattern claims its keywords but adds no motifs, so it is treated as no pattern at all.
  if (pattern && pattern->kind == Pattern::Kind::Plain) pattern = nullptr;
  // Neighbouring tintable shapes form one run that shares an overlay. With the order tintable,
  // tintable, fixed, tintable, the first two are painted and patterned, then the fixed one, then
  // the last with a pattern of its own. The fixed shape therefore keeps the pattern beneath it.
  for (size_t i = 0; i < shapes.size();) {
    if (!pattern || !shapes[i].tintable) {
      painter.Paint(shapes[i++]);
      continue;
    }
    const size_t begin = i;
    while (i < shapes.size() && shapes[i].tintable) painter.Paint(shapes[i++]);
    // The seed is made from the whole texture name, not the pattern's, so two skins that share a
    // pattern get different layouts, while the runs of one picture share the same one.
    painter.Overlay({shapes.data() + begin, i - begin}, *pattern, Seed(how.pattern));
  }
}

}  // namespace desktop
