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
  // A text too large for its box at that size is set smaller until it fits
  // a little inside the box (a caption touching its control's edges reads
  // as spilling out of it); sentences wrap to the box first.
  virtual void Draw(Canvas& canvas, std::string_view text, float x, float y, float w, float h, float pixel_size,
                    engine::Text::Align align, engine::Color color, float opacity) = 0;

  // How Draw sets a text in a box of w x h canvas pixels asked at
  // `pixel_size`: the size it uses and the width and height of the set text.
  struct Fitted {
    int pixel_size = 0;
    int width = 0, height = 0;
  };
  virtual Fitted Fit(std::string_view text, float w, float h, float pixel_size) {
    (void)text, (void)w, (void)h;
    return {static_cast<int>(pixel_size), 0, 0};
  }
};

}  // namespace desktop
