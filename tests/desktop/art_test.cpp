/*
 * Checks the art library from three sides: that the built-in art covers what the app names, that
 * bad descriptions are refused with exact messages, and that drawing colours the right pixels. The
 * content tests gather names by two roads, running the scenes and walking the weapon catalogue's
 * JSON, and hold one against the other. The parsing tests feed short JSON texts to the parser. The
 * rest use one small library parsed from kTestArt, either reading pixels back from fresh 40 by 40
 * canvases or asking which pattern a texture picks. The name sets and that library are built on
 * first use and only read afterwards.
 */
#include "platform/desktop/render/art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_scenes.h"
#include "game/scene/game_scene_manager.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"
#include "tests/support/engine_demo/demo_scenes.h"

namespace {

using desktop::ArtError;
using desktop::ArtLibrary;
using desktop::Canvas;
using desktop::PictureDraw;
using engine::Color;
using Fill = engine::Image::FillMethod;

// A picture's place on the canvas, everything else as drawn by default.
PictureDraw At(float x, float y, float w, float h) {
  PictureDraw how;
  how.x = x;
  how.y = y;
  how.width = w;
  how.height = h;
  return how;
}

// ---- what the app names

struct Names {
  // Sets drop the repeats that come from many objects sharing a picture, and let two collections
  // be compared directly.
  std::set<std::string> pictures;
  std::set<std::string> skins;
  // A body's material textures: its own picture until a skin is put on.
  std::set<std::string> materials;
};

// Adds to what is already in the sets, so one Names can gather scene after scene.
void Collect(const engine::World& world, Names& names) {
  world.ForEachObject([&](engine::GameObject& object) {
    if (const auto* image = object.GetComponent<engine::Image>()) names.pictures.insert(image->Sprite());
    // A body's mesh is itself a picture id. Its textures are kept apart because each may be either
    // a picture or the name of a skin that picks a pattern.
    if (const auto* body = object.GetComponent<engine::Renderer>()) {
      names.pictures.insert(body->mesh);
      for (const engine::Material& m : body->Materials()) names.materials.insert(m.texture);
    }
    // The focus switch changes its picture when pressed.
    if (const auto* panel = object.GetComponent<GameSceneManager>()) {
      // Both icons are taken, whichever one is showing, since just one of them can be on the image
      // at a time.
      names.pictures.insert(panel->FocusOn);
      names.pictures.insert(panel->FocusOff);
    }
    // Skins are read from the manager's weapon list, because a body carries only the materials it
    // has on at the moment.
    if (const auto* manager = object.GetComponent<WeaponManagerScript>())
      for (const Weapons& weapon : manager->AllWeapons)
        for (const engine::Material& skin : weapon.Skins) names.skins.insert(skin.texture);
  });
}

// Every registered scene, settled, with every catalogue weapon copied in
// beside the one on screen: only the selected weapon is made by the screen.
const Names& SceneNames() {
  // The scenes are launched once, by whichever test asks first; later calls get the same sets.
  static const Names names = [] {
    Names out;
    // The engine demo's scenes too: the renderer draws them for the tests.
    const armory::AppDefinition app = armory::demo::EngineDemoApp();
    std::vector<std::string> scene_names;
    {
      // Scene names can be had only from a world that the scenes were registered in. This one
      // serves for that alone, and each scene below gets a fresh world so that nothing carries
      // over from the one before.
      engine::World scratch;
      app.register_scenes(scratch);
      scene_names = scratch.SceneNames();
    }
    for (const std::string& scene : scene_names) {
      engine::World world;
      // The platform refers to the world, and being declared after it, it is destroyed before it.
      sim::SimPlatform platform(world);
      app.register_scenes(world);
      // ASSERT_TRUE cannot be used here, as it returns without a value and this function returns
      // the names. A failure is counted against the test that made the first call.
      EXPECT_TRUE(world.Launch(scene)) << scene;
      // The frames come before the search and the collecting, so what the scene makes in its first
      // frames is included.
      engine::test::RunFrames(world, 5);
      // The copies must be made before Collect runs, which is how their pictures come to be found.
      // A scene without a manager is collected as it stands.
      if (auto* manager = world.FindObjectOfType<WeaponManagerScript>(true))
        for (const Weapons& weapon : manager->AllWeapons) world.Instantiate(weapon.weapon2DScript);
      Collect(world, out);
    }
    return out;
  }();
  return names;
}

// The catalogue file read as plain JSON: every "...Picture" value and every
// skin's "texture", whatever kind of weapon holds it.
void Walk(const nlohmann::json& node, Names& names) {
  // Objects and lists are followed to any depth; strings, numbers and other plain values end the
  // recursion.
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      // The length is tested first because key.size() - 7 would wrap round for a shorter key and
      // compare would throw. For "iconPicture", 11 - 7 = 4, and the 7 letters from there match.
      const bool picture = key.size() >= 7 && key.compare(key.size() - 7, 7, "Picture") == 0;
      if (value.is_string() && picture) names.pictures.insert(value.get<std::string>());
      if (value.is_string() && key == "texture") names.skins.insert(value.get<std::string>());
      // The value is walked whatever its key was, so weapons are found however deep they are
      // grouped.
      Walk(value, names);
    }
  } else if (node.is_array()) {
    for (const auto& value : node) Walk(value, names);
  }
}

const Names& CatalogueNames() {
  static const Names names = [] {
    // The file is read from the source tree. If it cannot be opened the text stays empty and the
    // parser throws, so the test fails instead of passing on empty sets.
    std::ifstream file(std::string(ARMORY_SOURCE_DIR) + "/content/weapons.json");
    std::stringstream text;
    text << file.rdbuf();
    Names out;
    Walk(nlohmann::json::parse(text.str()), out);
    return out;
  }();
  return names;
}

TEST(ArtContent, TheSceneWalkReachesEveryPartOfTheApp) {
  const Names& scenes = SceneNames();
  // Each catalogue picture is only on a weapon's copy, the focus-off icon only
  // on the panel's swap, and "toggle" only in the engine demo.
  for (const std::string& id : CatalogueNames().pictures) EXPECT_TRUE(scenes.pictures.count(id)) << id;
  for (const char* id : {"white", "icon_focus_off", "toggle"}) EXPECT_TRUE(scenes.pictures.count(id)) << id;
  // Pictures are checked one way, as the scenes name others besides the catalogue's. Skins come
  // from the catalogue on both roads, so the two sets must be equal, and one missing from either
  // side fails.
  EXPECT_EQ(scenes.skins, CatalogueNames().skins);
}

TEST(ArtContent, EveryPictureTheAppNamesIsDescribed) {
  const ArtLibrary& art = ArtLibrary::BuiltIn();
  // This is a copy, to which the catalogue's pictures are added; the shared sets stay as they
  // were.
  std::set<std::string> all = SceneNames().pictures;
  all.insert(CatalogueNames().pictures.begin(), CatalogueNames().pictures.end());
  // With no names at all the loop below would pass without having checked anything.
  ASSERT_FALSE(all.empty());
  for (const std::string& id : all) EXPECT_TRUE(art.Has(id)) << id;
}

TEST(ArtContent, EverySkinTexturePicksAPattern) {
  const ArtLibrary& art = ArtLibrary::BuiltIn();
  ASSERT_FALSE(CatalogueNames().skins.empty());
  // A skin from the catalogue must pick a pattern, while a body's own texture, checked next, may
  // also be a picture.
  for (const std::string& texture : CatalogueNames().skins) EXPECT_TRUE(art.HasPattern(texture)) << texture;
  for (const std::string& texture : SceneNames().materials)
    EXPECT_TRUE(art.Has(texture) || art.HasPattern(texture)) << texture;
}

// Each picture puts something in its rectangle and nothing outside it (a
// pixel of anti-aliasing aside), whatever its shapes.
TEST(ArtContent, EveryPictureDrawsInsideItsRectangle) {
  const ArtLibrary& art = ArtLibrary::BuiltIn();
  // The picture takes pixels 24 to 71 on a side of 96, which leaves a margin of 24 all round in
  // which stray paint can be seen.
  constexpr int kSide = 96, kAt = 24, kSize = 48;
  for (const std::string& id : art.Ids()) {
    Canvas canvas(kSide, kSide);
    // The canvas starts fully transparent, so any pixel with alpha above 0 was painted by the
    // picture.
    canvas.Clear({0, 0, 0, 0});
    art.Draw(canvas, id, At(kAt, kAt, kSize, kSize));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (canvas.At(x, y).a <= 0) continue;
        // One pixel of anti-aliasing is allowed on each side, so 23 to 72 counts as inside.
        const bool in = x >= kAt - 1 && y >= kAt - 1 && x <= kAt + kSize && y <= kAt + kSize;
        ++(in ? inside : outside);
      }
    // A picture that draws nothing would pass the outside check, so it must also leave at least
    // one pixel inside.
    EXPECT_GT(inside, 0) << id;
    EXPECT_EQ(outside, 0) << id;
  }
}

// ---- reading descriptions

struct BadArt {
  // Both texts are bare pointers, so whatever they point to must live as long as the tests; string
  // literals do, and DeepNesting keeps its text static for this.
  const char* text;
  const char* message;
  bool prefix_only = false;  // the JSON parser's own words follow
};
// Cut to 80 characters because one row is 200,000 brackets long.
void PrintTo(const BadArt& bad, std::ostream* out) { *out << std::string(bad.text).substr(0, 80); }

class ArtParseErrors : public testing::TestWithParam<BadArt> {};

TEST_P(ArtParseErrors, NameTheFileThePictureAndWhatWasExpected) {
  const BadArt& bad = GetParam();
  try {
    // The name given here is what each expected message opens with. An exception of another type
    // is not caught below and fails the test.
    ArtLibrary::Parse(bad.text, "art.json");
    // FAIL leaves the test at once, so a text that is accepted never reaches the message checks.
    FAIL() << "accepted " << bad.text;
  } catch (const ArtError& e) {
    const std::string message = e.what();
    // Errors are shown as one line, so no message may carry a line break, not even one that quotes
    // the text it refuses.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    if (bad.prefix_only)
      EXPECT_EQ(message.substr(0, std::string(bad.message).size()), bad.message) << message;
    else
      EXPECT_EQ(message, bad.message);
  }
}

// Lists nested far deeper than any description needs: 100,000 levels.
const char* DeepNesting() {
  // The text before the brackets is 19 characters long and opens two objects. The 510th bracket,
  // at column 529, reaches level 512, and the next one, at column 530, is the first too deep: the
  // column the table expects.
  static const std::string text = R"({"pictures": {"a": )" + std::string(100000, '[') + std::string(100000, ']') + "}}";
  return text.c_str();
}

// Adjacent string literals are joined, so the argument must itself be a literal. It may hold
// several shapes separated by commas; the messages count them from 0.
#define SHAPE(s) R"({"pictures": {"a": [)" s R"(]}})"
// The empty "pictures" is needed, because a text without that key is refused before its patterns
// matter.
#define PATTERN(p) R"({"pictures": {}, "patterns": {"p": )" p R"(}})"

// The rows go from the top level through shapes to patterns, each text with one mistake. Some
// break a limit just by adding up: the rect [0.5, 0.5, 0.6, 0.2] ends at x = 1.1, and the ellipse
// at x = 0.1 with radius 0.2 begins at -0.1.
INSTANTIATE_TEST_SUITE_P(
    Table, ArtParseErrors,
    testing::Values(
        BadArt{"{", "art.json: not JSON: [json.exception.parse_error", true},
        BadArt{R"({"pictures": {"a": [{"rect": [0, 0, 1e400, 1], "color": [1, 1, 1, 1]}]}})",
               "art.json: not JSON: number overflow parsing '1e400'; expected numbers that fit a double (at most "
               "about 1.8e308)"},
        BadArt{DeepNesting(),
               "art.json: not JSON: lists and objects nest deeper than 512 levels at line 1, column 530; expected at "
               "most 512"},
        BadArt{"[]", R"(art.json: expected an object with "pictures" and "patterns", not [])"},
        BadArt{R"({"pictures": {}, "extra": 1})",
               R"(art.json: unknown key "extra"; the top level takes "pictures", "patterns", "muzzles" and "dialogs")"},
        BadArt{"{}", R"(art.json: expected "pictures": an object of picture ids to lists of shapes)"},
        BadArt{R"({"pictures": {}, "muzzles": {"gun": [0.9, 0.3]}})",
               R"(art.json: muzzle of "gun": expected a picture this file describes)"},
        BadArt{R"({"pictures": {"gun": [{"rect": [0, 0, 1, 1], "color": [1, 1, 1, 1]}]}, "muzzles": {"gun": [1.5, 0.3]}})",
               R"(art.json: muzzle of "gun": expected a point [x, y] in the picture's unit square, each 0 to 1, not [1.5,0.3])"},
        BadArt{R"({"pictures": {}, "muzzles": []})",
               R"(art.json: "muzzles" must be an object of picture ids to points [x, y], not [])"},
        BadArt{R"({"pictures": {}, "dialogs": ["panel"]})",
               R"(art.json: "dialogs" must be a list of ids of pictures this file describes, not ["panel"])"},
        BadArt{R"({"pictures": []})",
               R"(art.json: "pictures" must be an object of picture ids to lists of shapes, not [])"},
        BadArt{R"({"pictures": {"a": {}}})", R"(art.json: picture "a": expected a list of shapes, not {})"},
        BadArt{R"({"pictures": {"a": []}})", R"(art.json: picture "a": expected at least one shape)"},
        BadArt{R"({"pictures": {"bad id": [{"rect": [0, 0, 1, 1], "color": [1, 1, 1, 1]}]}})",
               R"(art.json: picture "bad id": a picture id must be letters, digits, "_", "-" and ".")"},
        BadArt{SHAPE("1"), R"(art.json: picture "a" shape 0: expected a shape, an object, not 1)"},
        BadArt{SHAPE(R"({"color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: expected one of "polygon", "rect", "ellipse" or "line" to say )"
               R"(what the shape is)"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1], "ellipse": [0.5, 0.5, 0.5, 0.5], "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: has both "rect" and "ellipse"; a shape is one of "polygon", )"
               R"("rect", "ellipse" or "line")"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1], "colour": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: unknown key "colour"; a rect takes "rect", "radius", "color" )"
               R"(and "tintable")"},
        BadArt{SHAPE(R"({"ellipse": [0.5, 0.5, 0.5, 0.5], "radius": 0.1, "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: unknown key "radius"; an ellipse takes "ellipse", "color" and )"
               R"("tintable")"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1]})"),
               R"(art.json: picture "a" shape 0: expected "color": [red, green, blue, alpha])"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1], "color": [1, 0, 0]})"),
               R"(art.json: picture "a" shape 0: "color" must be [red, green, blue, alpha], each 0 to 1, )"
               R"(not [1,0,0])"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1], "color": [1, 0, 0, 2]})"),
               R"(art.json: picture "a" shape 0: "color" must be [red, green, blue, alpha], each 0 to 1, )"
               R"(not [1,0,0,2])"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1], "color": [1, 1, 1, 1], "tintable": "yes"})"),
               R"(art.json: picture "a" shape 0: "tintable" must be true or false, not "yes")"},
        BadArt{SHAPE(R"({"rect": [0.5, 0.5, 0.6, 0.2], "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: "rect" must be [x, y, width, height] with a size above 0, )"
               R"(inside the unit square, not [0.5,0.5,0.6,0.2])"},
        BadArt{SHAPE(R"({"rect": [0, 0, 0, 1], "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: "rect" must be [x, y, width, height] with a size above 0, )"
               R"(inside the unit square, not [0,0,0,1])"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1], "radius": 0.7, "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: "radius" must be a number from 0 to 0.5 (a part of the )"
               R"(picture's shorter side), not 0.7)"},
        BadArt{SHAPE(R"({"ellipse": [0.1, 0.5, 0.2, 0.2], "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: "ellipse" must be [centre x, centre y, radius x, radius y] )"
               R"(with radii above 0, inside the unit square, not [0.1,0.5,0.2,0.2])"},
        BadArt{SHAPE(R"({"polygon": [[0, 0], [1, 1]], "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: "polygon" must be 3 or more points [x, y], each 0 to 1, )"
               R"(not [[0,0],[1,1]])"},
        BadArt{SHAPE(R"({"line": [[0, 0], [1.5, 0]], "width": 0.1, "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: "line" must be 2 or more points [x, y], each 0 to 1, )"
               R"(not [[0,0],[1.5,0]])"},
        BadArt{SHAPE(R"({"line": [[0, 0], [1, 1]], "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: a line needs "width", a part of the picture's shorter side)"},
        BadArt{SHAPE(R"({"line": [[0, 0], [1, 1]], "width": 0, "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 0: "width" must be a number above 0 and at most 1 (a part of the )"
               R"(picture's shorter side), not 0)"},
        BadArt{SHAPE(R"({"rect": [0, 0, 1, 1], "color": [1, 1, 1, 1]}, {"line": [[0, 0]], "width": 0.1,)"
                     R"( "color": [1, 1, 1, 1]})"),
               R"(art.json: picture "a" shape 1: "line" must be 2 or more points [x, y], each 0 to 1, )"
               R"(not [[0,0]])"},
        BadArt{R"({"pictures": {}, "patterns": []})",
               R"(art.json: "patterns" must be an object of pattern names to patterns, not [])"},
        BadArt{PATTERN(R"({"keywords": ["x"]})"),
               R"(art.json: pattern "p": expected "kind": one of "plain", "sheen", "stripes", "grain", "dots", )"
               R"("blotches", "blocks" or "weave")"},
        BadArt{PATTERN(R"({"kind": "zigzag", "keywords": ["x"]})"),
               R"(art.json: pattern "p": "kind" must be one of "plain", "sheen", "stripes", "grain", "dots", )"
               R"("blotches", "blocks" or "weave", not "zigzag")"},
        BadArt{PATTERN(R"({"kind": "plain", "keywords": ["Gold"]})"),
               R"(art.json: pattern "p": "keywords" must be a list of one or more words of lowercase letters )"
               R"(and digits, not ["Gold"])"},
        BadArt{PATTERN(R"({"kind": "plain", "keywords": ["x"], "colors": [[1, 1, 1, 1]]})"),
               R"(art.json: pattern "p": unknown key "colors"; a plain pattern takes "kind" and "keywords")"},
        BadArt{PATTERN(R"({"kind": "stripes", "keywords": ["x"], "scale": 0.1})"),
               R"(art.json: pattern "p": a stripes pattern needs "colors", a list of [red, green, blue, alpha])"},
        BadArt{PATTERN(R"({"kind": "dots", "keywords": ["x"], "colors": [[1, 1, 1, 1], [2]], "scale": 0.1})"),
               R"(art.json: pattern "p": "colors[1]" must be [red, green, blue, alpha], each 0 to 1, not [2])"},
        BadArt{PATTERN(R"({"kind": "dots", "keywords": ["x"], "colors": [[1, 1, 1, 1]]})"),
               R"(art.json: pattern "p": a dots pattern needs "scale", the motif's size as a part of the )"
               R"(picture, 0.01 to 1)"},
        BadArt{PATTERN(R"({"kind": "dots", "keywords": ["x"], "colors": [[1, 1, 1, 1]], "scale": 0})"),
               R"(art.json: pattern "p": "scale" must be a number from 0.01 to 1 (the motif's size as a part )"
               R"(of the picture), not 0)"},
        BadArt{PATTERN(R"({"kind": "sheen", "keywords": ["x"], "colors": [[1, 1, 1, 1]], "scale": 0.1, )"
                       R"("angle": "up"})"),
               R"(art.json: pattern "p": "angle" must be a number of degrees from -360 to 360, not "up")"},
        BadArt{R"({"pictures": {}, "patterns": {"a": {"kind": "plain", "keywords": ["x"]}, )"
               R"("b": {"kind": "plain", "keywords": ["y", "x"]}}})",
               R"(art.json: pattern "b": keyword "x" is already pattern "a"'s)"}));

#undef SHAPE
#undef PATTERN

TEST(ArtParse, ReadsEveryKindOfShape) {
  // Between them the two pictures use a polygon, a rect, an ellipse and a line, along with the
  // optional radius and tintable keys, and all must be accepted.
  const ArtLibrary art = ArtLibrary::Parse(R"({"pictures": {
      "b": [{"polygon": [[0, 0], [1, 0], [0, 1]], "color": [1, 0, 0, 1]}],
      "a": [{"rect": [0, 0, 1, 1], "radius": 0.2, "color": [1, 1, 1, 1], "tintable": true},
            {"ellipse": [0.5, 0.5, 0.5, 0.5], "color": [0, 0, 0, 0.5]},
            {"line": [[0, 0], [1, 1], [0, 1]], "width": 0.1, "color": [0, 1, 0, 1]}]}})",
                                           "art.json");
  // The ids come back sorted, although "b" is described first.
  EXPECT_EQ(art.Ids(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(art.Has("a"));
  EXPECT_FALSE(art.Has("c"));
}

// ---- drawing

constexpr const char* kTestArt = R"({
  "pictures": {
    "square": [{"rect": [0.25, 0.25, 0.5, 0.5], "color": [1, 0, 0, 1]}],
    "left_half": [{"rect": [0, 0, 0.5, 1], "color": [0, 1, 0, 1]}],
    "disc": [{"ellipse": [0.5, 0.5, 0.5, 0.5], "color": [0, 0, 1, 1]}],
    "corner": [{"polygon": [[0, 0], [1, 0], [0, 1]], "color": [1, 1, 0, 1]}],
    "bar": [{"line": [[0.1, 0.5], [0.9, 0.5]], "width": 0.2, "color": [1, 0, 1, 1]}],
    "full": [{"rect": [0, 0, 1, 1], "color": [1, 1, 1, 1]}],
    "halves": [{"rect": [0, 0, 0.5, 1], "color": [0.5, 0.5, 0.5, 1], "tintable": true},
               {"rect": [0.5, 0, 0.5, 1], "color": [0.5, 0.5, 0.5, 1]}],
    "patterned_disc": [{"ellipse": [0.5, 0.5, 0.5, 0.5], "color": [0.6, 0.6, 0.6, 1], "tintable": true}],
    "body": [{"rect": [0, 0, 1, 1], "color": [0.6, 0.6, 0.6, 1], "tintable": true},
             {"rect": [0.375, 0.375, 0.25, 0.25], "color": [1, 0, 0, 1]}]
  },
  "patterns": {
    "zebra": {"kind": "stripes", "keywords": ["zebra"], "colors": [[1, 1, 1, 1]], "scale": 0.25},
    "camo": {"kind": "blotches", "keywords": ["tan", "woodland"], "colors": [[0, 0.3, 0, 1]], "scale": 0.2},
    "brushed": {"kind": "grain", "keywords": ["stainless"], "colors": [[1, 1, 1, 0.3]], "scale": 0.05},
    "matte": {"kind": "plain", "keywords": ["black"]}
  }
})";

const ArtLibrary& TestArt() {
  // Parsed once and shared; a mistake in kTestArt would throw here and fail the test that asked
  // first.
  static const ArtLibrary art = ArtLibrary::Parse(kTestArt, "test.json");
  return art;
}

constexpr int kSide = 40;
// Opaque black makes blends easy to foresee: a colour at half strength over it is simply halved,
// and alpha stays 1.
constexpr Color kBackground{0, 0, 0, 1};

// Every drawing gets its own cleared canvas, so two results can be compared pixel by pixel.
Canvas Drawn(std::string_view id, const PictureDraw& how) {
  Canvas canvas(kSide, kSide);
  canvas.Clear(kBackground);
  TestArt().Draw(canvas, id, how);
  return canvas;
}

PictureDraw Whole() { return At(0, 0, kSide, kSide); }

// The tolerance is about 5 steps of a 0 to 255 channel (0.02 * 255 = 5.1), enough for rounding but
// not for a wrong colour in these tables.
bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

std::string Show(Color c) {
  std::ostringstream out;
  out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  return out.str();
}

using Pixels = std::vector<std::pair<int, int>>;

struct Placement {
  // It becomes part of the test's name, so it must be unique in its table and made of letters,
  // digits and underscores. The same goes for the other tables that name their rows.
  const char* name;
  const char* id;
  PictureDraw how;
  Color color;
  Pixels covered;    // the picture's colour
  Pixels untouched;  // the background, exactly
};
// Without such a function GoogleTest would print the parameter as raw bytes.
void PrintTo(const Placement& p, std::ostream* out) { *out << p.name; }

class ArtPlacement : public testing::TestWithParam<Placement> {};

TEST_P(ArtPlacement, ColourLandsWhereTheShapeIsAndNowhereElse) {
  const Placement& p = GetParam();
  const Canvas canvas = Drawn(p.id, p.how);
  for (auto [x, y] : p.covered)
    EXPECT_TRUE(Near(canvas.At(x, y), p.color)) << x << "," << y << ": " << Show(canvas.At(x, y));
  // The comparison is exact here, so even a faint spill that Near would let through fails.
  for (auto [x, y] : p.untouched)
    EXPECT_TRUE(canvas.At(x, y) == kBackground) << x << "," << y << ": " << Show(canvas.At(x, y));
}

// Positive angles turn clockwise on a canvas whose y grows downwards, about the picture's centre:
// at 90 degrees the left half comes to lie on top.
PictureDraw Turned(float degrees) {
  PictureDraw how = Whole();
  how.rotation_degrees = degrees;
  return how;
}

// The default placement covers the whole canvas; another can be passed in and keeps its other
// settings.
PictureDraw Tinted(Color tint, PictureDraw how = Whole()) {
  how.tint = tint;
  return how;
}

// The points sit just inside and just outside the shapes. "square" placed at (20, 0) with size 20
// starts 0.25 * 20 = 5 in, so it fills x 25 to 34 and y 5 to 14. The bar is 0.2 * 40 = 8 thick
// round y = 20, so it fills rows 16 to 23. The unknown id fills pixels 10 to 29, which makes 9 and
// 30 the first ones outside.
INSTANTIATE_TEST_SUITE_P(
    Table, ArtPlacement,
    testing::Values(
        Placement{"rect", "square", Whole(), {1, 0, 0, 1}, {{20, 20}, {11, 11}, {28, 28}},
                  {{5, 5}, {35, 35}, {35, 5}, {5, 35}}},
        Placement{"moved_and_scaled", "square", At(20, 0, 20, 20), {1, 0, 0, 1}, {{30, 10}, {26, 6}, {33, 13}},
                  {{10, 10}, {30, 30}, {22, 2}, {38, 18}}},
        Placement{"quarter_turn_clockwise", "left_half", Turned(90), {0, 1, 0, 1}, {{20, 5}, {5, 12}, {35, 12}},
                  {{20, 35}, {5, 28}, {35, 28}}},
        Placement{"quarter_turn_back", "left_half", Turned(-90), {0, 1, 0, 1}, {{20, 35}, {5, 28}, {35, 28}},
                  {{20, 5}, {5, 12}, {35, 12}}},
        Placement{"ellipse", "disc", Whole(), {0, 0, 1, 1}, {{20, 20}, {20, 3}, {3, 20}}, {{1, 1}, {38, 38}, {1, 38}}},
        Placement{"polygon", "corner", Whole(), {1, 1, 0, 1}, {{5, 5}, {30, 3}, {3, 30}, {18, 18}},
                  {{35, 35}, {25, 25}, {38, 10}}},
        Placement{"line", "bar", Whole(), {1, 0, 1, 1}, {{20, 20}, {6, 20}, {34, 18}}, {{20, 13}, {20, 26}, {5, 5}}},
        Placement{"unknown_id_is_a_tinted_rectangle", "no_such_picture", Tinted({0, 1, 1, 1}, At(10, 10, 20, 20)),
                  {0, 1, 1, 1}, {{10, 10}, {29, 29}, {20, 20}}, {{5, 5}, {35, 35}, {9, 20}, {30, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TintCase {
  const char* name;
  PictureDraw how;
  Color tintable_half, own_half;
};
void PrintTo(const TintCase& t, std::ostream* out) { *out << t.name; }

class ArtTint : public testing::TestWithParam<TintCase> {};

// "halves" has two halves of the same grey, of which only the left is tintable, so any difference
// between them comes from the tint.
TEST_P(ArtTint, MultipliesOnlyTheTintableShapes) {
  const TintCase& t = GetParam();
  const Canvas canvas = Drawn("halves", t.how);
  // Both pixels are taken from the middle of a half, well away from the edge they share at x = 20.
  EXPECT_TRUE(Near(canvas.At(10, 20), t.tintable_half)) << Show(canvas.At(10, 20));
  EXPECT_TRUE(Near(canvas.At(30, 20), t.own_half)) << Show(canvas.At(30, 20));
}

PictureDraw Faded(float opacity) {
  PictureDraw how = Whole();
  how.opacity = opacity;
  return how;
}

// Each channel of the grey 0.5 is multiplied and then limited to 1: a tint of (3, 1, 0) gives 1.5,
// 0.5 and 0, drawn as (1, 0.5, 0). Opacity and the tint's alpha work on the whole picture, so they
// change the half that is not tintable as well: 0.5 at half opacity over black is 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, ArtTint,
    testing::Values(TintCase{"white_leaves_colours", Whole(), {0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 1}},
                    TintCase{"blue", Tinted({0, 0, 1, 1}), {0, 0, 0.5, 1}, {0.5, 0.5, 0.5, 1}},
                    TintCase{"channels_clamp", Tinted({3, 1, 0, 1}), {1, 0.5, 0, 1}, {0.5, 0.5, 0.5, 1}},
                    // A transparent image colour hides the whole picture (the
                    // screen flash rests so).
                    TintCase{"transparent", Tinted({1, 1, 1, 0}), kBackground, kBackground},
                    TintCase{"half_opacity", Faded(0.5f), {0.25, 0.25, 0.25, 1}, {0.25, 0.25, 0.25, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Expect { kFilled, kUntouched, kEither };

struct FillCase {
  const char* name;
  Fill method;
  float fill;
  std::function<Expect(int x, int y)> where;  // pixel by pixel; the boundary may go either way
};
void PrintTo(const FillCase& f, std::ostream* out) { *out << f.name; }

class ArtFill : public testing::TestWithParam<FillCase> {};

// "full" is plain white from edge to edge, so whatever is missing was held back by the fill and
// not by the shape.
TEST_P(ArtFill, ShowsOnlyTheFilledPart) {
  const FillCase& f = GetParam();
  PictureDraw how = Whole();
  how.fill = f.fill;
  how.fill_method = f.method;
  const Canvas canvas = Drawn("full", how);
  int filled = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Color c = canvas.At(x, y);
      switch (f.where(x, y)) {
        case Expect::kFilled:
          ++filled;
          // ASSERT stops at the first wrong pixel; otherwise one bad fill could report up to 1,600
          // of them.
          ASSERT_TRUE(Near(c, {1, 1, 1, 1})) << x << "," << y << ": " << Show(c);
          break;
        case Expect::kUntouched:
          ASSERT_TRUE(c == kBackground) << x << "," << y << ": " << Show(c);
          break;
        case Expect::kEither:
          break;
      }
    }
  // This counts the pixels the row expects to be filled. A row with a fill above 0 must name at
  // least one, or it would never check the colour, and the row with fill 0 must name none.
  EXPECT_EQ(filled > 0, f.fill > 0);
}

// The first column of the right half and the first row of the lower half: pixels 0 to 19 lie
// before it.
constexpr int kMid = kSide / 2;

// A horizontal fill grows from the left, so 0.25 * 40 leaves columns 0 to 9 filled. A vertical one
// grows from the bottom, where y is largest. A radial one sweeps clockwise from the top, so a
// quarter is the top right and three quarters leave the top left empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ArtFill,
    testing::Values(
        FillCase{"horizontal_half_leaves_the_right_half", Fill::Horizontal, 0.5f,
                 [](int x, int) { return x < kMid ? Expect::kFilled : Expect::kUntouched; }},
        FillCase{"horizontal_quarter", Fill::Horizontal, 0.25f,
                 [](int x, int) { return x < kSide / 4 ? Expect::kFilled : Expect::kUntouched; }},
        FillCase{"vertical_half_from_the_bottom", Fill::Vertical, 0.5f,
                 [](int, int y) { return y >= kMid ? Expect::kFilled : Expect::kUntouched; }},
        FillCase{"radial_quarter_is_the_top_right", Fill::Radial, 0.25f,
                 [](int x, int y) { return x >= kMid && y < kMid ? Expect::kFilled : Expect::kUntouched; }},
        // Past half a turn the sweep is drawn in two pieces; their shared
        // edge down the middle must not show as a seam.
        FillCase{"radial_three_quarters_leaves_the_top_left", Fill::Radial, 0.75f,
                 [](int x, int y) {
                   if (x < kMid && y < kMid) return Expect::kUntouched;
                   return (x == kMid - 1 && y < kMid) || (y == kMid - 1 && x < kMid) ? Expect::kEither
                                                                                     : Expect::kFilled;
                 }},
        FillCase{"nothing", Fill::Horizontal, 0.0f, [](int, int) { return Expect::kUntouched; }},
        FillCase{"everything", Fill::Radial, 1.0f, [](int, int) { return Expect::kFilled; }}),
    [](const auto& info) { return std::string(info.param.name); });

// With the centre in the middle of a pixel column, both pieces of a sweep
// past half a turn cover half of that column's pixels each; drawn apart
// they would leave a darker line there.
TEST(ArtFillSeam, ASweepPastHalfATurnHasNoSeamDownTheMiddle) {
  // One pixel less in width puts the centre at 39 / 2 = 19.5, the middle of column 19. At the full
  // 40 it would fall on the border between two columns and no pixel would be shared.
  PictureDraw how = At(0, 0, kSide - 1, kSide);
  // Nine tenths is past half a turn, so the sweep is drawn in two pieces, while the tenth left out
  // lies at the upper left, away from the pixels checked.
  how.fill = 0.9f;
  how.fill_method = Fill::Radial;
  const Canvas canvas = Drawn("full", how);
  // Whole-number division gives 39 / 2 = 19, the column the centre runs through.
  const int column = (kSide - 1) / 2;
  // Only the part below the centre is checked, where the two pieces meet at half a turn. It starts
  // at row 22, clear of the centre itself, and ends at row 38, short of the bottom edge.
  for (int y = kSide / 2 + 2; y < kSide - 1; ++y)
    EXPECT_TRUE(Near(canvas.At(column, y), {1, 1, 1, 1})) << y << ": " << Show(canvas.At(column, y));
}

// How many pixels of a region differ between two drawings.
int Differences(const Canvas& a, const Canvas& b, int x0, int y0, int x1, int y1) {
  // The comparison is exact, and x1 and y1 are not included, so 0, 0, kSide, kSide covers the
  // whole canvas.
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!(a.At(x, y) == b.At(x, y))) ++count;
  return count;
}

PictureDraw Skinned(std::string texture) {
  PictureDraw how = Whole();
  // This takes the name of the skin's texture, not of a pattern: "gun_zebra" leads to the pattern
  // "zebra" through its keyword.
  how.pattern = std::move(texture);
  return how;
}

struct PatternCase {
  const char* name;
  const char* id;
  // Says where a difference is allowed, not where one is required; the test asks separately for at
  // least one.
  std::function<bool(int x, int y)> may_change;  // the rest stays as drawn without the skin
};
void PrintTo(const PatternCase& p, std::ostream* out) { *out << p.name; }

class ArtPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(ArtPattern, LiesOnTheTintableShapesOnly) {
  const PatternCase& p = GetParam();
  // The two drawings differ in nothing but the skin, so each pixel that changed was changed by the
  // pattern.
  const Canvas plain = Drawn(p.id, Whole());
  const Canvas striped = Drawn(p.id, Skinned("gun_zebra"));
  int changed = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (plain.At(x, y) == striped.At(x, y)) continue;
      ++changed;
      EXPECT_TRUE(p.may_change(x, y)) << x << "," << y;
    }
  // A pattern that was never drawn would change nothing and so break no rule above; this catches
  // it.
  EXPECT_GT(changed, 0);
}

// Edges get one pixel of leeway: column 20 may change beside the left half, and the disc of radius
// 20 is checked against 21. The corner pixel (0, 0) is about 27.6 from the centre, so a pattern
// filling the disc's square bounds would fail. In "body" the red square covers 0.375 * 40 = 15 up
// to 25, where nothing may change.
INSTANTIATE_TEST_SUITE_P(
    Table, ArtPattern,
    testing::Values(
        PatternCase{"the_tintable_half", "halves", [](int x, int) { return x <= kMid; }},
        // Its bounds are square, the pattern is not.
        PatternCase{"a_round_shape", "patterned_disc",
                    [](int x, int y) { return std::hypot(x + 0.5 - kMid, y + 0.5 - kMid) < kMid + 1; }},
        // The red square in the middle is drawn after the body.
        PatternCase{"under_later_shapes", "body",
                    [](int x, int y) { return x < 15 || x >= 25 || y < 15 || y >= 25; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArtSkin, ATextureWithoutAPatternOrAPlainOneChangesNothing) {
  const Canvas plain = Drawn("body", Whole());
  // "gun_pink" and "weapon_uzi" hold no known keyword, "m4_black" picks a pattern of kind plain,
  // and the empty name stands for no skin. All four must leave the picture exactly as it was.
  for (const char* texture : {"gun_pink", "m4_black", "weapon_uzi", ""})
    EXPECT_EQ(Differences(plain, Drawn("body", Skinned(texture)), 0, 0, kSide, kSide), 0) << texture;
}

TEST(ArtSkin, IsTheSameEveryFrame) {
  // "woodland" picks a pattern of blotches. If their places came from a state that moves on
  // between drawings, the skin would flicker on screen and the two canvases here would differ.
  EXPECT_EQ(Differences(Drawn("body", Skinned("ak47_woodland")), Drawn("body", Skinned("ak47_woodland")), 0, 0,
                        kSide, kSide),
            0);
}

// A texture name and the pattern it must pick, with an empty pattern for none.
struct Keyword {
  const char* texture;
  const char* pattern;
};
void PrintTo(const Keyword& k, std::ostream* out) { *out << '"' << k.texture << '"'; }

class ArtPatternChoice : public testing::TestWithParam<Keyword> {};

TEST_P(ArtPatternChoice, IsByTheTexturesLastKnownWord) {
  const Keyword& k = GetParam();
  // A texture without a known word gives an empty name, and HasPattern must agree with that in
  // every row.
  EXPECT_EQ(TestArt().PatternOf(k.texture), k.pattern);
  // Wrapping the pattern in a string_view compares the text; comparing the bare pointer with ""
  // would compare addresses.
  EXPECT_EQ(TestArt().HasPattern(k.texture), std::string_view(k.pattern) != "");
}

// The words are split at underscores, and the last known one decides: "tan_stainless" is brushed,
// "stainless_tan" is camo. A later word that is not known does not matter, upper case is treated
// as lower ("AK47_Woodland"), and an underscore at the end adds no word.
INSTANTIATE_TEST_SUITE_P(Table, ArtPatternChoice,
                         testing::Values(Keyword{"uzi_tan", "camo"}, Keyword{"ak47_woodland", "camo"},
                                         // "tan" inside a word does not count.
                                         Keyword{"desert_eagle_stainless", "brushed"},
                                         Keyword{"tan_stainless", "brushed"}, Keyword{"stainless_tan", "camo"},
                                         Keyword{"m4_black", "matte"}, Keyword{"AK47_Woodland", "camo"},
                                         Keyword{"zebra", "zebra"}, Keyword{"weapon_uzi", ""}, Keyword{"", ""},
                                         Keyword{"gun_", ""}));

}  // namespace
