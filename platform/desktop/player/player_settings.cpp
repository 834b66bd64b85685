/*
 * Keeps the player's settings as text, one `name=value` line each. Loading starts from the
 * defaults and lets each good line override them; saving replaces the whole file from the struct,
 * so lines added by hand are lost. Both take a null `problem`, and then fail without a message.
 */
#include "platform/desktop/player/player_settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/engine/shown_input.h"

namespace desktop {

namespace {

constexpr const char* kReduceFlashing = "reduce_flashing";

// Carriage returns go too, so a file with Windows line endings still yields "1" and not "1\r".
std::string Trimmed(std::string s) {
  const auto not_space = [](unsigned char c) { return c != ' ' && c != '\t' && c != '\r'; };
  while (!s.empty() && !not_space(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && !not_space(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

}  // namespace

PlayerSettings LoadPlayerSettings(const std::filesystem::path& dir, std::string* problem) {
  PlayerSettings settings;
  const std::filesystem::path path = dir / kPlayerSettingsFile;
  std::error_code ec;
  // With `ec` a failed lookup does not throw: it gives false and counts as a missing file.
  if (!std::filesystem::exists(path, ec)) return settings;
  std::ifstream in(path);
  if (!in) {
    if (problem)
      *problem = "armory: cannot read " + path.string() + " (" + std::strerror(errno) +
                 "); the player's settings are the defaults";
    return settings;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    // Without an equals sign the whole line is the name and the value is empty, which the test
    // below rejects. " reduce_flashing = 1" gives "reduce_flashing" and "1".
    const std::string name = equals == std::string::npos ? line : Trimmed(line.substr(0, equals));
    const std::string value = equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1));
    // When the name is repeated, the last good line wins. Of several bad lines only the first is
    // reported, since `problem` is then no longer empty.
    if (name == kReduceFlashing && (value == "0" || value == "1")) {
      settings.reduce_flashing = value == "1";
    } else if (problem && problem->empty()) {
      *problem = "armory: " + path.string() + ":" + std::to_string(number) + ": " + engine::Quoted(line) +
                 "; expected reduce_flashing=0 or reduce_flashing=1";
    }
  }
  return settings;
}

bool SavePlayerSettings(const std::filesystem::path& dir, const PlayerSettings& settings, std::string* problem) {
  const std::filesystem::path path = dir / kPlayerSettingsFile;
  std::ofstream out(path, std::ios::trunc);
  if (out) {
    out << "# The player window's own settings.\n"
        << kReduceFlashing << '=' << (settings.reduce_flashing ? 1 : 0) << '\n';
    // Forces the buffered text out now, so a full disk shows in the stream's state before the
    // check below.
    out.flush();
  }
  if (!out) {
    if (problem)
      *problem = "armory: cannot write " + path.string() + " (" + std::strerror(errno) +
                 "); expected a data folder that can be written";
    return false;
  }
  return true;
}

}  // namespace desktop
