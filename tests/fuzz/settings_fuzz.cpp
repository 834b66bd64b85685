// Any text handed to the settings reader gets settings or a ContentError of
// one line, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "game/screens/app_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)scenes::AppSettings::Parse("settings.json", text);
  } catch (const engine::content::ContentError& error) {
    if (std::strchr(error.what(), '\n') != nullptr) {
      std::fprintf(stderr, "settings error is not one line: %s\n", error.what());
      std::abort();
    }
  }
  return 0;
}
