#pragma once

#include <memory>
#include <string>

#include "platform/desktop/render/art.h"
#include "platform/desktop/render/canvas.h"
#include "platform/desktop/render/prompt_layer.h"
#include "platform/desktop/render/text_renderer.h"
#include "platform/engine/world.h"

namespace desktop {

// What the player adds over the scene.
struct Overlays {
  float torch_glow = 0;            // 0..1: the torch pulse, a white glow at the top
  float shake_x = 0, shake_y = 0;  // the haptic pulse as a screen shake, px
  // The person asked for fewer flashes: a picture flashed over the whole
  // screen (a shot's flash, a beep's, the tazer's, an explosion) is drawn at
  // most kMostFlashesASecond times a second, each at kReducedFlash of its
  // strength; the ones in between are not drawn. What the app does is not
  // changed, only what is drawn.
  bool reduce_flashing = false;
  // Where the person is in the consent form the phone shows, and the
  // control of a service's dialog held down: the player's; a screenshot
  // without them shows the form's first page.
  ConsentDialogView consent;
  PromptPressed prompt_pressed;
};
inline constexpr double kMostFlashesASecond = 3;
inline constexpr float kReducedFlash = 0.35f;

// Draws the loaded scene's widget tree, whatever the screen: every shown
// object with a RectTransform, parents before children, in tree order, with
// the opacity of the groups above it; images by picture id, texts, buttons'
// pressed and non-interactive looks, particles, the weapon's body in its
// skin with its animations. It knows no particular screen.
//
// Top-level objects are drawn in the order they were made, except that a
// screen's backdrop (its layer's first child, a picture over the whole
// frame) goes under the camera's things (top-level objects with a Renderer:
// the weapon) and the camera's weather filters, and what survives every
// scene load (the app's own panels) goes over everything.
//
// What it adds of its own: the camera's things are drawn at the zoom its
// clips leave (CameraZoomOf); an object is drawn as its own clips leave and
// move it, its children with it (faded, sized about its middle, moved by
// their poses; only the look: a touch finds a control where its layout puts
// it), and a playing clip without poses kicks it back; a picture over the
// whole frame stays put while the screen shakes, kicks or zooms, so it still
// covers every edge; a
// slider's child named "Handle" sits where the value puts it; a weapon's
// "Muzzle" and "Smoke" sit at the muzzle its art gives, and are not drawn
// for a weapon without one; a dialogue's panel dims what lies behind it; the
// toggle on in a group is framed; a control idle in the current mode
// (PointerEvents::idle_while) is grey; a backing picture whose parts are all
// hidden is not drawn.
class SceneRenderer {
 public:
  SceneRenderer(const ArtLibrary& art, TextRenderer* text) : art_(art), text_(text) {}
  // The 1080x1920 reference frame scaled to fit the canvas, centred.
  // Pictures drawn in one call are kept, ready drawn, for the next: a
  // renderer is for one thread at a time.
  void Render(const engine::World& world, Canvas& canvas, const Overlays& overlays = {}) const;

  // Pictures kept ready drawn from one call to the next.
  struct PictureCache;

 private:
  const ArtLibrary& art_;
  TextRenderer* text_;
  mutable std::shared_ptr<PictureCache> cache_;
};

// Saves a canvas as a PNG file; false (and a one-line reason) on failure.
bool WritePng(const Canvas& canvas, const std::string& path, std::string* problem);

// Screenshots are half the reference frame each way: every widget still
// reads, and a file is a quarter of the full size to write and to keep.
inline constexpr int kScreenshotWidth = 540;
inline constexpr int kScreenshotHeight = 960;

// What the screen shows now, rendered offscreen and saved as a PNG file;
// false (and a one-line reason) on failure. Without a text renderer the
// texts are left out.
bool SaveScreenshot(const engine::World& world, const ArtLibrary& art, TextRenderer* text, const std::string& path,
                    std::string* problem, const Overlays& overlays = {}, int width = kScreenshotWidth,
                    int height = kScreenshotHeight);

}  // namespace desktop
