// Any text handed to the picture descriptions reader gets a library or an
// ArtError of one line, never a crash; what it accepts can be drawn.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/desktop/render/art.h"
#include "platform/desktop/render/canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const desktop::ArtLibrary library = desktop::ArtLibrary::Parse(text, "art.json");
    // Small, so a picture of many shapes still costs little to draw.
    desktop::Canvas canvas(24, 24);
    for (const std::string& id : library.Ids()) {
      desktop::PictureDraw how;
      how.width = 20;
      how.height = 16;
      how.x = 2;
      how.y = 4;
      how.rotation_degrees = 30;
      how.pattern = id;
      library.Draw(canvas, id, how);
    }
  } catch (const desktop::ArtError& error) {
    if (std::strchr(error.what(), '\n') != nullptr) {
      std::fprintf(stderr, "art error is not one line: %s\n", error.what());
      std::abort();
    }
  }
  return 0;
}
