#include "platform/engine/sqlite_prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// 'ARMO': marks the file as ours, so a stray database of another program that
// happens to sit at our path is never mistaken for our store.
constexpr int32_t kApplicationId = 0x41524d4f;
constexpr int kFormatVersion = 1;
// PRAGMAs take no bound parameters, so the two header values are spelled out
// once here; the asserts keep them in step with the numbers checked on open.
constexpr const char* kStampSql = "PRAGMA application_id=1095912783; PRAGMA user_version=1";
static_assert(kApplicationId == 1095912783 && kFormatVersion == 1);
// Long enough to ride out another instance's write, short enough that a stuck
// lock costs a frame hitch and not a frozen app.
constexpr int kBusyTimeoutMs = 1000;
// Gives up looking for a free .damaged.N name well before it could matter.
constexpr int kMaxDamagedCopies = 10000;
// Companion files SQLite keeps next to a database. A stale WAL left beside a
// fresh store would be replayed into it, so they travel with the main file.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTableSql =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), "
    "value NOT NULL)";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Log lines stay one line even when SQLite or a stored key brings newlines.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return out;
}

std::string PathText(const fs::path& path) { return OneLine(path.string()); }

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += std::string(suffix);
  return out;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// SQLite's own message, plus the operating system's reason when the failure
// came from a file operation ("unable to open database file" alone does not
// tell a user that it was the permissions).
std::string ErrorOf(sqlite3* db, int rc) {
  if (!db) return sqlite3_errstr(rc);
  std::string message = sqlite3_errmsg(db);
  const int primary = rc & 0xff;
  const int os_error = sqlite3_system_errno(db);
  if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && os_error != 0) {
    message += ": ";
    message += std::strerror(os_error);
  }
  return message;
}

enum class Verdict {
  kUsable,
  // The file itself is wrong: it is moved aside and replaced.
  kDamaged,
  // The file may be fine but cannot be used right now (locked, disk full, out
  // of memory): it is left alone and the run keeps preferences in memory.
  kUnavailable,
};

Verdict VerdictOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return Verdict::kUnavailable;
    default:
      return Verdict::kDamaged;
  }
}

struct Check {
  Verdict verdict = Verdict::kUsable;
  std::string reason;
};

Check Fail(Verdict verdict, std::string reason) { return {verdict, std::move(reason)}; }

Check SqliteFailure(sqlite3* db, int rc) { return Fail(VerdictOf(rc), ErrorOf(db, rc)); }

Check Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return SqliteFailure(db, rc);
  return {};
}

Check Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  if (rc != SQLITE_OK) return SqliteFailure(db, rc);
  return {};
}

// Runs a query expected to give one integer (the PRAGMAs and counts below).
Check QueryInt(sqlite3* db, const char* sql, int64_t& out) {
  Statement statement;
  if (Check c = Prepare(db, sql, statement); c.verdict != Verdict::kUsable) return c;
  const int rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) return SqliteFailure(db, rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
  out = sqlite3_column_int64(statement.get(), 0);
  return {};
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

const char* SqliteTypeName(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "integer";
    case SQLITE_FLOAT: return "real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "blob";
    default: return "null";
  }
}

// Reads every row; a row of an unknown kind or whose value does not match its
// kind makes the whole store suspect, so it is reported and not skipped.
Check ReadRows(sqlite3* db, std::map<std::string, PrefValue, std::less<>>& rows) {
  Statement statement;
  if (Check c = Prepare(db, "SELECT key, kind, value FROM prefs", statement);
      c.verdict != Verdict::kUsable) {
    return c;
  }
  sqlite3_stmt* s = statement.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      return Fail(Verdict::kDamaged,
                  std::string("a row has a key of type ") + SqliteTypeName(sqlite3_column_type(s, 0)));
    }
    std::string key = ColumnText(s, 0);
    const std::string kind = sqlite3_column_type(s, 1) == SQLITE_TEXT ? ColumnText(s, 1) : "";
    const int value_type = sqlite3_column_type(s, 2);
    auto mismatch = [&] {
      return Fail(Verdict::kDamaged, "row '" + key + "' of kind " + kind + " holds a " +
                                         SqliteTypeName(value_type) + " value");
    };
    if (kind == "int") {
      if (value_type != SQLITE_INTEGER) return mismatch();
      const int64_t v = sqlite3_column_int64(s, 2);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        return Fail(Verdict::kDamaged,
                    "row '" + key + "' holds " + std::to_string(v) + ", outside the 32-bit int range");
      }
      rows.insert_or_assign(std::move(key), static_cast<int32_t>(v));
    } else if (kind == "float") {
      if (value_type != SQLITE_FLOAT) return mismatch();
      const double v = sqlite3_column_double(s, 2);
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
        return Fail(Verdict::kDamaged, "row '" + key + "' holds a real outside the float range");
      }
      rows.insert_or_assign(std::move(key), static_cast<float>(v));
    } else if (kind == "string") {
      if (value_type != SQLITE_TEXT) return mismatch();
      rows.insert_or_assign(std::move(key), ColumnText(s, 2));
    } else {
      return Fail(Verdict::kDamaged, "row '" + key + "' has unknown kind '" + kind + "'");
    }
  }
  if (rc != SQLITE_DONE) return SqliteFailure(db, rc);
  return {};
}

Check CheckTableShape(sqlite3* db) {
  struct Column {
    const char* name;
    const char* type;
    int primary_key;
  };
  static constexpr Column kColumns[] = {{"key", "TEXT", 1}, {"kind", "TEXT", 0}, {"value", "", 0}};
  Statement statement;
  if (Check c = Prepare(db, "PRAGMA table_info(prefs)", statement); c.verdict != Verdict::kUsable) {
    return c;
  }
  sqlite3_stmt* s = statement.get();
  size_t count = 0;
  bool shape_ok = true;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (count < std::size(kColumns)) {
      const Column& want = kColumns[count];
      shape_ok = shape_ok && ColumnText(s, 1) == want.name &&
                 strcasecmp(ColumnText(s, 2).c_str(), want.type) == 0 &&
                 sqlite3_column_int(s, 3) == 1 && sqlite3_column_int(s, 5) == want.primary_key;
    }
    ++count;
  }
  if (rc != SQLITE_DONE) return SqliteFailure(db, rc);
  if (count == 0) return Fail(Verdict::kDamaged, "it has no prefs table");
  if (!shape_ok || count != std::size(kColumns)) {
    return Fail(Verdict::kDamaged, "its prefs table has unexpected columns");
  }
  return {};
}

// quick_check opens its report with a "*** in database main ***" banner and
// then lists every bad page; the first finding is enough for a log line.
std::string FirstFinding(std::string_view report) {
  while (!report.empty()) {
    const size_t end = report.find('\n');
    const std::string_view line = report.substr(0, end);
    if (!line.empty() && !line.starts_with("***")) return std::string(line);
    if (end == std::string_view::npos) break;
    report.remove_prefix(end + 1);
  }
  return std::string(report);
}

Check UseWal(sqlite3* db) {
  // WAL with synchronous=NORMAL: a committed transaction survives the process
  // being killed (only a power cut can lose the last commits), and a flush
  // does not wait for an fsync every frame.
  if (Check c = Exec(db, "PRAGMA journal_mode=WAL"); c.verdict != Verdict::kUsable) return c;
  return Exec(db, "PRAGMA synchronous=NORMAL");
}

Check CreateSchema(sqlite3* db) {
  if (Check c = UseWal(db); c.verdict != Verdict::kUsable) return c;
  Check c = Exec(db, "BEGIN IMMEDIATE");
  if (c.verdict == Verdict::kUsable) c = Exec(db, kCreateTableSql);
  if (c.verdict == Verdict::kUsable) c = Exec(db, kStampSql);
  if (c.verdict == Verdict::kUsable) c = Exec(db, "COMMIT");
  if (c.verdict != Verdict::kUsable) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Failing to set up a file that held nothing is no reason to call it
    // damaged and move it aside.
    c.verdict = Verdict::kUnavailable;
  }
  return c;
}

// Everything short of "this is our store, intact" is found here, before the
// file is written to at all, so a rejected file is moved aside as it was.
Check Validate(sqlite3* db) {
  {
    Statement statement;
    if (Check c = Prepare(db, "PRAGMA quick_check", statement); c.verdict != Verdict::kUsable) {
      return c;
    }
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return SqliteFailure(db, rc);
    const std::string first = ColumnText(statement.get(), 0);
    if (first != "ok") return Fail(Verdict::kDamaged, "integrity check failed: " + FirstFinding(first));
  }
  int64_t application_id = 0;
  int64_t objects = 0;
  if (Check c = QueryInt(db, "PRAGMA application_id", application_id); c.verdict != Verdict::kUsable) {
    return c;
  }
  if (Check c = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
      c.verdict != Verdict::kUsable) {
    return c;
  }
  if (application_id == 0 && objects == 0) return CreateSchema(db);
  if (application_id != kApplicationId) {
    if (application_id == 0) return Fail(Verdict::kDamaged, "it holds another program's tables");
    char id[16];
    std::snprintf(id, sizeof id, "0x%08x", static_cast<uint32_t>(application_id));
    return Fail(Verdict::kDamaged, std::string("it belongs to another program, application_id ") + id);
  }
  int64_t version = 0;
  if (Check c = QueryInt(db, "PRAGMA user_version", version); c.verdict != Verdict::kUsable) return c;
  if (version != kFormatVersion) {
    return Fail(Verdict::kDamaged, "it has format version " + std::to_string(version) +
                                       ", this build reads version " +
                                       std::to_string(kFormatVersion));
  }
  if (Check c = CheckTableShape(db); c.verdict != Verdict::kUsable) return c;
  std::map<std::string, PrefValue, std::less<>> rows;
  if (Check c = ReadRows(db, rows); c.verdict != Verdict::kUsable) return c;
  return UseWal(db);
}

struct Attempt {
  Db db;
  Check check;
};

Attempt OpenAndValidate(const fs::path& file) {
  const bool existed = Exists(file);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    return {nullptr,
            Fail(existed ? Verdict::kDamaged : Verdict::kUnavailable, ErrorOf(db.get(), rc))};
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // SQLite quietly falls back to read-only when it may not write the file;
  // every flush would then fail, so it is treated as unusable up front.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return {std::move(db), Fail(Verdict::kDamaged, "file is read-only")};
  }
  Check check = Validate(db.get());
  return {std::move(db), std::move(check)};
}

// Closes a rejected file without letting SQLite checkpoint or tidy it, so
// what is moved aside is byte for byte what was found.
void CloseUntouched(Db& db) {
  if (!db) return;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db.reset();
}

bool NameIsFree(const fs::path& candidate) {
  if (Exists(candidate)) return false;
  for (const char* suffix : kCompanionSuffixes) {
    if (Exists(WithSuffix(candidate, suffix))) return false;
  }
  return true;
}

struct MoveResult {
  fs::path moved_to;  // empty when the file could not be moved
  std::string error;
};

MoveResult MoveAside(const fs::path& file) {
  fs::path target;
  for (int n = 0; n < kMaxDamagedCopies && target.empty(); ++n) {
    fs::path candidate = WithSuffix(file, n == 0 ? ".damaged" : ".damaged." + std::to_string(n));
    if (NameIsFree(candidate)) target = std::move(candidate);
  }
  if (target.empty()) return {{}, "no free .damaged name"};

  // Companions first: if the main file then refuses to move they are put
  // back, and a main file never ends up next to another file's journal.
  std::vector<std::pair<fs::path, fs::path>> moved;
  auto undo = [&] {
    std::error_code ignored;
    for (const auto& [from, to] : moved) fs::rename(to, from, ignored);
  };
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path from = WithSuffix(file, suffix);
    if (!Exists(from)) continue;
    const fs::path to = WithSuffix(target, suffix);
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      undo();
      return {{}, PathText(from) + ": " + ec.message()};
    }
    moved.emplace_back(from, to);
  }
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    undo();
    return {{}, ec.message()};
  }
  return {target, {}};
}

class SqlitePrefsBackend final : public PrefBackend {
 public:
  SqlitePrefsBackend(Db db, fs::path file) : db_(std::move(db)), file_(std::move(file)) {}

  std::map<std::string, PrefValue, std::less<>> LoadAll() override {
    std::map<std::string, PrefValue, std::less<>> rows;
    if (Check c = ReadRows(db_.get(), rows); c.verdict != Verdict::kUsable) {
      std::cerr << "preferences: could not read " << PathText(file_) << " (" << OneLine(c.reason)
                << "); starting with the " << rows.size() << " values read before the error\n";
    }
    return rows;
  }

  bool Write(const std::map<std::string, std::optional<PrefValue>, std::less<>>& changes) override {
    if (changes.empty()) return true;
    sqlite3* db = db_.get();
    std::string error = Prepared().reason;
    int rc = SQLITE_OK;
    if (error.empty()) rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = changes.begin(); error.empty() && rc == SQLITE_OK && it != changes.end(); ++it) {
      rc = WriteOne(it->first, it->second);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (error.empty() && rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (error.empty() && rc == SQLITE_OK) {
      failing_ = false;
      return true;
    }
    if (error.empty()) error = ErrorOf(db, rc);
    // A failed COMMIT (busy) leaves the transaction open; it must not linger
    // and swallow the next save.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Saves are retried every frame: say so once per outage, not per frame.
    if (!failing_)
      std::cerr << "preferences: could not save to " << PathText(file_) << " (" << OneLine(error)
                << "); the changes stay in memory and are tried again on the next save\n";
    failing_ = true;
    return false;
  }

 private:
  bool failing_ = false;

  Check Prepared() {
    if (!upsert_) {
      if (Check c = Prepare(db_.get(), kUpsertSql, upsert_); c.verdict != Verdict::kUsable) return c;
    }
    if (!delete_) {
      if (Check c = Prepare(db_.get(), kDeleteSql, delete_); c.verdict != Verdict::kUsable) return c;
    }
    return {};
  }

  static void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }

  // Returns SQLITE_DONE on success, like sqlite3_step.
  int WriteOne(const std::string& key, const std::optional<PrefValue>& value) {
    const float* f = value ? std::get_if<float>(&*value) : nullptr;
    if (f && std::isnan(*f)) {
      // SQLite turns a bound NaN into NULL, which no row may hold. Dropping
      // the row keeps the next run from reading a stale value and keeps the
      // rest of this save from failing on it, now and on every retry.
      std::cerr << "preferences: " << PathText(file_) << " cannot hold NaN, so '" << OneLine(key)
                << "' is removed from the file and kept in memory for this run only\n";
    }
    sqlite3_stmt* statement = (!value || (f && std::isnan(*f))) ? delete_.get() : upsert_.get();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    BindText(statement, 1, key);
    if (statement == upsert_.get()) {
      if (const int32_t* i = std::get_if<int32_t>(&*value)) {
        BindText(statement, 2, "int");
        sqlite3_bind_int64(statement, 3, *i);
      } else if (f) {
        BindText(statement, 2, "float");
        sqlite3_bind_double(statement, 3, static_cast<double>(*f));
      } else {
        BindText(statement, 2, "string");
        BindText(statement, 3, std::get<std::string>(*value));
      }
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
  }

  // Declared first so the statements are finalized before the database closes.
  Db db_;
  fs::path file_;
  Statement upsert_;
  Statement delete_;
};

std::string MemoryOnly() { return "keeping preferences in memory only for this run"; }

}  // namespace

fs::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) {
    fs::path base(xdg);
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory
    // convention asks.
    if (base.is_absolute()) return base / "armory";
  }
  fs::path home;
  if (const char* env_home = std::getenv("HOME"); env_home && *env_home) {
    home = env_home;
  } else {
    // Started without HOME (a service, a bare exec): ask the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      home = found->pw_dir;
    }
  }
  return home / ".local" / "share" / "armory";
}

SqlitePrefsOpen OpenSqlitePrefs(const fs::path& data_dir) {
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (!ec && !fs::is_directory(data_dir, ec) && !ec) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (ec) {
    return {nullptr, "preferences: cannot create the data folder " + PathText(data_dir) + " (" +
                         OneLine(ec.message()) + "); " + MemoryOnly()};
  }

  const fs::path file = data_dir / kPrefsFileName;
  Attempt attempt = OpenAndValidate(file);
  if (attempt.check.verdict == Verdict::kUsable) {
    return {std::make_unique<SqlitePrefsBackend>(std::move(attempt.db), file), {}};
  }
  CloseUntouched(attempt.db);
  const std::string reason = OneLine(attempt.check.reason);
  if (attempt.check.verdict == Verdict::kUnavailable) {
    return {nullptr, "preferences: cannot use " + PathText(file) + " (" + reason + "); " + MemoryOnly()};
  }

  const std::string what =
      "preferences: " + PathText(file) + " is not a readable preference store (" + reason + ")";
  MoveResult move = MoveAside(file);
  if (move.moved_to.empty()) {
    return {nullptr, what + " and could not be moved aside (" + OneLine(move.error) +
                         "); left it untouched, " + MemoryOnly()};
  }
  const std::string moved = "; moved it to " + PathText(move.moved_to);

  Attempt fresh = OpenAndValidate(file);
  if (fresh.check.verdict != Verdict::kUsable) {
    CloseUntouched(fresh.db);
    return {nullptr, what + moved + " but could not start a new store (" +
                         OneLine(fresh.check.reason) + "); " + MemoryOnly()};
  }
  return {std::make_unique<SqlitePrefsBackend>(std::move(fresh.db), file),
          what + moved + " and started with an empty store"};
}

}  // namespace engine
