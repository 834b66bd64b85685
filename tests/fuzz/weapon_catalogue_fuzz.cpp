// Any text handed to the weapon catalogue reader gets a catalogue or a
// CatalogueError of one line, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "game/content/weapon_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const scenes::WeaponCatalogue catalogue = scenes::ParseWeaponCatalogue("weapons.json", text);
    // What the screens ask of every catalogue it accepts.
    (void)catalogue.LargestGunLoad();
  } catch (const scenes::CatalogueError& error) {
    if (std::strchr(error.what(), '\n') != nullptr) {
      std::fprintf(stderr, "catalogue error is not one line: %s\n", error.what());
      std::abort();
    }
  }
  return 0;
}
