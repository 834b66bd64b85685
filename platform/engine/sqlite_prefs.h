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

// Makes the folder and every missing folder above it, each only its
// owner's (0700): the store in it holds the person's consent answers.
// Folders that exist already keep their modes.
std::error_code CreatePrivateFolder(const std::filesystem::path& dir);

struct SqlitePrefsOpen {
  // Null when no durable store could be had; the app then keeps its
  // preferences in memory for this run.
  std::unique_ptr<PrefBackend> backend;
  // Empty when all went well, otherwise one line for the log saying what was
  // wrong and what was done about it.
  std::string problem;
};

// How the file is reached. The defaults are the app's; tests change them to
// reach failures a real disk gives only rarely.
struct SqlitePrefsOptions {
  // A registered sqlite3_vfs to open the file through; null for SQLite's own.
  const char* vfs = nullptr;
  // SQLite's limit on the bytes of one value or row; 0 keeps SQLite's.
  int length_limit = 0;
};

// Opens (creating when missing) data_dir/preferences.sqlite3.
//
// A file that is not a sound preference store, or whose writes would fail
// for a reason that does not go away, is damaged: it is moved aside to
// preferences.sqlite3.damaged (or .damaged.1, .damaged.2, ...) and a fresh
// store takes its place; the old file is never deleted or overwritten.
//
// A store this process may not read or write, or one that cannot be used
// right now (locked, disk full, an I/O error), is left exactly as it is and
// the run keeps its changes in memory; a readable one still lends this run
// its values. A row that does not hold a value of its kind is reported and
// skipped, and the rest of the store is used.
SqlitePrefsOpen OpenSqlitePrefs(const std::filesystem::path& data_dir,
                                const SqlitePrefsOptions& options = {});

}  // namespace engine
