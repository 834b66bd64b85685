/*
 * Builds small worlds of widgets in code, draws them with the scene renderer and compares single
 * canvas pixels with the colours expected there. Most tests go through one helper that owns the
 * world and a text recorder, and makes a fresh canvas and renderer for each drawing. The world
 * lives on between drawings, so a test changes a widget, a clip or the clock and draws again to
 * see the difference; the order of those steps is part of the test. Tests that need their own art,
 * a full-size picture or a renderer kept over many frames call the renderer directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/desktop/render/scene_renderer.h"
#include "platform/device/image_effects.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;

using Rgb = std::array<int, 3>;

// No descriptions: every picture is a plain rectangle in its tint, so what
// a test sees is the renderer's doing, not the art's.
const desktop::ArtLibrary& PlainArt() {
  // Parsed on the first call and kept until the program ends, so the reference stays good for each
  // renderer built on it.
  static const desktop::ArtLibrary art = desktop::ArtLibrary::Parse(R"({"pictures": {}})", "plain.json");
  return art;
}

// Every text the renderer asks for, as asked.
class RecordingText : public desktop::TextRenderer {
 public:
  struct Call {
    std::string text;
    float x, y, w, h, pixel_size;
    Color color;
    float opacity;
  };
  // Notes the request and draws nothing, so a label leaves no pixels to upset a colour check. The
  // alignment is not kept.
  void Draw(desktop::Canvas&, std::string_view text, float x, float y, float w, float h, float pixel_size,
            engine::Text::Align, Color color, float opacity) override {
    // The text is copied into a string because a view is good only while the characters behind it
    // live, and the calls are read after drawing is over.
    calls.push_back({std::string(text), x, y, w, h, pixel_size, color, opacity});
  }
  // Grows with each drawing and is not cleared by Scene, so a test that counts calls should draw
  // once.
  std::vector<Call> calls;
};

// A world drawn onto a canvas a tenth of the reference frame, so reference
// (x, y) is canvas (x / 10, y / 10).
class Scene {
 public:
  // The rectangle is in reference units, measured from the parent's top left corner: a child at
  // (0, 0) of a parent at (100, 100) lands on canvas pixel (10, 10). The world owns the object;
  // the caller gets a reference to go on setting it up.
  GameObject& Widget(std::string name, Rect rect, GameObject* parent = nullptr) {
    GameObject& object = world.CreateObject(std::move(name), parent);
    object.AddComponent<engine::RectTransform>(rect);
    return object;
  }
  // The plain art has no picture called test_block, which is what makes the rectangle come out in
  // the bare tint.
  GameObject& Picture(std::string name, Rect rect, Color color, GameObject* parent = nullptr) {
    GameObject& object = Widget(std::move(name), rect, parent);
    object.AddComponent<engine::Image>("test_block", color);
    return object;
  }
  // A black screen to draw on, laid out as a screen's backdrop is: the first
  // child of its layer.
  void Backdrop() { Picture("Background", {0, 0, 1080, 1920}, {0, 0, 0, 1}, &Widget("Screen", {0, 0, 1080, 1920})); }

  // Draws the whole scene for one pixel, so a change made between two calls shows in the second.
  // To check several pixels of one moment, call Render once and index its result.
  Rgb At(int x, int y, const desktop::Overlays& overlays = {}) { return Render(overlays)[Index(x, y)]; }
  // Starts from a new canvas and a new renderer, so nothing they hold passes from one call to the
  // next; what does pass is the state of the world and the recorded texts. Alpha is dropped from
  // the result.
  std::vector<Rgb> Render(const desktop::Overlays& overlays = {}) {
    desktop::Canvas canvas(width, height);
    desktop::SceneRenderer(PlainArt(), &text).Render(world, canvas, overlays);
    std::vector<Rgb> out;
    // Row by row, left to right, the order that Index counts in; change one and the other must
    // follow.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &canvas.Pixels()[(static_cast<size_t>(y) * width + x) * 4];
        out.push_back({p[0], p[1], p[2]});
      }
    return out;
  }
  // Does not check its range: an x past the width quietly reads a pixel of the next row.
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width + x; }

  engine::World world;
  RecordingText text;
  // May be changed before drawing. At the default size one canvas pixel is 10 reference units each
  // way, and the pixel numbers in the tests count on that.
  int width = 108, height = 192;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

TEST(RenderScene, FitsTheFrameToTheCanvasWithDarkBars) {
  struct Case {
    const char* what;
    int width, height;
    int inside_x, inside_y;  // the frame's middle
    int bar_x, bar_y;
  };
  // The frame keeps its shape and is centred. At 216x192 it is 108 wide, leaving bars of (216 -
  // 108) / 2 = 54 pixels, so x 10 is in a bar and x 108 in the middle. At 108x292 the bars are 50
  // high, so y 20 is in one and y 146 is the middle.
  const Case cases[] = {
      {"a wide window has bars left and right", 216, 192, 108, 96, 10, 96},
      {"a tall one above and below", 108, 292, 54, 146, 54, 20},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.width = c.width;
    scene.height = c.height;
    scene.Picture("Screen", {0, 0, 1080, 1920}, {1, 0, 0, 1});
    // Past the frame's left edge, where a bar is.
    scene.Picture("Overhang", {-1080, 0, 1080, 1920}, {0, 1, 0, 1});
    const std::vector<Rgb> pixels = scene.Render();
    // In the wide window the overhang would land on x -54 to 54, right over the left bar, so a
    // green bar would mean widgets are not cut at the frame's edge. In the tall one it falls off
    // the canvas altogether.
    EXPECT_EQ(pixels[scene.Index(c.inside_x, c.inside_y)], kRed) << c.what;
    const Rgb bar = pixels[scene.Index(c.bar_x, c.bar_y)];
    EXPECT_LT(bar[0] + bar[1] + bar[2], 60) << c.what << ": dark, and no widget on it";
    // The corner must match the sample from the bar's inside, so the bar is one even colour as far
    // as these two points show.
    EXPECT_EQ(pixels[scene.Index(0, 0)], bar) << c.what;
  }
}

TEST(RenderScene, TheCamerasBackgroundShowsWhereNoBackdropLiesSolid) {
  struct Case {
    const char* what;
    Rect backdrop;
    Color color;
    Rgb top, bottom;  // at reference y 400 and 1600
  };
  // The camera is red and the backdrop blue. At half opacity each gives 127.5 of 255, and the
  // expected colour pins how that rounds: 127 for what lies behind, 128 for what is laid over it.
  const Case cases[] = {
      {"a solid backdrop hides it", {0, 0, 1080, 1920}, {0, 0, 1, 1}, kBlue, kBlue},
      {"through a see-through one", {0, 0, 1080, 1920}, {0, 0, 1, 0.5f}, {127, 0, 128}, {127, 0, 128}},
      {"below one that stops half-way", {0, 0, 1080, 960}, {0, 0, 1, 1}, kBlue, kRed},
      {"none at all", {0, 0, 0, 0}, {0, 0, 1, 1}, kRed, kRed},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.world.CreateObject("Camera").AddComponent<engine::Camera>().background = {1, 0, 0, 1};
    scene.Picture("Background", c.backdrop, c.color, &scene.Widget("Screen", {0, 0, 1080, 1920}));
    const std::vector<Rgb> pixels = scene.Render();
    // Rows 40 and 160 lie on either side of canvas row 96, where the backdrop that stops at 960
    // ends; the other backdrops give the same colour at both.
    EXPECT_EQ(pixels[scene.Index(54, 40)], c.top) << c.what;
    EXPECT_EQ(pixels[scene.Index(54, 160)], c.bottom) << c.what;
  }
}

TEST(RenderScene, DrawsShownWidgetsInTreeOrder) {
  Scene scene;
  scene.Backdrop();
  // Covers canvas 10 to 50 both ways. The child takes 10 to 30 and the later root 20 to 30, so
  // pixel (25, 25) lies in all three and shows which was drawn last.
  GameObject& parent = scene.Picture("Parent", {100, 100, 400, 400}, {1, 0, 0, 1});
  scene.Picture("Child", {0, 0, 200, 200}, {0, 1, 0, 1}, &parent);  // at 100..300, over its parent
  scene.Picture("Later", {200, 200, 100, 100}, {0, 0, 1, 1});       // a later root, over both
  // Lies over the parent's lower right part, so a white pixel at (45, 48) would mean an inactive
  // object was drawn.
  scene.Picture("Hidden", {300, 300, 200, 200}, {1, 1, 1, 1}).SetActive(false);
  GameObject& hidden_parent = scene.Widget("HiddenParent", {0, 600, 500, 500});
  // Active itself; it must vanish because its parent is not.
  scene.Picture("UnderHidden", {0, 0, 500, 500}, {1, 1, 1, 1}, &hidden_parent);
  hidden_parent.SetActive(false);
  // No rectangle: not drawn itself, but its child is, placed from the frame.
  GameObject& bare = scene.world.CreateObject("Bare");
  bare.AddComponent<engine::Image>("test_block", Color{1, 1, 1, 1});
  // Its parent has no place to measure from, so (600, 1200) counts from the frame's corner and the
  // square covers canvas 60 to 70 by 120 to 130.
  scene.Picture("UnderBare", {600, 1200, 100, 100}, {0, 0, 1, 1}, &bare);

  const std::vector<Rgb> pixels = scene.Render();
  struct Case {
    const char* what;
    int x, y;
    Rgb expected;
  };
  const Case cases[] = {
      {"parent", 45, 45, kRed},
      {"child over its parent", 15, 15, kGreen},
      {"later root over both", 25, 25, kBlue},
      {"hidden", 45, 48, kRed},
      {"under a hidden parent", 20, 80, kBlack},
      {"no rectangle", 100, 10, kBlack},
      {"under an object with no rectangle", 65, 125, kBlue},
  };
  for (const Case& c : cases) EXPECT_EQ(pixels[scene.Index(c.x, c.y)], c.expected) << c.what;
}

TEST(RenderScene, AScrollViewsContentShowsOnlyThroughTheViewWhereverItHasScrolled) {
  // A view from y 600 to 1000 over a red list 1600 tall with a green row at
  // its 800; on a black screen.
  for (const float scrolled : {0.0f, 500.0f}) {
    // Names the scroll distance in the failures below, which otherwise read the same for both
    // rounds.
    SCOPED_TRACE(scrolled);
    Scene scene;
    scene.Backdrop();
    // The parent is the Screen that Backdrop has just made, so Backdrop has to come first; being a
    // later child than the background, the list is drawn over it.
    GameObject& view = scene.Widget("List", {0, 600, 1080, 400}, scene.world.Find("Screen"));
    auto& scroll = view.AddComponent<engine::ScrollView>();
    GameObject& content = scene.Picture("Content", {0, 0, 1080, 1600}, {1, 0, 0, 1}, &view);
    scroll.content = &content;
    scene.Picture("Row", {0, 800, 1080, 100}, {0, 1, 0, 1}, &content);
    // Within reach: a list 1600 tall in a view 400 tall has 1200 to scroll.
    scroll.ScrollBy(scrolled);
    const std::vector<Rgb> pixels = scene.Render();
    // Tells most after the scroll, when the list begins at 600 - 500 = 100 and would cover this
    // row if the view did not cut it.
    EXPECT_EQ(pixels[scene.Index(54, 55)], kBlack) << "above the view";
    EXPECT_EQ(pixels[scene.Index(54, 65)], kRed) << "inside it";
    EXPECT_EQ(pixels[scene.Index(54, 105)], kBlack) << "below it, where the list goes on";
    // The green row stands at 600 + 800 - scrolled: below the view before
    // the scroll, inside it after.
    EXPECT_EQ(pixels[scene.Index(54, 95)], scrolled > 0 ? kGreen : kRed);
    // Unscrolled, the green row stands right here, at 1400 to 1500; scrolled, the red list still
    // reaches down to 1700. Black in both cases is the view's doing.
    EXPECT_EQ(pixels[scene.Index(54, 145)], kBlack);
  }
}

TEST(RenderScene, GroupsMultiplyTheirOpacityAndColoursAreClamped) {
  struct Case {
    const char* what;
    float outer, inner;
    Color color;
    Rgb expected;
  };
  // Opacities multiply down the tree: 0.5 * 0.5 = 0.25, and 0.25 * 255 = 63.75 comes out as 64
  // over black. Values above 1 must be cut to 1, for a group's alpha and for a colour alike.
  const Case cases[] = {
      {"no fade", 1, 1, {1, 1, 1, 1}, {255, 255, 255}},
      {"half of half", 0.5f, 0.5f, {1, 1, 1, 1}, {64, 64, 64}},
      {"a group at 0 hides all under it", 0, 1, {1, 1, 1, 1}, kBlack},
      {"above 1 counts as 1", 3, 1, {1, 1, 1, 1}, {255, 255, 255}},
      // The game stores 255 for full in places.
      {"a colour of 255 is full", 1, 1, {255, 0, 0, 255}, kRed},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.Backdrop();
    GameObject& outer = scene.Widget("Outer", {0, 0, 1080, 1920});
    outer.AddComponent<engine::CanvasGroup>().SetAlpha(c.outer);
    GameObject& inner = scene.Widget("Inner", {0, 0, 1080, 1920}, &outer);
    inner.AddComponent<engine::CanvasGroup>().SetAlpha(c.inner);
    scene.Picture("Picture", {100, 100, 500, 500}, c.color, &inner);
    EXPECT_EQ(scene.At(30, 30), c.expected) << c.what;
  }
}

TEST(RenderScene, ButtonsAndTogglesShowTheirState) {
  enum class State { kIdle, kPressed, kRefusing, kRefusingByGroup, kToggleOn, kToggleOff };
  // Builds a new scene for each state, so a press or a refusal set for one drawing cannot colour
  // the next.
  auto draw = [](State state) {
    Scene scene;
    scene.Backdrop();
    GameObject& layer = scene.Widget("Layer", {0, 0, 1080, 1920});
    auto& group = layer.AddComponent<engine::CanvasGroup>();
    GameObject& control = scene.Picture("Control", {100, 100, 400, 400}, {1, 0.5f, 0, 1}, &layer);
    if (state == State::kToggleOn || state == State::kToggleOff) {
      control.AddComponent<engine::Toggle>().SetIsOnWithoutNotify(state == State::kToggleOn);
    } else {
      auto& button = control.AddComponent<engine::Button>();
      if (state == State::kPressed) engine::Input::PointerDown(control);
      if (state == State::kRefusing) button.interactable = false;
      // The button itself stays willing; the group above it refuses for it, and the look has to
      // follow that too.
      if (state == State::kRefusingByGroup) group.interactable = false;
    }
    return scene.At(30, 30);
  };
  const Rgb idle = draw(State::kIdle);
  // Half green is 127.5, rounded up to 128. The other states are compared with this colour, not
  // with fixed shades, so their exact tints can change without breaking the test.
  EXPECT_EQ(idle, (Rgb{255, 128, 0}));
  const Rgb pressed = draw(State::kPressed);
  EXPECT_LT(pressed[0], idle[0]);
  EXPECT_LT(pressed[1], idle[1]);
  for (State refusing : {State::kRefusing, State::kRefusingByGroup}) {
    const Rgb grey = draw(refusing);
    EXPECT_EQ(grey[0], grey[1]) << "grey, not orange";
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_LT(grey[0], idle[0]);
    // Greyed out but still to be seen: black would be lost on the backdrop.
    EXPECT_GT(grey[0], 0);
  }
  // A toggle that is on looks the same as an idle button; being off is what darkens it.
  EXPECT_EQ(draw(State::kToggleOn), idle);
  EXPECT_LT(draw(State::kToggleOff)[0], idle[0]);
}

// Bands are laid so that each sampled row tells two layers apart: row 95 has the body over the
// backdrop, row 115 the controls over the body, row 160 the panel over the body.
TEST(RenderScene, TheCamerasThingsLieOverBackdropsAndTheAppsPanelsOverAll) {
  Scene scene;
  // Made first, kept through loads: the app's own panel.
  GameObject& app = scene.Widget("App", {0, 0, 1080, 1920});
  scene.Picture("Panel", {0, 1500, 1080, 200}, {1, 1, 0, 1}, &app);
  // The panel's object was made first, so by plain tree order the backdrop would hide it. Keeping
  // it through loads is what sets it apart from the screen's widgets.
  scene.world.DontDestroyOnLoad(app);
  GameObject& screen = scene.Widget("Screen", {0, 0, 1080, 1920});
  scene.Picture("Background", {0, 0, 1080, 1920}, {0, 0, 0.5f, 1}, &screen);
  scene.Picture("Controls", {0, 1000, 1080, 300}, {0, 1, 0, 1}, &screen);
  // Made after the screen, as the weapon is: a thing with a body.
  GameObject& thing = scene.Widget("Thing", {0, 900, 1080, 1000});
  auto& body = thing.AddComponent<engine::Renderer>();
  body.mesh = "test_body";
  // No picture is named for this mesh either, so the body shows in its material's red.
  body.SetMaterials({engine::Material{"skin", "", Color{1, 0, 0, 1}}});

  const std::vector<Rgb> pixels = scene.Render();
  EXPECT_EQ(pixels[scene.Index(50, 20)], (Rgb{0, 0, 128})) << "the backdrop";
  EXPECT_EQ(pixels[scene.Index(50, 95)], kRed) << "the body in its material's colour, over the backdrop";
  EXPECT_EQ(pixels[scene.Index(50, 115)], kGreen) << "the screen's widgets over the body";
  EXPECT_EQ(pixels[scene.Index(50, 160)], (Rgb{255, 255, 0})) << "the app's panel over everything";
}

TEST(RenderScene, FillsRotatesAndKicksAsTheWidgetsSay) {
  Scene scene;
  scene.Backdrop();
  auto& bar = *scene.Picture("Bar", {0, 100, 1000, 100}, {1, 1, 1, 1}).GetComponent<engine::Image>();
  // Set while the image is not yet marked as filled, so the first check below sees the whole bar;
  // once marked, the same amount leaves canvas x 0 to 50 of its 0 to 100.
  bar.SetFillAmount(0.5f);
  // Canvas 30 to 70 by 80 to 84, with its middle at (50, 82). A quarter turn makes it 48 to 52 by
  // 62 to 102, so (50, 76) is covered only after the turn and (40, 82) only before.
  GameObject& turned = scene.Picture("Turned", {300, 800, 400, 40}, {1, 1, 1, 1});
  // Canvas 50 to 100 by 140 to 180: x 49 is the first column to its left and y 179 its last row,
  // the two places where a small kick to the left and up shows.
  GameObject& kicked = scene.Picture("Kicked", {500, 1400, 500, 400}, {1, 1, 1, 1});
  auto& recoil = kicked.AddComponent<engine::Animation>();
  recoil.clips = {"Recoil"};
  recoil.lengths = {0.5f};

  // Fill applies only to filled images.
  EXPECT_EQ(scene.At(75, 15), (Rgb{255, 255, 255}));
  bar.filled = true;
  EXPECT_EQ(scene.At(25, 15), (Rgb{255, 255, 255}));
  EXPECT_EQ(scene.At(75, 15), kBlack);

  // A quarter turn stands the thin bar up about its middle.
  EXPECT_EQ(scene.At(50, 76), kBlack);
  turned.transform.rotation.z = 90;
  EXPECT_EQ(scene.At(50, 76), (Rgb{255, 255, 255}));
  EXPECT_EQ(scene.At(40, 82), kBlack);

  // A playing animation throws its object back and up, less as it runs out.
  EXPECT_EQ(scene.At(60, 179), (Rgb{255, 255, 255}));
  EXPECT_EQ(scene.At(49, 150), kBlack);
  recoil.Play();
  EXPECT_EQ(scene.At(49, 150), (Rgb{255, 255, 255})) << "kicked left at the start";
  EXPECT_LT(scene.At(60, 179)[0], 128) << "and up: its bottom row, full before, is mostly left behind";
  // Two steps of 0.3 s make 0.6 s, past the clip's 0.5 s.
  scene.world.Frame(0.3);
  scene.world.Frame(0.3);
  EXPECT_FALSE(recoil.IsPlaying());
  EXPECT_EQ(scene.At(49, 150), kBlack) << "back in place when it is over";
}

// A clip's poses carry its object off with its children, sized about its
// middle and with no kick; once the clip is over the move is undone, while
// a size the end values leave stays.
TEST(RenderScene, AClipsPosesMoveAndSizeAnObjectWithItsChildren) {
  Scene scene;
  scene.Backdrop();
  GameObject& thrown = scene.Picture("Thrown", {340, 760, 400, 400}, {1, 0, 0, 1});
  scene.Picture("Pin", {0, 0, 100, 100}, {0, 1, 0, 1}, &thrown);
  auto& look = thrown.AddComponent<engine::Animation>();
  look.clips = {"Throw", "Grow"};
  look.lengths = {1, 0.2f};
  // One entry for each clip. Not a number stands for a clip that leaves no size behind, as Throw
  // does; Grow leaves its object at twice the size.
  look.end_scale = {std::nanf(""), 2};
  // Both poses are alike, so the object stands still at the moved place for the whole clip and the
  // test need not pick a moment. Clips without poses get a kick instead, as the recoil test shows.
  look.poses = {{{0, {200, -300}, 0.5f, 1}, {1, {200, -300}, 0.5f, 1}}};

  look.Play("Throw");
  std::vector<Rgb> pixels = scene.Render();
  // Half its size about a middle moved to (740, 660): 640 to 840 across.
  EXPECT_EQ(pixels[scene.Index(83, 66)], kRed) << "its right edge where the pose puts it: no kick back";
  EXPECT_EQ(pixels[scene.Index(63, 66)], kBlack);
  EXPECT_EQ(pixels[scene.Index(54, 96)], kBlack) << "gone from where it was";
  // The pin was the top left quarter of each side, 100 of 400. At half size it is 50 wide from
  // (640, 560), so canvas 64 to 69 by 56 to 61.
  EXPECT_EQ(pixels[scene.Index(66, 58)], kGreen) << "the child carried off and sized with it";
  EXPECT_EQ(pixels[scene.Index(36, 78)], kBlack);

  // Four steps of 0.3 s make 1.2 s, past the second that Throw lasts.
  for (int frame = 0; frame < 4; ++frame) scene.world.Frame(0.3);
  ASSERT_FALSE(look.IsPlaying());
  pixels = scene.Render();
  EXPECT_EQ(pixels[scene.Index(54, 96)], kRed) << "back in place once the clip is over";
  EXPECT_EQ(pixels[scene.Index(36, 78)], kGreen);
  EXPECT_EQ(pixels[scene.Index(80, 70)], kBlack);

  look.Play("Grow");
  scene.world.Frame(0.3);
  pixels = scene.Render();
  // Twice its size about its middle, (540, 960): 140 to 940 across.
  EXPECT_EQ(pixels[scene.Index(15, 96)], kRed) << "left twice its size";
  EXPECT_EQ(pixels[scene.Index(13, 96)], kBlack);
  // The pin's corner at (340, 760) is 200 left of and above the middle; doubled, it stands at
  // (140, 560) and reaches to 340 by 760.
  EXPECT_EQ(pixels[scene.Index(20, 60)], kGreen) << "the child too";
}

TEST(RenderScene, TextsAreAskedForInCanvasPixelsWithTheirOpacity) {
  Scene scene;
  GameObject& layer = scene.Widget("Layer", {0, 0, 1080, 1920});
  layer.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  GameObject& label = scene.Widget("Label", {100, 200, 600, 100}, &layer);
  auto& text = label.AddComponent<engine::Text>("Reload", 60);
  // Out of range on purpose: 2 must arrive as 1 and -1 as 0.
  text.color = {2, 0.5f, -1, 1};
  // An empty label must ask for nothing, so the count below stays at one.
  scene.Widget("Empty", {0, 0, 100, 100}).AddComponent<engine::Text>("", 40);
  scene.Render();
  ASSERT_EQ(scene.text.calls.size(), 1u);
  const RecordingText::Call& call = scene.text.calls[0];
  EXPECT_EQ(call.text, "Reload");
  EXPECT_FLOAT_EQ(call.x, 10);
  EXPECT_FLOAT_EQ(call.y, 20);
  EXPECT_FLOAT_EQ(call.w, 60);
  EXPECT_FLOAT_EQ(call.h, 10);
  EXPECT_FLOAT_EQ(call.pixel_size, 6);
  EXPECT_EQ(call.color, (Color{1, 0.5f, 0, 1}));
  // The group's fade comes as a separate number and the colour's own alpha stays 1; a text
  // renderer has to apply both.
  EXPECT_FLOAT_EQ(call.opacity, 0.5f);
}

TEST(RenderScene, ParticlesAndWeatherMoveWithGameTimeAndNothingElse) {
  Scene scene;
  scene.Backdrop();
  GameObject& smoke = scene.Widget("Smoke", {200, 200, 600, 600});
  auto& particles = smoke.AddComponent<engine::ParticleSystem>();
  GameObject& camera = scene.world.CreateObject("Camera");
  camera.AddComponent<engine::Camera>();
  auto& rain = camera.AddComponent<device::RainFilter>();
  rain.SetEnabled(false);
  // Rain and smoke are both off before the first drawing, which gives the black picture that the
  // last check compares with.
  particles.Stop();

  const std::vector<Rgb> still = scene.Render();
  for (const Rgb& p : still) ASSERT_EQ(p, kBlack) << "nothing plays yet";

  particles.Play();
  scene.world.Frame(0.3);
  const std::vector<Rgb> smoking = scene.Render();
  // No frame passes between the two drawings. If the puffs came from a random source or the wall
  // clock, these would differ.
  EXPECT_EQ(smoking, scene.Render()) << "the same moment draws the same";
  int lit_inside = 0, lit_outside = 0;
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) {
      const bool inside = x >= 20 && x < 80 && y >= 20 && y < 80;
      (inside ? lit_inside : lit_outside) += smoking[scene.Index(x, y)] != kBlack;
    }
  EXPECT_GT(lit_inside, 50) << "puffs inside its rectangle";
  EXPECT_LT(lit_outside, lit_inside / 4) << "a puff may swell past its edge, no more";
  scene.world.Frame(0.3);
  EXPECT_NE(scene.Render(), smoking) << "they move on";

  particles.Stop();
  rain.SetEnabled(true);
  const std::vector<Rgb> raining = scene.Render();
  int lit = 0;
  for (const Rgb& p : raining) lit += p != kBlack;
  EXPECT_GT(lit, scene.width * scene.height / 2) << "rain over the whole screen";
  camera.SetActive(false);
  // The particles were stopped earlier, so with the camera hidden too, nothing is left to light a
  // pixel.
  EXPECT_EQ(scene.Render(), still) << "a hidden camera's filters do nothing";
}

TEST(RenderScene, ALayoutGoneWrongDrawsNothingOfItselfAndSparesTheRest) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  Scene scene;
  scene.Backdrop();
  scene.Picture("Good", {100, 100, 200, 200}, {0, 1, 0, 1});
  scene.Picture("Infinite", {inf, 0, 100, 100}, {1, 1, 1, 1});
  scene.Picture("NotANumber", {0, 0, nan, 100}, {1, 1, 1, 1});
  // Reaches from -1e9 to 1e9 and was made after the green square, so if it were drawn at all the
  // square would be red. The tall one below is big as well, but still has to show.
  scene.Picture("Huge", {-1e9f, -1e9f, 2e9f, 2e9f}, {1, 0, 0, 1});
  scene.Picture("Turned", {500, 500, 100, 100}, {1, 1, 1, 1}).transform.rotation.z = nan;
  scene.Picture("Tall", {0, 1800, 1080, 1e6f}, {0, 0, 1, 1});  // bigger than any screen, drawn clipped
  const std::vector<Rgb> pixels = scene.Render();
  EXPECT_EQ(pixels[scene.Index(15, 15)], kGreen);
  EXPECT_EQ(pixels[scene.Index(50, 185)], kBlue);
}

TEST(RenderScene, ShakesAndGlowsAsThePlayerAsks) {
  Scene scene;
  scene.Backdrop();
  scene.Picture("Block", {0, 900, 500, 200}, {1, 1, 1, 1});
  EXPECT_EQ(scene.At(52, 100), kBlack);
  // A shake is given in canvas pixels. The block ends at x 50, two pixels short of the sample;
  // moved by 5 it reaches 55.
  desktop::Overlays shaken;
  shaken.shake_x = 5;
  EXPECT_EQ(scene.At(52, 100, shaken), (Rgb{255, 255, 255})) << "the scene moved right by 5 pixels";

  desktop::Overlays glowing;
  glowing.torch_glow = 1;
  const Rgb top = scene.At(54, 1, glowing);
  EXPECT_GT(top[0], 100) << "light at the top";
  EXPECT_EQ(scene.At(54, 180, glowing), kBlack) << "and none at the bottom";
}

}  // namespace

namespace {

// A shake moves what is on the screen, never what covers it: a tint over
// the whole frame still reaches every edge, while a widget moves.
TEST(RenderScene, WhatCoversTheScreenStaysWholeWhileTheScreenShakes) {
  // As a screen lays them out: its backdrop, a widget, a tint layer over all.
  Scene scene;
  // The tint has to be the last child here, over both the backdrop and the block, or the edges
  // could not all be red.
  GameObject& screen = scene.Widget("Screen", {0, 0, 1080, 1920});
  scene.Picture("Background", {0, 0, 1080, 1920}, {0, 0, 0, 1}, &screen);
  scene.Picture("Block", {0, 900, 500, 200}, {1, 1, 1, 1}, &screen);
  GameObject& tint = scene.Widget("TintLayer", {0, 0, 1080, 1920}, &screen);
  scene.Picture("Tint", {0, 0, 1080, 1920}, {1, 0, 0, 1}, &tint);
  auto& group = tint.AddComponent<engine::CanvasGroup>();
  // Shifts with both signs on both axes, so each edge of the canvas is at some point the one a
  // moving cover would pull away from.
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{18, 18}, {-18, -18}, {18, -30}, {-30, 18}}) {
    desktop::Overlays shaken;
    shaken.shake_x = x / 10;  // the canvas is a tenth of the frame
    shaken.shake_y = y / 10;
    const std::vector<Rgb> pixels = scene.Render(shaken);
    // Counts along all four edges. A corner counts twice, which does no harm since the only good
    // total is 0.
    int bare = 0;
    for (int i = 0; i < scene.width; ++i) bare += pixels[scene.Index(i, 0)] != kRed;
    for (int i = 0; i < scene.width; ++i) bare += pixels[scene.Index(i, scene.height - 1)] != kRed;
    for (int j = 0; j < scene.height; ++j) bare += pixels[scene.Index(0, j)] != kRed;
    for (int j = 0; j < scene.height; ++j) bare += pixels[scene.Index(scene.width - 1, j)] != kRed;
    EXPECT_EQ(bare, 0) << "edge pixels left untinted while shaken by " << x << ", " << y;
  }
  group.SetAlpha(0);  // the tint gone, the widget is seen to move
  desktop::Overlays shaken;
  shaken.shake_x = 5;
  EXPECT_EQ(scene.At(52, 100), kBlack);
  EXPECT_EQ(scene.At(52, 100, shaken), (Rgb{255, 255, 255})) << "the block moved with the shake";
  EXPECT_EQ(scene.At(2, 10, shaken), kBlack) << "the backdrop did not: no bare strip at the left";
}

// The handle sits where the value puts it: at the track's start at the
// least value, flush with its end at the most, in proportion between.
TEST(RenderScene, ASlidersHandleFollowsItsValue) {
  Scene scene;
  scene.Backdrop();
  GameObject& track = scene.Picture("Slider", {100, 1000, 900, 100}, {0, 0, 1, 1});
  // Laid out at the track's far end, yet value 0 must draw it at the start: the value decides the
  // place, not this rectangle's x.
  scene.Picture("Handle", {860, 0, 40, 100}, {1, 0, 0, 1}, &track);
  auto& slider = track.AddComponent<engine::Slider>();
  slider.min_value = 0;
  slider.max_value = 1530;
  struct Case {
    float value;
    int handle_left;  // canvas px: (100 + (900 - 40) * t) / 10
  };
  // The handle travels 900 - 40 = 860 units. For 336, t = 336 / 1530 = 0.22, so its left edge is
  // at 100 + 189 = 289, or canvas 29.
  for (const Case& c : {Case{1530, 96}, Case{0, 10}, Case{765, 53}, Case{336, 29}}) {
    slider.SetValueWithoutNotify(c.value);
    const std::vector<Rgb> pixels = scene.Render();
    int left = -1, right = -1;
    for (int x = 0; x < scene.width; ++x)
      if (pixels[scene.Index(x, 105)] == kRed) {
        if (left < 0) left = x;
        right = x;
      }
    // One pixel of slack, because an edge pixel that the handle covers in part is not pure red and
    // is not counted.
    EXPECT_NEAR(left, c.handle_left, 1) << "value " << c.value;
    // Measured from the first red pixel to the last, so a second handle left at its laid-out place
    // would make the span far too wide.
    EXPECT_NEAR(right - left + 1, 4, 1) << "value " << c.value << ": one handle, its own width";
  }
}

// The camera's clips leave its things drawn larger about their middle; a
// cover over the whole screen stays as it is.
TEST(RenderScene, TheCamerasZoomDrawsItsThingsLarger) {
  Scene scene;
  scene.Backdrop();
  GameObject& camera_object = scene.Widget("Camera", {0, 0, 1080, 1920});
  camera_object.AddComponent<engine::Camera>();
  auto& focus = camera_object.AddComponent<engine::Animation>();
  focus.clips = {"FocusIn", "FocusOut"};
  focus.lengths = {0.2f, 0.2f};
  focus.end_scale = {2, 1};
  GameObject& thing = scene.Widget("Thing", {340, 760, 400, 400});
  auto& body = thing.AddComponent<engine::Renderer>();
  body.mesh = "test_body";
  body.SetMaterials({engine::Material{"skin", "", Color{1, 0, 0, 1}}});
  // Counts pure red along row 96, through the middle of the thing, which spans canvas 34 to 74
  // before any zoom.
  auto width = [&] {
    const std::vector<Rgb> pixels = scene.Render();
    int n = 0;
    for (int x = 0; x < scene.width; ++x) n += pixels[scene.Index(x, 96)] == kRed;
    return n;
  };
  EXPECT_EQ(width(), 40);
  focus.Play("FocusIn");
  // Half of the clip's 0.2 s. The bounds ask for something clearly between 40 and 80, not for one
  // easing curve.
  scene.world.Frame(0.1);
  const int halfway = width();
  EXPECT_GT(halfway, 44);
  EXPECT_LT(halfway, 76);
  // 0.25 s in all, so the clip is over and its end size of 2 must hold by itself, with nothing
  // playing.
  scene.world.Frame(0.15);
  EXPECT_EQ(width(), 80) << "twice as wide once zoomed in";
  EXPECT_EQ(scene.At(53, 96), kRed) << "about its middle";
  focus.Play("FocusOut");
  scene.world.Frame(0.3);
  EXPECT_EQ(width(), 40) << "as it was once zoomed out";
}

TEST(RenderScene, TheChosenToggleOfAGroupStandsOutAndAnIdleControlIsGrey) {
  Scene scene;
  scene.Backdrop();
  GameObject& modes = scene.Widget("Modes", {0, 0, 1080, 1920});
  auto& group = modes.AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  for (int i = 0; i < 2; ++i) {
    GameObject& o = scene.Picture("Mode" + std::to_string(i), {100.0f + i * 500, 500, 300, 300}, {0, 0, 1, 1}, &modes);
    auto& t = o.AddComponent<engine::Toggle>();
    // Joins both toggles to one group, so that switching the second on further down also puts the
    // first one out.
    t.group = group;
    toggles.push_back(&t);
  }
  toggles[0]->SetIsOnWithoutNotify(true);
  GameObject& fire = scene.Picture("Fire", {300, 1200, 400, 300}, {1, 0, 0, 1});
  // Ties the fire button to the second toggle: it is idle while that one is on, so it starts out
  // live.
  fire.AddComponent<engine::PointerEvents>().idle_while = *toggles[1];
  const std::vector<Rgb> one = scene.Render();
  // Just outside the toggles' boxes: framed round the chosen one only.
  EXPECT_NE(one[scene.Index(9, 65)], kBlack) << "a frame round the chosen toggle";
  // The boxes begin at canvas x 10 and 60, so x 9 and 59 are one pixel outside, where a frame
  // would be.
  EXPECT_EQ(one[scene.Index(59, 65)], kBlack) << "none round the other";
  EXPECT_EQ(one[scene.Index(50, 135)], kRed) << "the fire button live";
  toggles[1]->SetIsOn(true);
  const std::vector<Rgb> two = scene.Render();
  EXPECT_EQ(two[scene.Index(9, 65)], kBlack);
  EXPECT_NE(two[scene.Index(59, 65)], kBlack);
  const Rgb idle = two[scene.Index(50, 135)];
  EXPECT_EQ(idle[0], idle[1]) << "grey while its mode makes it do nothing";
  EXPECT_LT(idle[0], 255);
}

TEST(RenderScene, ADialogueDimsWhatIsBehindItAndAnEmptyBackingIsNotDrawn) {
  // Its own art library, because dimming depends on the picture's name being listed under dialogs,
  // and the plain art lists none.
  const desktop::ArtLibrary art = desktop::ArtLibrary::Parse(
      R"({"pictures": {"panel": [{"rect": [0, 0, 1, 1], "color": [1, 1, 1, 1], "tintable": true}]},
          "dialogs": ["panel"]})",
      "dialog.json");
  Scene scene;
  scene.Backdrop();
  scene.Picture("Behind", {0, 0, 1080, 600}, {1, 1, 1, 1});
  GameObject& backing = scene.Picture("Backing", {0, 700, 1080, 200}, {0, 1, 0, 1});
  // Covers canvas 0 to 10 by 70 to 80 only, so the sample at (50, 80) reads the backing and not
  // this part.
  GameObject& part = scene.Picture("Part", {0, 0, 100, 100}, {0, 0, 1, 1}, &backing);
  GameObject& dialogue = scene.Widget("Dialogue", {200, 1000, 600, 600});
  dialogue.AddComponent<engine::Image>("panel", Color{0, 1, 0, 1});
  // Draws with the library above and with no text renderer, which these scenes can do without
  // since they hold no texts.
  auto render = [&] {
    desktop::Canvas canvas(scene.width, scene.height);
    desktop::SceneRenderer(art, nullptr).Render(scene.world, canvas);
    return canvas;
  };
  desktop::Canvas open = render();
  EXPECT_LT(open.At(50, 30).r, 0.6f) << "behind the dialogue, dimmed";
  EXPECT_GT(open.At(50, 30).r, 0.2f);
  EXPECT_NEAR(open.At(50, 130).g, 1, 0.01f) << "the dialogue itself is not";
  dialogue.SetActive(false);
  EXPECT_NEAR(render().At(50, 30).r, 1, 0.01f) << "nothing dimmed without it";
  EXPECT_NEAR(render().At(50, 80).g, 1, 0.01f) << "a backing with a part shown";
  // The backing itself stays active; hiding its only child is enough to stop it being drawn.
  part.SetActive(false);
  EXPECT_NEAR(render().At(50, 80).g, 0, 0.01f) << "and not drawn once it backs nothing";
}

}  // namespace

namespace {

// Six flashes a second over the whole screen, as a fast gun's shots make
// them: with reduced flashing at most three a second are drawn, each softer;
// without it every one, at full strength. The scene itself is the same.
TEST(RenderScene, ReducedFlashingDrawsAtMostThreeSofterFlashesASecond) {
  for (const bool reduce : {false, true}) {
    Scene scene;
    GameObject& screen = scene.Widget("Screen", {0, 0, 1080, 1920});
    scene.Picture("Background", {0, 0, 1080, 1920}, {0, 0, 0, 1}, &screen);
    GameObject& layer = scene.Widget("FlashLayer", {0, 0, 1080, 1920}, &screen);
    auto& flash = *scene.Picture("Flash", {0, 0, 1080, 1920}, {1, 1, 1, 0}, &layer).GetComponent<engine::Image>();
    desktop::Overlays overlays;
    overlays.reduce_flashing = reduce;
    // One renderer and one canvas serve all the frames of a round, so whatever is remembered from
    // frame to frame about earlier flashes is not lost.
    const desktop::SceneRenderer renderer(PlainArt(), nullptr);
    desktop::Canvas canvas(scene.width, scene.height);
    int drawn = 0, brightest = 0;
    bool was_lit = false;
    constexpr int kFrames = 120;  // two seconds at 60 a second
    for (int frame = 0; frame < kFrames; ++frame) {
      // Lit for 3 frames of every 10.
      flash.SetColor({1, 1, 1, frame % 10 < 3 ? 1.0f : 0.0f});
      renderer.Render(scene.world, canvas, overlays);
      const int level = canvas.Pixels()[(static_cast<size_t>(50) * scene.width + 50) * 4];
      const bool lit = level > 10;
      // Counts the step from dark to lit, so a flash that lasts several frames counts once. 120
      // frames with one flash in 10 make 12.
      drawn += lit && !was_lit;
      was_lit = lit;
      brightest = std::max(brightest, level);
      // Moves the world's clock on by one frame after each drawing. Without it no time would pass,
      // and a limit per second would have nothing to count by.
      scene.world.Frame(1.0 / 60);
    }
    if (reduce) {
      EXPECT_GE(drawn, 5) << "the flashes still show, fewer of them";
      // Two seconds at three a second make 6; the check above allows for one fewer.
      EXPECT_LE(drawn, 6) << "at most three a second";
      // The extra 1 leaves room for rounding up.
      EXPECT_LE(brightest, static_cast<int>(255 * desktop::kReducedFlash) + 1) << "and softer";
      EXPECT_GT(brightest, 40);
    } else {
      EXPECT_EQ(drawn, 12) << "every flash, as the app makes it";
      EXPECT_EQ(brightest, 255);
    }
  }
}

}  // namespace

namespace {

// The torch's light fades from the top edge with no band in it: along any
// line out from its middle no pixel differs from the next by more than a
// shade or two, and it does fade, from bright to nothing.
TEST(RenderScene, TheTorchGlowFadesSmoothly) {
  // An empty world, so the light is the only thing drawn, at the full size of a saved picture,
  // where a band would be easiest to see.
  engine::World world;
  desktop::Canvas canvas(desktop::kScreenshotWidth, desktop::kScreenshotHeight);
  desktop::Overlays overlays;
  overlays.torch_glow = 1;
  desktop::SceneRenderer(desktop::ArtLibrary::BuiltIn(), nullptr).Render(world, canvas, overlays);
  auto red = [&](int x, int y) { return static_cast<int>(canvas.Pixels()[(static_cast<size_t>(y) * canvas.Width() + x) * 4]); };
  const int mid = canvas.Width() / 2;
  struct Line {
    const char* what;
    int dx, dy, steps;
  };
  // The step counts keep i + 1 on the canvas: down ends at the last row, and the other two stop
  // before the right edge.
  for (const Line& line : {Line{"down", 0, 1, canvas.Height() - 1}, Line{"across", 1, 0, mid - 1},
                           Line{"aslant", 1, 1, mid - 1}}) {
    int biggest = 0;
    for (int i = 0; i < line.steps; ++i)
      biggest = std::max(biggest, std::abs(red(mid + line.dx * (i + 1), line.dy * (i + 1)) -
                                           red(mid + line.dx * i, line.dy * i)));
    EXPECT_LE(biggest, 2) << "a band in the glow, " << line.what;
  }
  // A picture with no glow at all would pass the smoothness check, so the two ends are checked as
  // well.
  EXPECT_GT(red(mid, 0), 100) << "lit at the top";
  EXPECT_EQ(red(mid, canvas.Height() - 1), 0) << "dark below the light";
}

}  // namespace
