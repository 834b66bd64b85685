#include "platform/desktop/render/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace desktop {

namespace {

// Where Debian, Fedora, Arch and a hand install put DejaVu Sans; the bold
// face first, as the screens' captions are set in it.
constexpr const char* kFontPlaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

// A frame shows a few dozen texts; past this many kept, the ones of screens
// long gone are let go all at once.
constexpr size_t kMaxCachedTexts = 512;
// Sizes past this are a mistake somewhere (a font size of 255 from a stored
// value, say); they are drawn at this size rather than making huge pictures.
constexpr int kMaxPixelSize = 400;
// A text made smaller to fit keeps this part of its box's width clear on
// each side, and is never set below the smallest size that still reads.
constexpr float kFitInset = 0.06f;
constexpr int kSmallestFitted = 6;

// A text rendered once: its coverage, one byte a pixel.
struct RenderedText {
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

class TtfTextRenderer : public TextRenderer {
 public:
  explicit TtfTextRenderer(std::string path) : path_(std::move(path)) {}
  ~TtfTextRenderer() override {
    cache_.clear();
    for (auto& [size, font] : fonts_)
      if (font) TTF_CloseFont(font);
    TTF_Quit();
  }

  // Opens the font once at a middle size, so a file that is no font is
  // found out at start-up rather than at the first text.
  bool Check(std::string* problem) {
    if (Font(48)) return true;
    if (problem) *problem = "cannot use the font " + path_ + " (" + TTF_GetError() + "); expected a TrueType font file";
    return false;
  }

  void Draw(Canvas& canvas, std::string_view text, float x, float y, float w, float h, float pixel_size,
            engine::Text::Align align, engine::Color color, float opacity) override {
    if (text.empty() || !(w > 0) || !(h > 0) || !(pixel_size >= 1) || !(opacity > 0)) return;
    const RenderedText* rendered = Set(text, w, h, pixel_size, align);
    if (!rendered || rendered->width == 0) return;

    float left = x;
    if (align == engine::Text::Align::Center) left = x + (w - static_cast<float>(rendered->width)) / 2;
    if (align == engine::Text::Align::Right) left = x + w - static_cast<float>(rendered->width);
    const float top = y + (h - static_cast<float>(rendered->height)) / 2;
    const int px = static_cast<int>(std::lround(left)), py = static_cast<int>(std::lround(top));

    // Only the part inside the box shows.
    const int bx0 = static_cast<int>(std::floor(x)), by0 = static_cast<int>(std::floor(y));
    const int bx1 = static_cast<int>(std::ceil(x + w)), by1 = static_cast<int>(std::ceil(y + h));
    const int sx0 = std::max(0, bx0 - px), sy0 = std::max(0, by0 - py);
    const int sx1 = std::min(rendered->width, bx1 - px), sy1 = std::min(rendered->height, by1 - py);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    engine::Color c{std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f), std::clamp(color.b, 0.0f, 1.0f),
                    std::clamp(color.a, 0.0f, 1.0f) * std::clamp(opacity, 0.0f, 1.0f)};
    canvas.BlitMask(rendered->coverage.data() + static_cast<size_t>(sy0) * rendered->width + sx0, sx1 - sx0, sy1 - sy0,
                    rendered->width, px + sx0, py + sy0, c);
  }

  Fitted Fit(std::string_view text, float w, float h, float pixel_size) override {
    Fitted fitted;
    if (text.empty() || !(w > 0) || !(h > 0) || !(pixel_size >= 1)) return fitted;
    int size = 0;
    const RenderedText* rendered = Set(text, w, h, pixel_size, engine::Text::Align::Center, &size);
    fitted.pixel_size = size;
    if (rendered) fitted.width = rendered->width, fitted.height = rendered->height;
    return fitted;
  }

 private:
  using Key = std::tuple<int, int, int, std::string>;  // size, wrap width, alignment, text

  // The text set for its box: at the size asked when it fits the box, else
  // at the largest size that fits inside the box's inset. Sentences wrap to
  // the width; a single word stays whole, as a caption broken inside a word
  // reads worse than a smaller one.
  const RenderedText* Set(std::string_view text, float w, float h, float pixel_size, engine::Text::Align align,
                          int* used = nullptr) {
    const bool sentence = text.find(' ') != std::string_view::npos;
    int size = std::min(kMaxPixelSize, static_cast<int>(std::lround(pixel_size)));
    const std::string words(text);
    auto fits = [](const RenderedText* r, float width, float height) {
      return !r || (static_cast<float>(r->width) <= width + 0.5f && static_cast<float>(r->height) <= height + 0.5f);
    };
    const RenderedText* rendered = Rendered(words, size, sentence ? static_cast<int>(std::floor(w)) : 0, align);
    if (!fits(rendered, w, h) && size > kSmallestFitted) {
      const float inner = w * (1 - 2 * kFitInset);
      const int wrap = sentence ? std::max(1, static_cast<int>(std::floor(inner))) : 0;
      // A first guess from how far over it is, then down a pixel at a time.
      const float over = std::max(static_cast<float>(rendered->width) / inner, static_cast<float>(rendered->height) / h);
      size = std::clamp(static_cast<int>(std::floor(static_cast<float>(size) / std::max(over, 1.0f))), kSmallestFitted,
                        size - 1);
      for (;;) {
        rendered = Rendered(words, size, wrap, align);
        if (fits(rendered, inner, h) || size <= kSmallestFitted) break;
        --size;
      }
    }
    if (used) *used = size;
    return rendered;
  }

  TTF_Font* Font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path_.c_str(), size);
    fonts_[size] = font;  // a failure is remembered too: no retry every frame
    return font;
  }

  const RenderedText* Rendered(const std::string& text, int size, int wrap, engine::Text::Align align) {
    Key key{size, wrap, static_cast<int>(align), text};
    auto it = cache_.find(key);
    if (it != cache_.end()) return &it->second;
    if (cache_.size() >= kMaxCachedTexts) cache_.clear();
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == engine::Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == engine::Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
    RenderedText& out = cache_[key];
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!surface) return &out;  // text the font cannot set: drawn as nothing, and not tried again
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return &out;
    out.width = argb->w;
    out.height = argb->h;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    SDL_LockSurface(argb);
    for (int y = 0; y < out.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < out.width; ++x) out.coverage[static_cast<size_t>(y) * out.width + x] = row[x] >> 24;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return &out;
  }

  std::string path_;
  std::map<int, TTF_Font*> fonts_;
  std::map<Key, RenderedText> cache_;
};

// The ARMORY_FONT setting when given, else the first standard place that
// has the file.
std::string FindFont(std::string* problem) {
  if (const char* setting = std::getenv("ARMORY_FONT"); setting && *setting) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(setting, ec)) return setting;
    if (problem)
      *problem = std::string("ARMORY_FONT names ") + setting + ", which is not a file; expected a TrueType font file";
    return {};
  }
  for (const char* place : kFontPlaces) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(place, ec)) return place;
  }
  if (problem)
    *problem =
        "no font found: texts are not drawn; expected DejaVu Sans (the fonts-dejavu-core package) in "
        "/usr/share/fonts/truetype/dejavu/, or ARMORY_FONT naming a TrueType font file";
  return {};
}

}  // namespace

std::unique_ptr<TextRenderer> TextRenderer::Open(std::string* problem) {
  const std::string path = FindFont(problem);
  if (path.empty()) return nullptr;
  // SDL_ttf needs no display, and no SDL_Init: only FreeType.
  if (TTF_Init() != 0) {
    if (problem) *problem = std::string("cannot start the font library (") + TTF_GetError() + "); texts are not drawn";
    return nullptr;
  }
  auto renderer = std::make_unique<TtfTextRenderer>(path);
  if (!renderer->Check(problem)) return nullptr;
  return renderer;
}

}  // namespace desktop
