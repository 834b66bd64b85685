#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/render/canvas.h"
#include "platform/content/content_reader.h"
#include "platform/engine/math.h"
#include "platform/engine/widgets.h"

namespace desktop {

// Where and how one picture is drawn.
struct PictureDraw {
  float x = 0, y = 0, width = 0, height = 0;  // in canvas pixels
  float rotation_degrees = 0;                  // about the centre, clockwise on screen
  engine::Color tint{1, 1, 1, 1};              // multiplies the picture's own colours
  float opacity = 1;
  float fill = 1;  // the fraction shown, for filled images
  engine::Image::FillMethod fill_method = engine::Image::FillMethod::Horizontal;
  std::string pattern;  // a skin's texture id: the pattern laid over the body
};

// A picture description that does not hold together; the message is one
// line naming the file, the picture and what was expected.
using ArtError = engine::content::ContentError;

// The app's pictures, made by the program from small vector descriptions
// under content/art/ (shapes in a unit square: polygons, rectangles,
// ellipses, lines, each with its colour). A picture id the descriptions do
// not know draws as a plain tinted rectangle, so a screen added later still
// shows.
//
// The tint's colour multiplies only the shapes marked tintable (a weapon's
// body takes its skin's colour, an icon's glyph the image's colour); its
// alpha, like the opacity, fades the whole picture. A skin's texture id picks
// a pattern by its words ("ak47_woodland" -> the pattern keyed "woodland"),
// laid over the tintable shapes.
class ArtLibrary {
 public:
  // The descriptions built into the binary.
  static const ArtLibrary& BuiltIn();
  // Parses descriptions; an error names the file, the picture and what was
  // expected.
  static ArtLibrary Parse(std::string_view json_text, std::string_view file_name);

  bool Has(std::string_view id) const;
  std::vector<std::string> Ids() const;
  void Draw(Canvas& canvas, std::string_view id, const PictureDraw& how) const;

  // Where a weapon picture's muzzle is, in its unit square: where its flash
  // is centred. None for a picture without one (a grenade, a bomb).
  std::optional<PointF> MuzzleOf(std::string_view id) const;
  // Whether the picture is a dialogue's panel, which dims what lies behind it.
  bool IsDialog(std::string_view id) const { return dialogs_.count(id) > 0; }

  // Whether a skin's texture id names a pattern, and which: the name of the
  // pattern its last matching word is a keyword of, empty when none is.
  bool HasPattern(std::string_view texture) const { return !PatternOf(texture).empty(); }
  std::string_view PatternOf(std::string_view texture) const;

  // One shape in the picture's unit square (0..1, y down).
  struct Shape {
    enum class Kind { Polygon, Rect, Ellipse, Line };
    Kind kind = Kind::Rect;
    std::vector<PointF> points;         // a polygon's corners, a line's points
    float x = 0, y = 0, w = 0, h = 0;   // a rect's corner and size, an ellipse's centre and radii
    // A rect's corner radius and a line's width, as parts of the drawn
    // picture's shorter side, so they keep their look however it is stretched.
    float radius = 0;
    float width = 0;
    engine::Color color;
    bool tintable = false;
  };
  struct Picture {
    std::string file;  // where it was described
    std::vector<Shape> shapes;
  };
  // A skin's surface: motifs in its colours over the tintable shapes.
  struct Pattern {
    enum class Kind { Plain, Sheen, Stripes, Grain, Dots, Blotches, Blocks, Weave };
    Kind kind = Kind::Plain;
    std::vector<engine::Color> colors;
    float scale = 0.1f;         // the motif's size, as a part of the picture
    float angle_degrees = 0;    // the direction of stripes, grain and sheen
    std::string file;
  };

 private:
  // Takes in another file's pictures and patterns; an id or keyword both
  // describe is an error.
  void Absorb(ArtLibrary other);
  const Pattern* FindPattern(std::string_view texture) const;

  std::map<std::string, Picture, std::less<>> pictures_;
  std::map<std::string, Pattern, std::less<>> patterns_;
  std::map<std::string, std::string, std::less<>> keywords_;  // keyword -> pattern name
  std::map<std::string, PointF, std::less<>> muzzles_;
  std::set<std::string, std::less<>> dialogs_;
};

}  // namespace desktop
