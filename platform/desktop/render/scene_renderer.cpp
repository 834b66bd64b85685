#include "platform/desktop/render/scene_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/desktop/player/viewport.h"
#include "platform/desktop/render/ad_layer.h"
#include "platform/desktop/render/draw_order.h"
#include "platform/device/ad_screen.h"
#include "platform/device/image_effects.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"

namespace desktop {

namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kLetterbox{0.035f, 0.035f, 0.045f, 1};
constexpr float kPi = std::numbers::pi_v<float>;

// How far a playing animation throws its object back at the start of the
// clip, as a share of the object's size; the kick dies away with the clip.
constexpr float kKickBack = 0.04f;
constexpr float kKickUp = 0.02f;
// Button and toggle looks.
constexpr float kPressedShade = 0.7f;
constexpr float kToggleOffShade = 0.55f;
constexpr float kDisabledShade = 0.75f;
constexpr float kDisabledOpacity = 0.6f;
// How dark what lies behind a dialogue turns.
constexpr float kDialogDim = 0.55f;
// The chosen toggle of a group: a picture under it, larger by this part of
// its shorter side each way.
constexpr std::string_view kSelectedPicture = "toggle_selected";
constexpr float kSelectedFrame = 0.06f;

float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
Color Clamped(Color c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)}; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Particles are placed by hashing their number with the system's own seed,
// so the same moment of the same run always looks the same.
uint32_t Hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  v ^= v >> 16;
  return v;
}
float Random01(uint32_t seed, uint32_t i, uint32_t channel) {
  return static_cast<float>(Hash(seed ^ Hash(i * 4u + channel)) >> 8) / 16777216.0f;
}
uint32_t Seed(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}
float Fraction(double v) { return static_cast<float>(v - std::floor(v)); }

bool Contains(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }) != haystack.end();
}

enum class ParticleStyle { kBurst, kSmoke, kSparks, kRain, kSnow, kHaze };

// The look follows what the system is for, as its picture or its object's
// name says: "gun_smoke", "Spark0", "Explosion".
ParticleStyle StyleFor(std::string_view picture, std::string_view name) {
  for (std::string_view words : {picture, name}) {
    if (Contains(words, "smoke")) return ParticleStyle::kSmoke;
    if (Contains(words, "spark")) return ParticleStyle::kSparks;
    if (Contains(words, "rain")) return ParticleStyle::kRain;
    if (Contains(words, "snow")) return ParticleStyle::kSnow;
    if (Contains(words, "haze") || Contains(words, "fog")) return ParticleStyle::kHaze;
  }
  return ParticleStyle::kBurst;
}

// A box in canvas pixels.
struct Box {
  float x, y, w, h;
};

// The rows being drawn: a particle wholly above or below them is skipped
// before any of its shape is worked out.
struct Rows {
  float top, bottom;
  bool Miss(float y, float reach) const { return y + reach < top || y - reach > bottom; }
};

// Draws `count` particles of a style in a box at game time `t`.
void DrawParticles(Canvas& canvas, ParticleStyle style, const Box& box, Color color, float opacity, double t,
                   uint32_t seed, int count, const Rows& rows) {
  const float size = std::min(box.w, box.h);
  const float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
  color = Clamped(color);
  for (int n = 0; n < count; ++n) {
    const auto i = static_cast<uint32_t>(n);
    const float u0 = Random01(seed, i, 0), u1 = Random01(seed, i, 1), u2 = Random01(seed, i, 2);
    switch (style) {
      case ParticleStyle::kSmoke: {
        // Puffs that rise, swell and thin out.
        const float age = Fraction(t / 1.6 + u0);
        const float x = box.x + box.w * (0.3f + 0.4f * u1) + box.w * 0.15f * age * (u2 - 0.5f);
        const float y = box.y + box.h * (0.9f - 0.8f * age);
        const float r = size * (0.06f + 0.16f * age);
        if (rows.Miss(y, r)) break;
        Color c = Mix(Shade(color, 0.8f), {0.55f, 0.55f, 0.58f, 1}, 0.5f);
        canvas.FillEllipse(x, y, r, r, WithAlpha(c, color.a * opacity * 0.45f * (1 - age)));
        break;
      }
      case ParticleStyle::kSparks: {
        // Short bright streaks flying out of the middle.
        const float age = Fraction(t / 0.25 + u0);
        const float angle = 2 * kPi * u1;
        const float d0 = size * 0.5f * age, d1 = d0 + size * (0.05f + 0.07f * u2);
        const PointF a{cx + std::cos(angle) * d0, cy + std::sin(angle) * d0};
        const PointF b{cx + std::cos(angle) * d1, cy + std::sin(angle) * d1};
        if (rows.Miss((a.y + b.y) / 2, std::fabs(a.y - b.y) / 2 + size * 0.015f + 1)) break;
        canvas.DrawLine(a, b, std::max(1.0f, size * 0.015f), WithAlpha(color, color.a * opacity * (1 - age)));
        break;
      }
      case ParticleStyle::kBurst: {
        // Hot blobs thrown out of the middle, yellow to orange.
        const float age = Fraction(t / 0.5 + u0);
        const float angle = 2 * kPi * u1;
        const float d = size * 0.45f * age * (0.4f + 0.6f * u2);
        const float r = size * (0.03f + 0.05f * (1 - age));
        const float y = cy + std::sin(angle) * d;
        if (rows.Miss(y, r)) break;
        Color c = Mix(color, {1.0f, 0.55f + 0.4f * u2, 0.1f, 1}, 0.6f);
        canvas.FillEllipse(cx + std::cos(angle) * d, y, r, r, WithAlpha(c, color.a * opacity * (1 - age)));
        break;
      }
      case ParticleStyle::kRain: {
        const float fall = Fraction(t / (0.5 + 0.3 * u2) + u0);
        const float x = box.x + box.w * Fraction(u1 + fall * 0.08f);
        const float y = box.y + box.h * fall;
        const float length = box.h * 0.045f;
        if (rows.Miss(y + length / 2, length / 2 + box.w * 0.0025f + 1)) break;
        canvas.DrawLine({x, y}, {x - length * 0.25f, y + length}, std::max(1.0f, box.w * 0.0025f),
                        WithAlpha(Mix(color, {0.7f, 0.8f, 1.0f, 1}, 0.6f), color.a * opacity * 0.55f));
        break;
      }
      case ParticleStyle::kSnow: {
        const float fall = Fraction(t / (4.0 + 3.0 * u2) + u0);
        const float sway = 0.02f * std::sin(static_cast<float>(t) * 1.7f + 6.0f * u0);
        const float x = box.x + box.w * Fraction(u1 + sway);
        const float y = box.y + box.h * fall;
        const float r = std::max(1.0f, box.w * (0.004f + 0.006f * u2));
        if (rows.Miss(y, r)) break;
        canvas.FillEllipse(x, y, r, r, WithAlpha(color, color.a * opacity * 0.85f));
        break;
      }
      case ParticleStyle::kHaze: {
        const float drift = Fraction(t / 20.0 + u0);
        const float x = box.x + box.w * (drift * 1.4f - 0.2f);
        const float y = box.y + box.h * u1;
        if (rows.Miss(y, box.h * (0.08f + 0.06f * u2))) break;
        canvas.FillEllipse(x, y, box.w * (0.3f + 0.2f * u2), box.h * (0.08f + 0.06f * u2),
                           WithAlpha(Mix(color, {0.8f, 0.82f, 0.85f, 1}, 0.7f), color.a * opacity * 0.18f));
        break;
      }
    }
  }
}

PictureDraw Placed(const Box& box, float rotation, float opacity) {
  PictureDraw how;
  how.x = box.x;
  how.y = box.y;
  how.width = box.w;
  how.height = box.h;
  how.rotation_degrees = rotation;
  how.opacity = opacity;
  return how;
}

}  // namespace

// Pictures ready drawn, by what makes them look as they do. A screen draws
// the same pictures frame after frame, and a picture made of vector shapes
// costs far more to draw than to copy; one not drawn in the last frame is let
// go, so the cache holds what is on screen and no more.
struct SceneRenderer::PictureCache {
  struct Key {
    std::string id, pattern;
    int width, height;
    float rotation, r, g, b, a, fill;
    int fill_method;
    bool operator<(const Key& o) const {
      return std::tie(id, pattern, width, height, rotation, r, g, b, a, fill, fill_method) <
             std::tie(o.id, o.pattern, o.width, o.height, o.rotation, o.r, o.g, o.b, o.a, o.fill, o.fill_method);
    }
  };
  // A stretch of one row: pixels of one colour (backgrounds and panels are
  // bands of flat colour, painted without reading a bitmap), or pixels kept
  // as they are (an icon's edges), copied from `pixels`. Empty stretches are
  // not kept at all.
  using Run = RowRun;
  struct Entry {
    int width = 0, height = 0;  // the bitmap: the picture's box, or the box it turns in
    int dx = 0, dy = 0;         // the bitmap's corner from the box's
    std::vector<Run> runs;
    std::vector<uint32_t> row_starts;  // the first run of each row, and the end
    std::vector<uint8_t> pixels;
    std::vector<bool> solid_rows;  // rows whose every pixel is solid
    uint64_t used = 0;
    size_t Bytes() const { return pixels.size() + runs.size() * sizeof(Run) + row_starts.size() * 4; }

    // Three pixels alike or more make a run of one colour; fewer are kept
    // as they are, with their neighbours.
    void Encode(const std::vector<uint8_t>& rgba) {
      constexpr int kShortest = 3;
      for (int y = 0; y < height; ++y) {
        row_starts.push_back(static_cast<uint32_t>(runs.size()));
        const uint8_t* row = &rgba[static_cast<size_t>(y) * width * 4];
        int literal = -1;  // where the pixels kept as they are began
        auto end_literal = [&](int at) {
          if (literal < 0) return;
          runs.push_back({literal, at - literal, {}, static_cast<int64_t>(pixels.size())});
          pixels.insert(pixels.end(), row + literal * 4, row + at * 4);
          literal = -1;
        };
        for (int x = 0; x < width;) {
          int end = x + 1;
          while (end < width && std::memcmp(row + end * 4, row + x * 4, 4) == 0) ++end;
          const bool empty = row[x * 4 + 3] == 0;
          if (empty || end - x >= kShortest) {
            end_literal(x);
            if (!empty) {
              Run run{x, end - x, {}, -1};
              std::memcpy(run.rgba, row + x * 4, 4);
              runs.push_back(run);
            }
          } else if (literal < 0) {
            literal = x;
          }
          x = end;
        }
        end_literal(width);
      }
      row_starts.push_back(static_cast<uint32_t>(runs.size()));
    }
  };
  // Past this the pictures go straight onto the canvas (a huge window).
  static constexpr size_t kMaxBytes = size_t{160} << 20;

  std::map<Key, Entry> entries;
  size_t bytes = 0;
  uint64_t render = 0;

  // The full-screen flashes seen, for drawing fewer of them: whether each is
  // showing and whether it was let through when it began.
  struct Flash {
    bool allowed = true;
    uint64_t seen = 0;
  };
  std::map<const GameObject*, Flash> flashes;
  double last_flash = -1e9;  // when the last one let through began, unscaled game seconds

  // How much of a full-screen flash to draw: none when it began too soon
  // after the last one let through, a part of it otherwise.
  float FlashShare(const GameObject& object, double now) {
    auto [it, began] = flashes.try_emplace(&object);
    if (began || it->second.seen + 1 < render) {
      it->second.allowed = now - last_flash >= 1 / kMostFlashesASecond - 1e-6;
      if (it->second.allowed) last_flash = now;
    }
    it->second.seen = render;
    return it->second.allowed ? kReducedFlash : 0;
  }
  void ForgetFlashesGone() {
    std::erase_if(flashes, [this](const auto& f) { return f.second.seen + 1 < render; });
  }

  void ForgetUnused() {
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->second.used == render) {
        ++it;
        continue;
      }
      bytes -= it->second.Bytes();
      it = entries.erase(it);
    }
  }
};

namespace {

// How one pass maps the reference frame onto the canvas, and what it
// carries down the tree.
struct Mapping {
  float scale, x, y;
  float shake_x = 0, shake_y = 0;  // canvas pixels
};
struct Inherited {
  float opacity = 1;
  float dx = 0, dy = 0;  // reference units, from playing animations above
  // The sizes the clips of the objects above give, as one stretch of the
  // reference frame: (x, y) is drawn at grow * (x, y) + (grow_x, grow_y),
  // before the camera's zoom.
  float grow = 1, grow_x = 0, grow_y = 0;
  // The camera's zoom on its things, about a point of the reference frame.
  float zoom = 1, zoom_x = 0, zoom_y = 0;
};

// A picture over the whole reference frame (a backdrop, a flash, a tint, an
// explosion) covers the screen: it stays where the screen is while what is
// on the screen shakes, kicks or is zoomed, so no edge is left bare.
bool Covers(const engine::Rect& r) {
  return r.x <= 0 && r.y <= 0 && r.x + r.width >= engine::kReferenceWidth &&
         r.y + r.height >= engine::kReferenceHeight;
}

// The parts a weapon's art places at its muzzle: the flash (the first, whose
// place the others keep theirs from) and the smoke.
constexpr std::string_view kMuzzleParts[] = {"Muzzle", "Smoke"};
bool IsMuzzlePart(std::string_view name) {
  return std::find(std::begin(kMuzzleParts), std::end(kMuzzleParts), name) != std::end(kMuzzleParts);
}
// A slider's child of this name is its handle: drawn where the value puts
// it along the slider.
constexpr std::string_view kSliderHandle = "Handle";

// A picture placed on whole pixels: the same picture lands the same way
// wherever it moves, so one drawing of it serves every frame.
struct Placement {
  int x, y, width, height;
};
// A layout gone wrong (a size of infinity, say) draws nothing rather than a
// picture the size of memory.
bool Placeable(const PictureDraw& how) {
  constexpr float kFarAway = 1e6f;
  for (float v : {how.x, how.y, how.width, how.height})
    if (!(std::fabs(v) < kFarAway)) return false;
  return true;
}
Placement Snap(const PictureDraw& how) {
  return {static_cast<int>(std::lround(how.x)), static_cast<int>(std::lround(how.y)),
          static_cast<int>(std::lround(how.width)), static_cast<int>(std::lround(how.height))};
}

// Rows drawn together: a band of about this many bytes stays in the
// processor's cache while every layer is drawn over it, so the screen goes
// out to memory once rather than once a layer.
constexpr int kBandBytes = 256 * 1024;

// One frame is worked out first as a list of drawing steps, each with the
// rows it can touch, then drawn band by band.
class Pass {
 public:
  Pass(const ArtLibrary& art, TextRenderer* text, const engine::World& world, Canvas& canvas, Mapping mapping,
       SceneRenderer::PictureCache& cache, bool reduce_flashing)
      : art_(art),
        text_(text),
        world_(world),
        canvas_(canvas),
        map_(mapping),
        cache_(cache),
        reduce_flashing_(reduce_flashing) {}

  void Emit(float top, float bottom, std::function<void()> draw) {
    if (clip_) {
      // Inside a scroll view: nothing of it shows outside the view.
      top = std::max(top, clip_->y);
      bottom = std::min(bottom, clip_->y + clip_->h);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(canvas_.Height(), static_cast<int>(std::ceil(bottom)));
    if (y0 < y1) steps_.push_back({y0, y1, std::move(draw), clip_});
  }

  void Fill(const Box& box, Color c) {
    Emit(box.y, box.y + box.h, [this, box, c] { canvas_.FillRect(box.x, box.y, box.w, box.h, c); });
  }

  void DrawBands() {
    const int band = std::max(16, kBandBytes / std::max(1, canvas_.Width() * 4));
    for (int y = 0; y < canvas_.Height(); y += band) {
      const int end = std::min(canvas_.Height(), y + band);
      canvas_.SetClip(0, static_cast<float>(y), static_cast<float>(canvas_.Width()), static_cast<float>(end - y));
      rows_ = {static_cast<float>(y), static_cast<float>(end)};
      for (const Step& step : steps_) {
        if (step.y0 >= end || step.y1 <= y) continue;
        if (!step.clip) {
          step.draw();
          continue;
        }
        const Box& c = *step.clip;
        const float top = std::max(c.y, static_cast<float>(y));
        const float bottom = std::min(c.y + c.h, static_cast<float>(end));
        canvas_.SetClip(c.x, top, c.w, bottom - top);
        step.draw();
        canvas_.SetClip(0, static_cast<float>(y), static_cast<float>(canvas_.Width()), static_cast<float>(end - y));
      }
    }
    canvas_.ResetClip();
  }

  // The rows of the frame that a screen's backdrop leaves showing through
  // (all of them unless it lies over the whole frame, unturned and unfaded),
  // as [first, end) stretches: only there is anything under it drawn.
  std::vector<std::pair<int, int>> RowsShowingThrough(const GameObject* backdrop, const Inherited& from,
                                                      const Placement& frame) {
    const std::vector<std::pair<int, int>> all = {{frame.y, frame.y + frame.height}};
    if (!backdrop || !backdrop->ActiveInTree() || backdrop->GetComponent<engine::Button>() ||
        backdrop->GetComponent<engine::Toggle>())
      return all;
    const Inherited at = Down(*backdrop, from);
    const auto* image = backdrop->GetComponent<engine::Image>();
    const auto* rect = backdrop->GetComponent<engine::RectTransform>();
    if (at.opacity < 1 || !image || !image->Enabled() || !rect || backdrop->transform.rotation.z != 0) return all;
    PictureDraw how = Placed(ToCanvas(*backdrop, *rect, at), 0, 1);
    how.tint = Clamped(image->GetColor());
    if (image->filled) {
      how.fill = image->FillAmount();
      how.fill_method = image->fill_method;
    }
    const Placement placed = Snap(how);
    const SceneRenderer::PictureCache::Entry* entry = Prepared(image->Sprite(), how);
    if (!entry || placed.x > frame.x || placed.x + placed.width < frame.x + frame.width) return all;
    std::vector<std::pair<int, int>> open;
    for (int y = frame.y; y < frame.y + frame.height; ++y) {
      const int row = y - placed.y;
      const bool solid = row >= 0 && row < entry->height && entry->solid_rows[static_cast<size_t>(row)];
      if (solid) continue;
      if (!open.empty() && open.back().second == y)
        ++open.back().second;
      else
        open.push_back({y, y + 1});
    }
    return open;
  }

  // What an object hands its children: the group opacity, and the move and
  // size of its animation, added to its parent's. A clip with poses moves as
  // they say; any other playing clip gives the kick.
  Inherited Down(const GameObject& object, Inherited from) const {
    if (const auto* group = object.GetComponent<engine::CanvasGroup>()) from.opacity *= Clamp01(group->Alpha());
    const auto* animation = object.GetComponent<engine::Animation>();
    if (animation) from.opacity *= animation->Opacity();
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (!animation || !rect) return from;
    if (animation->Posed()) {
      const engine::Vec2 move = animation->Offset();
      from.dx += move.x;
      from.dy += move.y;
    } else if (animation->IsPlaying()) {
      const float left = static_cast<float>(animation->EndTime() - world_.Time());
      const float length = ClipLength(*animation);
      const float kick = length > 0 ? Clamp01(left / length) : 0;
      from.dx -= kKickBack * rect->rect.width * kick;
      from.dy -= kKickUp * rect->rect.height * kick;
    }
    const float grow = animation->Scale();
    if (grow != 1 && grow > 0 && std::isfinite(grow)) {
      // About the object's middle, where its move has put it.
      const engine::Rect r = rect->ScreenRect();
      const float cx = r.x + r.width / 2 + from.dx, cy = r.y + r.height / 2 + from.dy;
      from.grow_x += from.grow * cx * (1 - grow);
      from.grow_y += from.grow * cy * (1 - grow);
      from.grow *= grow;
    }
    return from;
  }

  // The object and everything under it, parents first.
  void Tree(const GameObject& object, Inherited from, const GameObject* skip = nullptr) {
    if (!object.ActiveInTree() || &object == skip) return;
    const Inherited here = Down(object, from);
    if (here.opacity <= 0) return;  // nothing under a transparent group shows
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (rect) Draw(object, *rect, here);
    const auto* slider = object.GetComponent<engine::Slider>();
    const auto* body = object.GetComponent<engine::Renderer>();
    // A scroll view's content shows through the view only, within any view
    // around it.
    const std::optional<Box> outer = clip_;
    if (rect && object.GetComponent<engine::ScrollView>()) {
      Box view = ToCanvas(object, *rect, here);
      if (outer) {
        const float x0 = std::max(view.x, outer->x), y0 = std::max(view.y, outer->y);
        const float x1 = std::min(view.x + view.w, outer->x + outer->w);
        const float y1 = std::min(view.y + view.h, outer->y + outer->h);
        view = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      }
      clip_ = view;
    }
    for (const auto& child : object.Children()) {
      Inherited down = here;
      if (rect && slider && child->Name() == kSliderHandle) {
        if (!HandleAt(*slider, *rect, *child, down)) continue;
      } else if (rect && body && IsMuzzlePart(child->Name())) {
        if (!AtMuzzle(object, *rect, *body, *child, down)) continue;
      }
      Tree(*child, down, skip);
    }
    clip_ = outer;
  }

  Box ToCanvas(const GameObject& object, const engine::RectTransform& rect, const Inherited& at) const {
    engine::Rect r = rect.ScreenRect();
    if (Covers(r)) return {map_.x + r.x * map_.scale, map_.y + r.y * map_.scale, r.width * map_.scale,
                           r.height * map_.scale};
    const engine::Vec3& scale = object.transform.scale;
    float w = r.width * scale.x, h = r.height * scale.y;
    float x = r.x + (r.width - w) / 2 + at.dx, y = r.y + (r.height - h) / 2 + at.dy;
    if (at.grow != 1 || at.grow_x != 0 || at.grow_y != 0) {
      x = at.grow * x + at.grow_x;
      y = at.grow * y + at.grow_y;
      w *= at.grow;
      h *= at.grow;
    }
    if (at.zoom != 1) {
      x = at.zoom_x + (x - at.zoom_x) * at.zoom;
      y = at.zoom_y + (y - at.zoom_y) * at.zoom;
      w *= at.zoom;
      h *= at.zoom;
    }
    return {map_.x + map_.shake_x + x * map_.scale, map_.y + map_.shake_y + y * map_.scale, w * map_.scale,
            h * map_.scale};
  }

  void Weather(const engine::CameraFilter& filter) {
    const Box screen{map_.x, map_.y, engine::kReferenceWidth * map_.scale, engine::kReferenceHeight * map_.scale};
    const double t = world_.Time();
    auto particles = [this, screen, t](ParticleStyle style, const char* name, int count) {
      Emit(screen.y - screen.h * 0.2f, screen.y + screen.h * 1.2f, [this, screen, t, style, name, count] {
        DrawParticles(canvas_, style, screen, {1, 1, 1, 1}, 1, t, Seed(name), count, rows_);
      });
    };
    if (dynamic_cast<const device::RainFilter*>(&filter)) {
      Fill(screen, {0.1f, 0.12f, 0.2f, 0.18f});
      particles(ParticleStyle::kRain, "rain", 160);
    } else if (dynamic_cast<const device::SnowFilter*>(&filter)) {
      particles(ParticleStyle::kSnow, "snow", 140);
    } else if (dynamic_cast<const device::FogFilter*>(&filter)) {
      Fill(screen, {0.75f, 0.77f, 0.8f, 0.22f});
      particles(ParticleStyle::kHaze, "haze", 14);
    }
  }

  // What the ad networks draw over the app: their views are the phone's,
  // not the app's, so they neither shake nor zoom with it.
  void Adverts(const device::AdScreen& screen) {
    paints_.clear();
    PaintAdverts(screen, paints_);
    Paint();
  }

  // What the services draw over the app and the adverts: the consent form
  // and the notification prompt, which hold still as the adverts do.
  void ServicePrompts(const Overlays& overlays) {
    paints_.clear();
    PaintServicePrompts(world_.GetServices().Get<device::ConsentFormScreen>(),
                        world_.GetServices().Get<device::NotificationPrompt>(), overlays.consent,
                        overlays.prompt_pressed, paints_);
    Paint();
  }

  void Paint() {
    for (AdPaint& paint : paints_) {
      const Box box{map_.x + paint.box.x * map_.scale, map_.y + paint.box.y * map_.scale, paint.box.width * map_.scale,
                    paint.box.height * map_.scale};
      switch (paint.kind) {
        case AdPaint::Kind::kPicture: {
          PictureDraw how = Placed(box, 0, 1);
          how.tint = paint.color;
          Picture(paint.what, how);
          break;
        }
        case AdPaint::Kind::kFill:
          Fill(box, paint.color);
          break;
        case AdPaint::Kind::kText:
          if (!text_) break;
          Emit(box.y, box.y + box.h,
               [this, text = std::move(paint.what), box, px = paint.text_px * map_.scale, color = paint.color,
                align = paint.align] { text_->Draw(canvas_, text, box.x, box.y, box.w, box.h, px, align, color, 1); });
          break;
      }
    }
  }

  void TorchGlow(float glow) {
    glow = Clamp01(glow);
    if (glow <= 0) return;
    // One smooth falloff from the top edge: rings stacked on each other
    // showed as hard grey bands.
    const float cx = map_.x + engine::kReferenceWidth * map_.scale / 2;
    const float cy = map_.y;
    const float r = engine::kReferenceWidth * map_.scale * 0.72f;
    Emit(cy - r, cy + r, [this, cx, cy, r, glow] { canvas_.FillGlow(cx, cy, r, r * 0.8f, {1, 1, 0.95f, glow * 0.7f}); });
  }

 private:
  // Moves a slider's handle to where the slider's value puts it: at the
  // start of the track at the least value, flush with its end at the most.
  // False when the handle has no rectangle of its own.
  static bool HandleAt(const engine::Slider& slider, const engine::RectTransform& track, const GameObject& handle,
                       Inherited& at) {
    const auto* rect = handle.GetComponent<engine::RectTransform>();
    if (!rect) return true;
    const float range = slider.max_value - slider.min_value;
    const float t = range > 0 ? Clamp01((slider.Value() - slider.min_value) / range) : 0;
    at.dx += (track.rect.width - rect->rect.width) * t - rect->rect.x;
    return true;
  }

  // Moves a muzzle part so the flash's middle lies on the muzzle point the
  // weapon's art gives; a weapon whose art gives none shows no muzzle parts.
  bool AtMuzzle(const GameObject& weapon, const engine::RectTransform& body_rect, const engine::Renderer& body,
                const GameObject& part, Inherited& at) const {
    const std::optional<PointF> muzzle = art_.MuzzleOf(body.mesh);
    if (!muzzle) return false;
    const GameObject* flash = nullptr;
    for (const auto& child : weapon.Children())
      if (child->Name() == kMuzzleParts[0]) flash = child.get();
    const auto* anchor = (flash ? flash : &part)->GetComponent<engine::RectTransform>();
    if (!anchor) return true;
    const engine::Rect b = body_rect.rect, a = anchor->rect;
    at.dx += muzzle->x * b.width - (a.x + a.width / 2);
    at.dy += muzzle->y * b.height - (a.y + a.height / 2);
    return true;
  }

  static float ClipLength(const engine::Animation& animation) {
    for (size_t i = 0; i < animation.clips.size(); ++i)
      if (animation.clips[i] == animation.Current()) return i < animation.lengths.size() ? animation.lengths[i] : 0.25f;
    return 0;
  }

  // The picture drawn once into a bitmap of its own (or found so), null
  // when the cache is full.
  const SceneRenderer::PictureCache::Entry* Prepared(const std::string& id, const PictureDraw& how) {
    if (!Placeable(how)) return nullptr;
    const Placement at = Snap(how);
    if (at.width <= 0 || at.height <= 0) return nullptr;
    // Bigger than any screen: drawn straight, clipped, rather than kept.
    constexpr int kLargestSide = 8192;
    if (at.width > kLargestSide || at.height > kLargestSide) return nullptr;
    const float rotation = std::isfinite(how.rotation_degrees) ? std::fmod(how.rotation_degrees, 360.0f) : 0;
    SceneRenderer::PictureCache::Key key{id,
                                         how.pattern,
                                         at.width,
                                         at.height,
                                         rotation,
                                         how.tint.r,
                                         how.tint.g,
                                         how.tint.b,
                                         how.tint.a,
                                         Clamp01(how.fill),
                                         static_cast<int>(how.fill_method)};
    auto it = cache_.entries.find(key);
    if (it == cache_.entries.end()) {
      SceneRenderer::PictureCache::Entry entry;
      entry.width = at.width;
      entry.height = at.height;
      if (rotation != 0) {
        // Room for every corner as the picture turns about its middle.
        const float turn = rotation * kPi / 180;
        const float c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
        const float w = static_cast<float>(at.width), h = static_cast<float>(at.height);
        entry.width = static_cast<int>(std::ceil(w * c + h * s)) + 2;
        entry.height = static_cast<int>(std::ceil(w * s + h * c)) + 2;
        entry.dx = (at.width - entry.width) / 2;
        entry.dy = (at.height - entry.height) / 2;
      }
      const size_t size = static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
      if (cache_.bytes + size > SceneRenderer::PictureCache::kMaxBytes) return nullptr;
      Canvas bitmap(entry.width, entry.height);
      bitmap.Clear({0, 0, 0, 0});
      PictureDraw local = how;
      local.x = static_cast<float>(-entry.dx);
      local.y = static_cast<float>(-entry.dy);
      local.width = static_cast<float>(at.width);
      local.height = static_cast<float>(at.height);
      local.opacity = 1;
      art_.Draw(bitmap, id, local);
      const std::vector<uint8_t>& drawn = bitmap.Pixels();
      const size_t row_bytes = static_cast<size_t>(entry.width) * 4;
      for (int y = 0; y < entry.height; ++y) {
        uint8_t all = 255;
        for (size_t i = 3; i < row_bytes; i += 4) all &= drawn[static_cast<size_t>(y) * row_bytes + i];
        entry.solid_rows.push_back(all == 255);
      }
      entry.Encode(drawn);
      cache_.bytes += entry.Bytes();
      it = cache_.entries.emplace(std::move(key), std::move(entry)).first;
    }
    it->second.used = cache_.render;
    return &it->second;
  }

  void Picture(const std::string& id, const PictureDraw& how) {
    if (how.tint.a <= 0 || how.opacity <= 0 || how.fill <= 0 || !Placeable(how)) return;
    const Placement at = Snap(how);
    if (const auto* entry = Prepared(id, how)) {
      const int x = at.x + entry->dx, y = at.y + entry->dy;
      const float opacity = how.opacity;
      Emit(static_cast<float>(y), static_cast<float>(y + entry->height), [this, entry, x, y, opacity] {
        // Only the band's rows of the picture.
        const int first = std::max(0, static_cast<int>(rows_.top) - y);
        const int last = std::min(entry->height, static_cast<int>(rows_.bottom) - y);
        for (int row = first; row < last; ++row) {
          const uint32_t begin = entry->row_starts[static_cast<size_t>(row)];
          const uint32_t end = entry->row_starts[static_cast<size_t>(row) + 1];
          canvas_.PaintRuns(x, y + row, entry->runs.data() + begin, end - begin, entry->pixels.data(), opacity);
        }
      });
      return;
    }
    PictureDraw snapped = how;
    snapped.x = static_cast<float>(at.x);
    snapped.y = static_cast<float>(at.y);
    snapped.width = static_cast<float>(at.width);
    snapped.height = static_cast<float>(at.height);
    // Turned, it may reach past its box by half its diagonal.
    const float reach = std::hypot(snapped.width, snapped.height) / 2;
    const float middle = snapped.y + snapped.height / 2;
    Emit(middle - reach, middle + reach, [this, id, snapped] { art_.Draw(canvas_, id, snapped); });
  }

  void Draw(const GameObject& object, const engine::RectTransform& rect, const Inherited& at) {
    const Box box = ToCanvas(object, rect, at);
    const float rotation = -object.transform.rotation.z;  // counter-clockwise degrees, drawn clockwise
    float opacity = at.opacity;

    // A control's look: pressed darker, off dimmer, refusing touches grey.
    float shade = 1;
    bool grey = false;
    const auto* button = object.GetComponent<engine::Button>();
    const auto* toggle = object.GetComponent<engine::Toggle>();
    if (button || toggle) {
      if (button && button->Pressed()) shade *= kPressedShade;
      if (toggle && !toggle->IsOn()) shade *= kToggleOffShade;
      if (!engine::Interactable(object)) {
        grey = true;
        opacity *= kDisabledOpacity;
      }
    }
    if (const auto* pointer = object.GetComponent<engine::PointerEvents>();
        pointer && pointer->idle_while && pointer->idle_while->IsOn()) {
      grey = true;
      opacity *= kDisabledOpacity;
    }
    auto look = [&](Color c) {
      c = Clamped(c);
      if (grey) {
        const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = {luma * kDisabledShade, luma * kDisabledShade, luma * kDisabledShade, c.a};
      }
      return Shade(c, shade);
    };

    const auto* image = object.GetComponent<engine::Image>();
    if (image && image->Enabled() && art_.IsDialog(image->Sprite())) {
      // A dialogue holds the eye: what lies behind it is dimmed.
      Fill({map_.x, map_.y, engine::kReferenceWidth * map_.scale, engine::kReferenceHeight * map_.scale},
           {0, 0, 0, kDialogDim * opacity});
    }
    if (toggle && toggle->group && toggle->IsOn() && !grey) {
      // The one chosen of a group stands out: a lit frame round it and a bar under it.
      const float grow = std::min(box.w, box.h) * kSelectedFrame;
      Picture(std::string(kSelectedPicture),
              Placed({box.x - grow, box.y - grow, box.w + 2 * grow, box.h + 2 * grow}, rotation, opacity));
    }
    if (image && image->Enabled() && !EmptyBacking(object, button || toggle)) {
      PictureDraw how = Placed(box, rotation, opacity);
      if (reduce_flashing_ && IsFlash(object, rect, image->GetColor().a * opacity))
        how.opacity *= cache_.FlashShare(object, world_.UnscaledTime());
      how.tint = look(image->GetColor());
      if (image->filled) {
        how.fill = image->FillAmount();
        how.fill_method = image->fill_method;
      }
      Picture(image->Sprite(), how);
    }
    const auto* body = object.GetComponent<engine::Renderer>();
    if (body && body->Enabled()) {
      PictureDraw how = Placed(box, rotation, opacity);
      how.tint = look({1, 1, 1, 1});
      if (!body->Materials().empty()) {
        how.tint = look(body->Materials().front().color);
        how.pattern = body->Materials().front().texture;
      }
      Picture(body->mesh, how);
    }
    const auto* text = object.GetComponent<engine::Text>();
    if (text && text_ && text->Enabled() && !text->Value().empty()) {
      const float zoom = Covers(rect.ScreenRect()) ? 1 : at.zoom * at.grow;
      const float pixels = static_cast<float>(text->font_size) * map_.scale * object.transform.scale.y * zoom;
      const Color color = look(text->color);
      const engine::Text::Align align = text->align;
      Emit(box.y, box.y + box.h, [this, value = &text->Value(), box, pixels, align, color, opacity] {
        text_->Draw(canvas_, *value, box.x, box.y, box.w, box.h, pixels, align, color, opacity);
      });
    }
    const auto* particles = object.GetComponent<engine::ParticleSystem>();
    if (particles && particles->IsPlaying()) {
      const ParticleStyle style =
          StyleFor(image ? std::string_view(image->Sprite()) : std::string_view(), object.Name());
      const Color color = particles->StartColor();
      const double t = world_.Time();
      const uint32_t seed = Seed(object.Name());
      // Smoke rises and bursts fly a little past the box.
      const float reach = std::max(box.w, box.h) * 0.3f;
      Emit(box.y - reach, box.y + box.h + reach, [this, style, box, color, opacity, t, seed] {
        DrawParticles(canvas_, style, box, color, opacity, t, seed, style == ParticleStyle::kSmoke ? 24 : 36, rows_);
      });
    }
  }

  // A backing picture whose every part is hidden (the bullet row of a
  // weapon without one) has nothing to back, and is not drawn.
  static bool EmptyBacking(const GameObject& object, bool control) {
    if (control || object.Children().empty() || object.GetComponent<engine::Text>()) return false;
    for (const auto& child : object.Children())
      if (child->ActiveSelf()) return false;
    return true;
  }

  // A picture shown over the whole screen that is not a screen's backdrop.
  static bool IsFlash(const GameObject& object, const engine::RectTransform& rect, float alpha) {
    if (alpha <= 0.02f || !Covers(rect.ScreenRect())) return false;
    const GameObject* layer = object.Parent();
    return !(layer && !layer->Parent() && Backdrop(*layer) == &object);
  }

  const ArtLibrary& art_;
  TextRenderer* text_;
  const engine::World& world_;
  struct Step {
    int y0, y1;  // the rows it may touch
    std::function<void()> draw;
    std::optional<Box> clip;  // a scroll view's, when it draws inside one
  };

  Canvas& canvas_;
  Mapping map_;
  SceneRenderer::PictureCache& cache_;
  std::vector<Step> steps_;
  Rows rows_{0, 0};  // the band being drawn
  std::optional<Box> clip_;  // the scroll view being walked, if any
  bool reduce_flashing_ = false;
  std::vector<AdPaint> paints_;
};

}  // namespace

void SceneRenderer::Render(const engine::World& world, Canvas& canvas, const Overlays& overlays) const {
  canvas.ResetClip();
  const Viewport view = FitReference(canvas.Width(), canvas.Height());
  if (view.scale <= 0) {
    canvas.Clear(kLetterbox);
    return;
  }
  // No clear first: the frame and the bars between them cover every pixel.

  if (!cache_) cache_ = std::make_shared<PictureCache>();
  ++cache_->render;
  const Mapping mapping{view.scale, static_cast<float>(view.x), static_cast<float>(view.y), overlays.shake_x,
                        overlays.shake_y};
  Pass pass(art_, text_, world, canvas, mapping, *cache_, overlays.reduce_flashing);

  const DrawOrder order = StackRoots(world);
  const auto& layers = order.layers;
  // The camera's background shows only where the first backdrop does not
  // lie solid: a full screen of it costs as much as the backdrop itself.
  // Looked up every frame: a walk over the components in creation order,
  // linear but short at a scene's few hundred (a camera is made early).
  const engine::Camera* camera = world.FindObjectOfType<engine::Camera>();
  const Box frame{static_cast<float>(view.x), static_cast<float>(view.y), static_cast<float>(view.width),
                  static_cast<float>(view.height)};
  const GameObject* first_layer = nullptr;
  for (const GameObject* layer : layers)
    if (Backdrop(*layer)) {
      first_layer = layer;
      break;
    }
  Color background = camera ? Clamped(camera->background) : Color{0, 0, 0, 1};
  background.a = 1;
  const std::vector<std::pair<int, int>> showing =
      pass.RowsShowingThrough(first_layer ? Backdrop(*first_layer) : nullptr,
                              first_layer ? pass.Down(*first_layer, {}) : Inherited{},
                              {view.x, view.y, view.width, view.height});
  for (const auto& [first, end] : showing)
    pass.Fill({frame.x, static_cast<float>(first), frame.w, static_cast<float>(end - first)}, background);
  for (const GameObject* layer : layers)
    if (const GameObject* backdrop = Backdrop(*layer)) pass.Tree(*backdrop, pass.Down(*layer, {}));
  for (const GameObject* thing : order.camera_things) {
    const CameraZoom zoom = CameraZoomOf(world, *thing);
    Inherited at;
    at.zoom = zoom.zoom;
    at.zoom_x = zoom.x;
    at.zoom_y = zoom.y;
    pass.Tree(*thing, at);
  }
  if (camera && camera->Object().ActiveInTree())
    for (const engine::CameraFilter* filter : camera->Filters())
      if (filter->Enabled()) pass.Weather(*filter);
  for (const GameObject* layer : layers) pass.Tree(*layer, {}, Backdrop(*layer));
  for (const GameObject* layer : order.survivors) pass.Tree(*layer, {});
  if (const device::AdScreen* ads = world.GetServices().Get<device::AdScreen>()) pass.Adverts(*ads);
  pass.ServicePrompts(overlays);
  pass.TorchGlow(overlays.torch_glow);

  // The bars go on last: a shake or a widget past the frame's edge stays
  // inside the frame.
  const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
  const float fx0 = frame.x, fy0 = frame.y, fx1 = frame.x + frame.w, fy1 = frame.y + frame.h;
  pass.Fill({0, 0, w, fy0}, kLetterbox);
  pass.Fill({0, fy1, w, h - fy1}, kLetterbox);
  pass.Fill({0, fy0, fx0, fy1 - fy0}, kLetterbox);
  pass.Fill({fx1, fy0, w - fx1, fy1 - fy0}, kLetterbox);
  pass.DrawBands();
  cache_->ForgetUnused();
  cache_->ForgetFlashesGone();
}

bool SaveScreenshot(const engine::World& world, const ArtLibrary& art, TextRenderer* text, const std::string& path,
                    std::string* problem, const Overlays& overlays, int width, int height) {
  if (width <= 0 || height <= 0) {
    if (problem)
      *problem =
          "a screenshot of " + std::to_string(width) + "x" + std::to_string(height) + " pixels; expected at least 1x1";
    return false;
  }
  Canvas canvas(width, height);
  SceneRenderer(art, text).Render(world, canvas, overlays);
  return WritePng(canvas, path, problem);
}

}  // namespace desktop
