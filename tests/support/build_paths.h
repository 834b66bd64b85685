#pragma once

// The app and engine demo binaries this build made and the checkout it was
// built from. Their values are written by the build into a source of its
// own (tests/CMakeLists.txt), so no test's compile line names a path and a
// second checkout reuses the compiled tests from ccache. Every test file
// sees this header through the precompiled header.
namespace support {
extern const char* const kArmoryBinary;
extern const char* const kArmoryEngineDemoBinary;
extern const char* const kArmorySourceDir;
}  // namespace support

#define ARMORY_BINARY (::support::kArmoryBinary)
#define ARMORY_ENGINE_DEMO_BINARY (::support::kArmoryEngineDemoBinary)
#define ARMORY_SOURCE_DIR (::support::kArmorySourceDir)
