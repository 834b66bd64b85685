#include "app/session/app_session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/app_scenes.h"
#include "platform/engine/sqlite_prefs.h"
#include "platform/engine/shown_input.h"

namespace armory {

namespace {

namespace fs = std::filesystem;

// The store's values between the worlds of one session, when nothing is
// kept on disk.
class MemoryStore : public engine::PrefBackend {
 public:
  std::map<std::string, engine::PrefValue, std::less<>> LoadAll() override { return values_; }
  bool Write(const std::map<std::string, std::optional<engine::PrefValue>, std::less<>>& changes) override {
    for (const auto& [key, value] : changes) {
      if (value)
        values_[key] = *value;
      else
        values_.erase(key);
    }
    return true;
  }

 private:
  std::map<std::string, engine::PrefValue, std::less<>> values_;
};

// Each world's store reads and writes the session's, which outlives it.
class SessionStore : public engine::PrefBackend {
 public:
  explicit SessionStore(engine::PrefBackend& store) : store_(store) {}
  std::map<std::string, engine::PrefValue, std::less<>> LoadAll() override { return store_.LoadAll(); }
  bool Write(const std::map<std::string, std::optional<engine::PrefValue>, std::less<>>& changes) override {
    return store_.Write(changes);
  }

 private:
  engine::PrefBackend& store_;
};

// The durable store in `dir`. A folder given on the command line that cannot
// be used ends the session; the app's own folder only costs this session its
// memory.
bool OpenStore(const SessionOptions& options, std::ostream& err, std::unique_ptr<engine::PrefBackend>& out) {
  const bool given = !options.data_dir.empty();
  if (!given && !options.default_data_dir) {
    out = std::make_unique<MemoryStore>();
    return true;
  }
  const fs::path dir = given ? fs::path(options.data_dir) : engine::DefaultDataDir();
  std::error_code ec;
  const bool is_file = fs::exists(dir, ec) && !fs::is_directory(dir, ec);
  if (!is_file) ec = engine::CreatePrivateFolder(dir);
  if (is_file || ec || !fs::is_directory(dir, ec)) {
    const std::string why = is_file ? std::string("it is a file") : "cannot create it (" + ec.message() + ")";
    if (given) {
      err << "armory: --data-dir " << engine::ShownInput(dir.string()) << ": " << why
          << "; expected a folder that exists or can be created\n";
      return false;
    }
    err << "armory: the data folder " << engine::ShownInput(dir.string()) << ": " << why
        << "; nothing is kept after this session\n";
    out = std::make_unique<MemoryStore>();
    return true;
  }
  engine::SqlitePrefsOpen open = engine::OpenSqlitePrefs(dir);
  if (!open.problem.empty()) err << open.problem << '\n';
  out = std::move(open.backend);
  // A store that could not be opened at all still serves the session.
  if (!out) out = std::make_unique<MemoryStore>();
  return true;
}

// The folder the session keeps its store in, or empty for one in memory.
fs::path StoreFolder(const SessionOptions& options) {
  if (!options.data_dir.empty()) return options.data_dir;
  if (options.default_data_dir) return engine::DefaultDataDir();
  return {};
}

// One app per data folder: a second would write the same store without a
// word. The lock is the kernel's, on the folder itself, so it leaves no file
// behind and goes with the process however that ends. The open descriptor,
// or -1 when the folder is not there; -2 when another process holds it.
int LockFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held ? -2 : -1;
}

}  // namespace

AppDefinition ArmoryApp() {
  return {RegisterAppScenes, std::string(FirstScene()), std::string(GameplayScene()), OpenGameplay};
}

AppSession::AppSession(AppDefinition app) : app_(std::move(app)) {}

AppSession::~AppSession() {
  EndWorld();
  if (json_) json_->flush();
  store_.reset();
  if (folder_lock_ >= 0) ::close(folder_lock_);
}

bool AppSession::Open(const SessionOptions& options, std::ostream& err) {
  if (!options.remote_values_path.empty()) {
    if (std::string problem = ReadRemoteValues(options.remote_values_path, remote_values_); !problem.empty()) {
      err << problem << '\n';
      return false;
    }
  }
  // Before anything is written: a folder in use is left exactly as it is.
  const fs::path folder = StoreFolder(options);
  if (!folder.empty()) {
    folder_lock_ = LockFolder(folder);
    if (folder_lock_ == -2) {
      err << "armory: the data folder " << engine::ShownInput(folder.string())
          << " is in use by another Armory; expected one app at a time on a data folder\n";
      return false;
    }
  }
  screenshots_ = options.screenshots;
  if (!desktop::PrepareScreenshots(screenshots_, err)) return false;
  json_ = options.json_lines;
  if (!options.trace_path.empty()) {
    if (!json_file_.Open(options.trace_path)) {
      err << "armory: cannot write the trace to " << engine::ShownInput(options.trace_path) << " ("
          << std::strerror(errno) << "); expected a file that can be created\n";
      return false;
    }
    trace_path_ = options.trace_path;
    json_ = &json_file_;
  }
  if (!options.data_dir.empty())
    data_dir_ = options.data_dir;
  else if (options.default_data_dir)
    data_dir_ = engine::DefaultDataDir().string();
  const bool opened = OpenStore(options, err, store_);
  // A folder made just now is locked once it is there.
  if (opened && !folder.empty() && folder_lock_ < 0) folder_lock_ = std::max(LockFolder(folder), -1);
  return opened;
}

std::string AppSession::TraceProblem() const {
  if (!json_) return {};
  const int error = json_ == &json_file_ ? json_file_.Error() : 0;
  if (!error && !json_->bad()) return {};
  std::string line = "armory: cannot write the trace";
  if (!trace_path_.empty()) line += " to " + engine::ShownInput(trace_path_);
  line += " (";
  line += error ? std::strerror(error) : "the stream failed";
  line += "); expected a file that can be written in full, on a disk with room for it";
  return line;
}

engine::World& AppSession::StartWorld(engine::TraceSink* sink) {
  EndWorld();
  world_ = std::make_unique<engine::World>(
      std::make_unique<engine::Preferences>(std::make_unique<SessionStore>(*store_)));
  app_.register_scenes(*world_);
  world_->SetTraceSink(sink);
  platform_ = std::make_unique<sim::SimPlatform>(*world_);
  // The server outlives the app: every launch of the session finds them.
  for (const auto& [key, text] : remote_values_) platform_->Firebase().SetServerValue(key, text);
  ++launches_;
  return *world_;
}

void AppSession::EndWorld() {
  if (!world_) return;
  // The phone's services go before their world. What the world does while
  // it is torn down is no longer the app's: it stays out of the trace.
  platform_.reset();
  world_->SetRenderHook(nullptr);
  world_->SetTraceSink(nullptr);
  // What the app wrote since its last frame (its quit, say) reaches the store.
  world_->Prefs().Flush();
  world_.reset();
}

}  // namespace armory
