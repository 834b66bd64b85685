#pragma once

#include <filesystem>
#include <string>

namespace desktop {

// The player's own settings, kept in a small file of its own in the data
// folder: they are the window's business, not the app's, so they stay out
// of the app's preference store and its trace.
struct PlayerSettings {
  // Full-screen flashes drawn fewer and softer (see Overlays).
  bool reduce_flashing = false;
};

// The file's name in the data folder.
inline constexpr const char* kPlayerSettingsFile = "player_settings.txt";

// Reads the settings from `dir`; a missing file is the defaults. A file that
// cannot be read, or a line that is not `name=value` with a known name and a
// value of 0 or 1, is one line in `problem` (the rest is still read).
PlayerSettings LoadPlayerSettings(const std::filesystem::path& dir, std::string* problem);
// Writes them; false and a one-line reason when the file cannot be written.
bool SavePlayerSettings(const std::filesystem::path& dir, const PlayerSettings& settings, std::string* problem);

}  // namespace desktop
