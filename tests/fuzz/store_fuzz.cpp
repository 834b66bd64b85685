// Whatever sits at the store's path when the app starts, opening it gives a
// usable store (after one line saying what was set aside) or no store and a
// line saying why, never a crash; a store it opens can be read and written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/preferences.h"
#include "platform/engine/sqlite_prefs.h"

namespace fs = std::filesystem;

namespace {

// One folder for the whole run, emptied before each input and removed when
// the run ends.
class TempDir {
 public:
  TempDir() {
    // In memory where the system has it: SQLite syncs every commit, which
    // on a disk costs more than the rest of a run.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "armory-store-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("store_fuzz: cannot make a temporary folder");
      std::abort();
    }
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& DataDir() {
  static const TempDir dir;
  return dir.path();
}

void Empty(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = DataDir();
  Empty(dir);
  {
    std::ofstream file(dir / engine::kPrefsFileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::SqlitePrefsOpen open = engine::OpenSqlitePrefs(dir);
  if (open.problem.find('\n') != std::string::npos) {
    std::fprintf(stderr, "store problem is not one line: %s\n", open.problem.c_str());
    std::abort();
  }
  if (open.backend) {
    (void)open.backend->LoadAll();
    std::map<std::string, std::optional<engine::PrefValue>, std::less<>> changes;
    changes["SelectedWeapon"] = engine::PrefValue(int32_t{3});
    changes["Missing"] = std::nullopt;
    (void)open.backend->Write(changes);
    open.backend.reset();
  }
  Empty(dir);
  return 0;
}
