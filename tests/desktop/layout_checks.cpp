/*
 * Checks a laid-out world as a player meets it: controls must stay on the screen and apart, texts
 * must fit their boxes on each phone shape, and the square banner must cover nothing that matters.
 * ShownControls does the filtering, by visibility, by what is drawn on top, by the lists things
 * scroll in and by an open dialogue. Control positions are compared in reference units, or moved
 * onto a phone's canvas with OnCanvas. For texts the world is rendered through a CheckedText,
 * which notes each box in canvas pixels. Faults are reported as GoogleTest failures, so these
 * functions belong inside a running test.
 */
#include "desktop/layout_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/desktop/render/ad_layer.h"
#include "platform/desktop/render/art.h"
#include "platform/desktop/render/draw_order.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/device/ad_screen.h"
#include "platform/engine/media.h"

namespace layout_checks {

using engine::GameObject;

// Notes the request before passing it on unchanged, so the picture is the one the real renderer
// would draw. The box is what was asked for, not what the text ended up filling.
void CheckedText::Draw(desktop::Canvas& canvas, std::string_view text, float x, float y, float w, float h,
                       float pixel_size, engine::Text::Align align, engine::Color color, float opacity) {
  calls.push_back({std::string(text), x, y, w, h, pixel_size});
  real_.Draw(canvas, text, x, y, w, h, pixel_size, align, color, opacity);
}

// Passed straight on and not noted: only drawn texts end up in `calls`.
desktop::TextRenderer::Fitted CheckedText::Fit(std::string_view text, float w, float h, float pixel_size) {
  return real_.Fit(text, w, h, pixel_size);
}

std::unique_ptr<desktop::TextRenderer> Font() {
  std::string problem;
  // The expectation does not stop the test, so a machine without the font gets a null pointer back
  // and the caller has to check it.
  auto font = desktop::TextRenderer::Open(&problem);
  EXPECT_TRUE(font) << "this machine has fonts-dejavu-core installed: " << problem;
  return font;
}

// An ancestor that has faded out completely hides everything below it, even though the objects are
// still active. Anything above zero counts as shown, so a control at opacity 0.01 is still
// checked.
bool Shown(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    if (const auto* group = o->GetComponent<engine::CanvasGroup>(); group && group->Alpha() <= 0) return false;
    if (const auto* animation = o->GetComponent<engine::Animation>(); animation && animation->Opacity() <= 0)
      return false;
  }
  return object.ActiveInTree();
}

// Decided by components alone: a plain picture or text is not a control, even if it stops touches.
bool IsControl(const GameObject& o) {
  return o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>() || o.GetComponent<engine::Slider>() ||
         o.GetComponent<engine::PointerEvents>();
}

// An object counts as within itself.
bool Within(const GameObject& object, const GameObject& root) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (o == &root) return true;
  return false;
}

// Strict comparisons, so boxes that merely share an edge do not overlap: one from 0 to 10 and one
// from 10 to 20 are fine.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Where the object appears after the camera's zoom. The object must have a RectTransform, as it is
// used without a check.
engine::Rect SeenRect(const engine::World& world, const GameObject& o) {
  engine::Rect r = o.GetComponent<engine::RectTransform>()->ScreenRect();
  const GameObject* root = &o;
  while (root->Parent()) root = root->Parent();
  // Only trees whose root has a Renderer are zoomed. The rectangle is scaled about the zoom's
  // centre: with the centre at x 100 and a zoom of 2, a box at 110 that is 10 wide appears at 120
  // and is 20 wide.
  if (!root->GetComponent<engine::Renderer>()) return r;
  const desktop::CameraZoom zoom = desktop::CameraZoomOf(world, *root);
  return {zoom.x + (r.x - zoom.x) * zoom.zoom, zoom.y + (r.y - zoom.y) * zoom.zoom, r.width * zoom.zoom,
          r.height * zoom.zoom};
}

namespace {

// What is left of `r` inside every list it scrolls in, as the renderer
// clips it; nothing when it lies wholly outside one.
std::optional<engine::Rect> CutToLists(const GameObject& o, engine::Rect r) {
  for (const GameObject* up = o.Parent(); up; up = up->Parent()) {
    if (!up->GetComponent<engine::ScrollView>()) continue;
    const auto* view_rect = up->GetComponent<engine::RectTransform>();
    if (!view_rect) continue;
    const engine::Rect view = view_rect->ScreenRect();
    const float left = std::max(r.x, view.x), top = std::max(r.y, view.y);
    const float right = std::min(r.x + r.width, view.x + view.width);
    const float bottom = std::min(r.y + r.height, view.y + view.height);
    // Touching the edge is not enough: a row from 100 to 120 in a list that ends at 100 has
    // nothing left.
    if (right <= left || bottom <= top) return std::nullopt;
    // The cut result goes on to the next list up, so nested lists cut one after another.
    r = {left, top, right - left, bottom - top};
  }
  return r;
}

// A dialogue is recognised by its picture being listed as one in the art library, not by the
// object's name.
bool IsShownDialogue(const GameObject& o) {
  const auto* image = o.GetComponent<engine::Image>();
  return image && desktop::ArtLibrary::BuiltIn().IsDialog(image->Sprite()) && Shown(o);
}

bool CoversTheFrame(const GameObject& o) {
  const auto* rect = o.GetComponent<engine::RectTransform>();
  if (!rect) return false;
  const engine::Rect r = rect->ScreenRect();
  // A picture larger than the frame covers it too.
  return r.x <= 0 && r.y <= 0 && r.x + r.width >= engine::kReferenceWidth &&
         r.y + r.height >= engine::kReferenceHeight;
}

// The dialogue's panel stands on a backdrop of its own over the whole
// frame: the screen behind is dimmed out of play, not left in sight beside
// the panel.
bool HasItsOwnBackdrop(const GameObject& panel) {
  // Looks only at objects between the panel and the root. The loop stops before the root, so a
  // picture on the root itself does not count as the dialogue's own backdrop.
  for (const GameObject* o = panel.Parent(); o && o->Parent(); o = o->Parent())
    if (o->GetComponent<engine::Image>() && CoversTheFrame(*o)) return true;
  return false;
}

void InTreeOrder(GameObject& o, std::vector<const GameObject*>& out) {
  out.push_back(&o);
  for (const auto& child : o.Children()) InTreeOrder(*child, out);
}

// The objects of each root, parents before children, in the order the
// renderer draws a layer's widgets.
std::vector<const GameObject*> InTreeOrder(const engine::World& world) {
  std::vector<const GameObject*> out;
  world.ForEachObject([&](GameObject& o) {
    // ForEachObject visits children too, so the walk starts at roots only; otherwise an object
    // would be listed again for each of its ancestors.
    if (!o.Parent()) InTreeOrder(o, out);
  });
  return out;
}

const GameObject& RootOf(const GameObject& o) {
  const GameObject* root = &o;
  while (root->Parent()) root = root->Parent();
  return *root;
}

// A picture drawn opaque that holds the touches on it.
bool OpaqueAndTouched(const GameObject& o) {
  const auto* picture = o.GetComponent<engine::Image>();
  // Looks at the picture's own colour: at an alpha of 0.99 it no longer hides what is under it.
  return picture && picture->raycast_target && picture->GetColor().a >= 1;
}

// What is hidden by what is drawn over it, within one layer (the renderer
// draws a layer's widgets parents first, in tree order):
// - a shown screen inside a layer (a list over the main menu) whose backdrop
//   covers the whole frame, drawn opaque and holding the touches, hides all
//   of its layer drawn before it (the flash over the gameplay screen is no
//   such backdrop: it is clear but for a shot's instant and lets every touch
//   through);
// - a control drawn opaque over the whole of one drawn before it (the skin
//   dialogue over the fire button) hides it: the touch finds the one on top.
std::set<const GameObject*> HiddenUnderWhatIsDrawnOver(const engine::World& world) {
  // An object's index here stands for its turn in the drawing, so the inner loop only looks at
  // what comes before it.
  const std::vector<const GameObject*> order = InTreeOrder(world);
  std::set<const GameObject*> hidden;
  for (size_t i = 0; i < order.size(); ++i) {
    const GameObject& over = *order[i];
    if (!over.Parent() || !Shown(over)) continue;
    const GameObject* backdrop = desktop::Backdrop(over);
    // The object counts as a screen through its backdrop, which has to be in sight itself as well.
    const bool screen = backdrop && Shown(*backdrop) && OpaqueAndTouched(*backdrop);
    const bool cover = IsControl(over) && OpaqueAndTouched(over);
    if (!screen && !cover) continue;
    const engine::Rect top = SeenRect(world, over);
    for (size_t j = 0; j < i; ++j) {
      const GameObject& under = *order[j];
      // The order in this list says nothing about different layers, so other roots are left alone.
      // An object does not hide its own ancestors either, although they come before it.
      if (&RootOf(under) != &RootOf(over) || Within(over, under)) continue;
      if (screen) {
        // A screen hides everything drawn earlier in its layer, wherever it lies, so no rectangles
        // are compared.
        hidden.insert(&under);
      } else if (IsControl(under) && under.GetComponent<engine::RectTransform>()) {
        const engine::Rect r = SeenRect(world, under);
        // Only a control covered completely is hidden. One that still sticks out stays in play,
        // and CheckScreen then reports the overlap.
        if (r.x >= top.x && r.y >= top.y && r.x + r.width <= top.x + top.width &&
            r.y + r.height <= top.y + top.height)
          hidden.insert(&under);
      }
    }
  }
  return hidden;
}

// A state's name as a file name: letters, digits and dashes.
std::string FileNameOf(const std::string& state) {
  // A run of other characters becomes one dash, with none at either end: "Home: Gun Shop!" gives
  // "home-gun-shop". The casts are needed because the character functions are undefined for
  // negative values.
  std::string out;
  for (const char c : state) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

void SaveForALook(const desktop::Canvas& canvas, const std::string& state, const PhoneShape& shape) {
  // Pictures are written only when this variable names a folder; unset or empty, an ordinary run
  // writes none.
  const char* folder = std::getenv("ARMORY_LAYOUT_PICTURES");
  if (!folder || !*folder) return;
  const std::filesystem::path path = std::filesystem::path(folder) / (FileNameOf(state) + "@" +
                                                                      std::to_string(shape.width) + "x" +
                                                                      std::to_string(shape.height) + ".png");
  std::string problem;
  EXPECT_TRUE(desktop::WritePng(canvas, path.string(), &problem)) << problem;
}

}  // namespace

const GameObject* ShownDialogue(const engine::World& world) {
  const GameObject* dialogue = nullptr;
  world.ForEachObject([&](GameObject& o) {
    // With several dialogues shown, the last one visited wins; with none, the result is null.
    if (IsShownDialogue(o)) dialogue = &o;
  });
  return dialogue;
}

// The result points into the world, so it is good only while those objects live.
std::vector<SeenControl> ShownControls(const engine::World& world) {
  const GameObject* dialogue = ShownDialogue(world);
  const std::set<const GameObject*> hidden = HiddenUnderWhatIsDrawnOver(world);
  std::vector<SeenControl> out;
  world.ForEachObject([&](GameObject& o) {
    // While a dialogue is up, only the controls inside it count as touchable.
    if (!IsControl(o) || !Shown(o) || hidden.count(&o) || (dialogue && !Within(o, *dialogue))) return;
    if (!o.GetComponent<engine::RectTransform>()) return;
    // A control scrolled wholly out of its list is dropped, and one partly out keeps only the part
    // in sight.
    if (const std::optional<engine::Rect> seen = CutToLists(o, SeenRect(world, o))) out.push_back({&o, *seen});
  });
  return out;
}

void CheckScreen(const engine::World& world, desktop::TextRenderer& font, const std::string& state) {
  const std::vector<SeenControl> controls = ShownControls(world);
  for (size_t i = 0; i < controls.size(); ++i) {
    const engine::Rect& r = controls[i].rect;
    const std::string path = controls[i].object->Path();
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= engine::kReferenceWidth &&
                r.y + r.height <= engine::kReferenceHeight)
        << state << ": " << path << " runs off the screen";
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const GameObject& a = *controls[i].object;
      const GameObject& b = *controls[j].object;
      // A control inside another shares its area by design.
      if (Within(a, b) || Within(b, a)) continue;
      EXPECT_FALSE(Overlap(r, controls[j].rect)) << state << ": " << path << " overlaps " << b.Path();
    }
  }
  // A dialogue lies clear of the controls it leaves in sight behind it.
  const std::set<const GameObject*> hidden = HiddenUnderWhatIsDrawnOver(world);
  world.ForEachObject([&](GameObject& o) {
    // A dialogue with its own backdrop takes the screen behind it out of play, so what lies under
    // its panel does not matter.
    if (!IsShownDialogue(o) || HasItsOwnBackdrop(o)) return;
    const engine::Rect panel = o.GetComponent<engine::RectTransform>()->ScreenRect();
    // Goes over all objects instead of using ShownControls, which leaves out the very controls
    // outside the dialogue that are wanted here.
    world.ForEachObject([&](GameObject& c) {
      if (!IsControl(c) || !Shown(c) || hidden.count(&c) || Within(c, o)) return;
      if (!c.GetComponent<engine::RectTransform>()) return;
      const std::optional<engine::Rect> seen = CutToLists(c, SeenRect(world, c));
      EXPECT_FALSE(seen && Overlap(panel, *seen)) << state << ": " << o.Path() << " lies over " << c.Path();
    });
  });
  for (const PhoneShape& shape : kPhoneShapes) {
    // A fresh recorder for each shape, since boxes and text sizes are in that canvas's pixels.
    CheckedText text(font);
    desktop::Canvas canvas(shape.width, shape.height);
    desktop::SceneRenderer(desktop::ArtLibrary::BuiltIn(), &text).Render(world, canvas);
    SaveForALook(canvas, state, shape);
    const std::string where = state + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
    for (const CheckedText::Call& call : text.calls) {
      // Half a pixel is allowed for rounding at the far edges.
      EXPECT_TRUE(call.x >= 0 && call.y >= 0 && call.x + call.w <= shape.width + 0.5f &&
                  call.y + call.h <= shape.height + 0.5f)
          << where << ": \"" << call.text << "\" is set in a box off the screen";
      // Asks the font again what it makes of the recorded request, since the recorder keeps only
      // the box and the size asked for.
      const desktop::TextRenderer::Fitted fitted = font.Fit(call.text, call.w, call.h, call.pixel_size);
      EXPECT_LE(fitted.width, call.w + 0.5f) << where << ": \"" << call.text << "\" is wider than its box";
      EXPECT_LE(fitted.height, call.h + 0.5f) << where << ": \"" << call.text << "\" is taller than its box";
      // A text may shrink to 0.7 of its size less one pixel: one asked for at 20 px may go down to
      // 13 px.
      EXPECT_GE(fitted.pixel_size, 0.7f * call.pixel_size - 1)
          << where << ": \"" << call.text << "\" had to shrink from " << call.pixel_size << " px to "
          << fitted.pixel_size << " to fit: its control is too small for it";
    }
  }
}

std::optional<engine::Rect> SquareBanner(const engine::World& world) {
  // A world without the advert service has no banner, just like one whose banners are all of other
  // formats.
  const auto* ads = world.GetServices().Get<device::AdScreen>();
  if (!ads) return std::nullopt;
  for (const device::ShownBanner& banner : ads->Banners())
    if (banner.format == device::trace::ad::kSquareBanner) return desktop::BannerRect(banner);
  return std::nullopt;
}

// With a scale of 2 and the viewport starting at x 30, a box at 10 that is 50 wide lands at 50 and
// is 100 wide.
engine::Rect OnCanvas(const desktop::Viewport& view, const engine::Rect& r) {
  return {static_cast<float>(view.x) + r.x * view.scale, static_cast<float>(view.y) + r.y * view.scale,
          r.width * view.scale, r.height * view.scale};
}

void CheckNoControlUnderTheSquareBanner(const engine::World& world, const std::string& state) {
  const std::optional<engine::Rect> banner = SquareBanner(world);
  // A missing banner fails here instead of letting the loop pass with nothing to compare. It ends
  // this function only; the caller runs on.
  ASSERT_TRUE(banner) << state << ": the square banner is up";
  const std::vector<SeenControl> controls = ShownControls(world);
  for (const PhoneShape& shape : kPhoneShapes) {
    const desktop::Viewport view = desktop::FitReference(shape.width, shape.height);
    const engine::Rect advert = OnCanvas(view, *banner);
    for (const SeenControl& control : controls)
      EXPECT_FALSE(Overlap(OnCanvas(view, control.rect), advert))
          << state << " at " << shape.name << ": the square banner covers " << control.object->Path()
          << ", which takes touches";
  }
}

void CheckClearOfTheSquareBanner(const engine::World& world, desktop::TextRenderer& font, const std::string& state) {
  const std::optional<engine::Rect> banner = SquareBanner(world);
  ASSERT_TRUE(banner) << state << ": the game asks for the square banner while its dialogue is up";
  std::vector<const GameObject*> parts;
  std::vector<std::string> texts;
  world.ForEachObject([&](GameObject& o) {
    if (!IsShownDialogue(o)) return;
    world.ForEachObject([&](GameObject& part) {
      if (!Within(part, o) || !Shown(part) || !part.GetComponent<engine::RectTransform>()) return;
      const auto* text = part.GetComponent<engine::Text>();
      // An empty text is not expected among the drawn ones, but its box is still kept clear of the
      // banner.
      if (text && !text->Value().empty()) texts.push_back(text->Value());
      if (text || part.GetComponent<engine::Button>()) parts.push_back(&part);
    });
  });
  // Guards the loops below, which would pass unnoticed if no dialogue were shown.
  ASSERT_FALSE(texts.empty()) << state << ": a dialogue with something to say is shown";
  CheckNoControlUnderTheSquareBanner(world, state);
  for (const PhoneShape& shape : kPhoneShapes) {
    const std::string where = state + " at " + shape.name;
    const desktop::Viewport view = desktop::FitReference(shape.width, shape.height);
    const engine::Rect advert = OnCanvas(view, *banner);
    for (const GameObject* part : parts)
      EXPECT_FALSE(Overlap(OnCanvas(view, part->GetComponent<engine::RectTransform>()->ScreenRect()), advert))
          << where << ": the square banner covers " << part->Path();
    // The texts where the renderer sets them, too.
    CheckedText drawn(font);
    desktop::Canvas canvas(shape.width, shape.height);
    desktop::SceneRenderer(desktop::ArtLibrary::BuiltIn(), &drawn).Render(world, canvas);
    for (const std::string& text : texts) {
      // Tells a text that was never drawn from one that was drawn clear of the banner. Texts are
      // matched by their content, so the same words drawn twice are checked in both places.
      bool set = false;
      for (const CheckedText::Call& call : drawn.calls) {
        if (call.text != text) continue;
        set = true;
        // The recorded box is already in canvas pixels, as the advert is, so it needs no
        // conversion.
        EXPECT_FALSE(Overlap({call.x, call.y, call.w, call.h}, advert))
            << where << ": \"" << text << "\" is set under the square banner";
      }
      EXPECT_TRUE(set) << where << ": \"" << text << "\" is drawn";
    }
  }
}

}  // namespace layout_checks
