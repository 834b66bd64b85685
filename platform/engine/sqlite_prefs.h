#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/preferences.h"

namespace engine {

// The store's file name inside the data folder.
inline constexpr std::string_view kPrefsFileName = "preferences.sqlite3";

// $XDG_DATA_HOME/armory when that is set to an absolute path, otherwise
// ~/.local/share/armory.
std::filesystem::path DefaultDataDir();

struct SqlitePrefsOpen {
  // Null when no durable store could be had; the app then keeps its
  // preferences in memory for this run.
  std::unique_ptr<PrefBackend> backend;
  // Empty when all went well, otherwise one line for the log saying what was
  // wrong and what was done about it.
  std::string problem;
};

// Opens (creating when missing) data_dir/preferences.sqlite3. A file that is
// not a sound preference store is moved aside to preferences.sqlite3.damaged
// (or .damaged.1, .damaged.2, ...) and a fresh store takes its place; the old
// file is never deleted or overwritten.
SqlitePrefsOpen OpenSqlitePrefs(const std::filesystem::path& data_dir);

}  // namespace engine
