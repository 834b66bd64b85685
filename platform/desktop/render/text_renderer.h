#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/desktop/render/canvas.h"
#include "platform/engine/widgets.h"

namespace desktop {

// Draws texts with a TrueType font found on the machine at run time
// (DejaVu Sans from Debian's fonts-dejavu-core). Without a font, Open says
// what is missing in one line and every text is skipped.
class TextRenderer {
 public:
  static std::unique_ptr<TextRenderer> Open(std::string* problem);
  virtual ~TextRenderer() = default;
  // Draws `text` in the box (canvas pixels), aligned as asked, at the given
  // pixel size, clipped to the box.
  virtual void Draw(Canvas& canvas, std::string_view text, float x, float y, float w, float h, float pixel_size,
                    engine::Text::Align align, engine::Color color, float opacity) = 0;
};

}  // namespace desktop
