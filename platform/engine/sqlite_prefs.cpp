#include "platform/engine/sqlite_prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

using Rows = std::map<std::string, PrefValue, std::less<>>;
using Changes = std::map<std::string, std::optional<PrefValue>, std::less<>>;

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
// A store full of bad rows says so in a few lines, not thousands.
constexpr size_t kMaxRowReports = 5;
// The highest file format write version SQLite 3 writes (2: WAL). A file
// asking for more opens, but every write to it is refused.
constexpr int kNewestWriteVersion = 2;
// Companion files SQLite keeps next to a database. A stale WAL left beside a
// fresh store would be replayed into it, so they travel with the main file.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr const char* kMemoryOnly = "this run keeps its changes in memory";

// SQLite keeps this text as the table's definition; a store whose table says
// anything else (another CHECK, another default) may refuse our writes.
constexpr const char* kCreateTableSql =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), "
    "value NOT NULL)";
constexpr const char* kKeyIndexName = "sqlite_autoindex_prefs_1";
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
  // The file may be fine but cannot be used right now (locked, disk full, an
  // I/O error, out of memory): it is left alone and the run keeps its
  // changes in memory.
  kUnavailable,
};

// What a failed SQLite call says about the file. Only what the file's own
// bytes cause is damage; whatever the disk, the system or another process
// causes is not, since moving a sound file aside would lose its values.
Verdict VerdictOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return Verdict::kUnavailable;
    case SQLITE_READONLY:
      // The plain code comes from the file (its header forbids writing); the
      // extended ones from around it (a lock, the folder, the -shm file).
      return rc == SQLITE_READONLY ? Verdict::kDamaged : Verdict::kUnavailable;
    default:
      return Verdict::kDamaged;
  }
}

// How a failed write inside a save is handled.
enum class WriteFailure {
  // Only this value cannot be stored (too big, refused by a constraint).
  kValue,
  // Tried again on the next save.
  kTransient,
  // The store will refuse this for good: it is replaced.
  kPermanent,
};

WriteFailure WriteFailureOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_TOOBIG:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
      return WriteFailure::kValue;
    default:
      break;
  }
  // The file was deleted or replaced under the open connection: writing on
  // would go nowhere, a fresh store at the path is what the user expects.
  if (rc == SQLITE_READONLY_DBMOVED) return WriteFailure::kPermanent;
  return VerdictOf(rc) == Verdict::kUnavailable ? WriteFailure::kTransient : WriteFailure::kPermanent;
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

// One row's verdict: empty when it holds a value of its kind, otherwise what
// is wrong with it.
std::string ReadRow(sqlite3_stmt* s, Rows& rows) {
  if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
    return std::string("a row has a key of type ") + SqliteTypeName(sqlite3_column_type(s, 0));
  }
  std::string key = ColumnText(s, 0);
  const std::string kind = sqlite3_column_type(s, 1) == SQLITE_TEXT ? ColumnText(s, 1) : "";
  const int value_type = sqlite3_column_type(s, 2);
  const std::string mismatch =
      "row '" + key + "' of kind " + kind + " holds a " + SqliteTypeName(value_type) + " value";
  if (kind == "int") {
    if (value_type != SQLITE_INTEGER) return mismatch;
    const int64_t v = sqlite3_column_int64(s, 2);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      return "row '" + key + "' holds " + std::to_string(v) + ", outside the 32-bit int range";
    }
    rows.insert_or_assign(std::move(key), static_cast<int32_t>(v));
  } else if (kind == "float") {
    if (value_type != SQLITE_FLOAT) return mismatch;
    const double v = sqlite3_column_double(s, 2);
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
      return "row '" + key + "' holds a real outside the float range";
    }
    rows.insert_or_assign(std::move(key), static_cast<float>(v));
  } else if (kind == "string") {
    if (value_type != SQLITE_TEXT) return mismatch;
    rows.insert_or_assign(std::move(key), ColumnText(s, 2));
  } else {
    return "row '" + key + "' has unknown kind '" + kind + "'";
  }
  return {};
}

// Reads every row. A row that does not hold a value of its kind says nothing
// about the others: it is left out, and what is wrong with it is noted in
// `skipped` for the log.
Check ReadRows(sqlite3* db, Rows& rows, std::vector<std::string>& skipped) {
  Statement statement;
  if (Check c = Prepare(db, "SELECT key, kind, value FROM prefs", statement);
      c.verdict != Verdict::kUsable) {
    return c;
  }
  sqlite3_stmt* s = statement.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (std::string wrong = ReadRow(s, rows); !wrong.empty()) skipped.push_back(std::move(wrong));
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

// Right columns are not enough: another CHECK, a trigger or a view of the
// same names can make writes fail on every save. The schema must be exactly
// the one this app creates: the table and the index of its key.
Check CheckSchemaIsOurs(sqlite3* db) {
  Statement statement;
  if (Check c = Prepare(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name", statement);
      c.verdict != Verdict::kUsable) {
    return c;
  }
  sqlite3_stmt* s = statement.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const std::string type = ColumnText(s, 0);
    const std::string name = ColumnText(s, 1);
    if (type == "table" && name == "prefs") {
      if (ColumnText(s, 2) != kCreateTableSql) {
        return Fail(Verdict::kDamaged, "its prefs table is not defined the way this app defines it");
      }
    } else if (!(type == "index" && name == kKeyIndexName && sqlite3_column_type(s, 2) == SQLITE_NULL)) {
      return Fail(Verdict::kDamaged, "it holds a " + type + " '" + name + "' this app never made");
    }
  }
  if (rc != SQLITE_DONE) return SqliteFailure(db, rc);
  return {};
}

// A row's values breaking the table's CHECK or NOT NULL is that row's
// problem (ReadRows skips it); every other finding is about the file.
bool IsRowFinding(std::string_view line) {
  return line.starts_with("CHECK constraint failed in prefs") || line.starts_with("NULL value in prefs.");
}

// integrity_check and not quick_check: only the full check compares the key
// index with the table, and a store whose index lost rows refuses writes.
Check CheckIntegrity(sqlite3* db) {
  Statement statement;
  if (Check c = Prepare(db, "PRAGMA integrity_check", statement); c.verdict != Verdict::kUsable) {
    return c;
  }
  sqlite3_stmt* s = statement.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    // A finding may open with a "*** in database main ***" banner line.
    const std::string report = ColumnText(s, 0);
    std::string_view rest = report;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      if (!line.empty() && line != "ok" && !line.starts_with("***") && !IsRowFinding(line)) {
        return Fail(Verdict::kDamaged, "integrity check failed: " + std::string(line));
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  if (rc != SQLITE_DONE) return SqliteFailure(db, rc);
  return {};
}

// The header is read directly: SQLite opens a file whose format it may not
// write without a word and only refuses on the first write.
Check CheckHeader(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  if (in.gcount() < static_cast<std::streamsize>(sizeof header)) return {};
  // Anything else is SQLite's to judge ("file is not a database").
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return {};
  const int write_version = static_cast<unsigned char>(header[18]);
  if (write_version > kNewestWriteVersion) {
    return Fail(Verdict::kDamaged, "its header asks for a newer SQLite to write it (file format "
                                   "write version " + std::to_string(write_version) + ")");
  }
  return {};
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

struct Attempt {
  Db db;
  Check check;
  Rows rows;
  std::vector<std::string> skipped;
};

// Everything short of "this is our store, intact, and it takes writes" is
// found here, before the file is written to at all, so a rejected file is
// moved aside as it was.
Check Validate(sqlite3* db, Attempt& attempt) {
  if (Check c = CheckIntegrity(db); c.verdict != Verdict::kUsable) return c;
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
  if (Check c = CheckSchemaIsOurs(db); c.verdict != Verdict::kUsable) return c;
  if (Check c = ReadRows(db, attempt.rows, attempt.skipped); c.verdict != Verdict::kUsable) return c;
  if (Check c = UseWal(db); c.verdict != Verdict::kUsable) return c;
  // Taking the write lock is where a file that may be read but not written
  // says so; nothing is written, so a refused file is still as it was.
  if (Check c = Exec(db, "BEGIN IMMEDIATE"); c.verdict != Verdict::kUsable) return c;
  return Exec(db, "ROLLBACK");
}

// SQLite makes a new store with the process's umask (usually 0644), and its
// journal files take the store's mode: a store made empty first, 0600, keeps
// the person's answers to themselves.
void MakePrivateStore(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

Attempt OpenAndValidate(const fs::path& file, const SqlitePrefsOptions& options) {
  Attempt attempt;
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    attempt.check = Fail(Verdict::kDamaged, "it is not a regular file");
    return attempt;
  }
  attempt.check = CheckHeader(file);
  if (attempt.check.verdict != Verdict::kUsable) return attempt;
  if (!options.vfs && !fs::exists(status)) MakePrivateStore(file);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 options.vfs);
  attempt.db.reset(raw);
  if (rc != SQLITE_OK) {
    attempt.check = SqliteFailure(attempt.db.get(), rc);
    attempt.db.reset();
    return attempt;
  }
  sqlite3* db = attempt.db.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (options.length_limit > 0) sqlite3_limit(db, SQLITE_LIMIT_LENGTH, options.length_limit);
  // The access check before the open should have caught this; if SQLite still
  // fell back to read-only, every save would fail, so it is not used.
  if (sqlite3_db_readonly(db, "main") == 1) {
    attempt.check = Fail(Verdict::kUnavailable, "SQLite opened it read-only");
    return attempt;
  }
  attempt.check = Validate(db, attempt);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return attempt;
}

// Closes a rejected file without letting SQLite checkpoint or tidy it, so
// what is moved aside is byte for byte what was found.
void CloseUntouched(Db& db) {
  if (!db) return;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db.reset();
}

bool IsAccessError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

struct Access {
  bool ok = true;
  // The file's values may still be read, though the file cannot be used.
  bool readable = false;
  std::string line;
};

Access Refused(bool readable, std::string what, int error) {
  return {false, readable, what + ": " + std::strerror(error)};
}

// Asks the system directly, with the calls SQLite would make, whether the
// store may be read and written. SQLite alone quietly opens a file it may not
// write read-only, and on a refused create reports the errno of its later
// read-only retry ("No such file or directory"), which tells the user nothing.
Access CheckAccess(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    // A dangling link is left to SQLite, which says what it makes of it.
    if (Exists(file)) return {};
    // Only its owner's: see MakePrivateStore.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
    } else if (errno != EEXIST) {
      return Refused(false, "cannot create " + PathText(file), errno);
    }
    return {};
  }
  // Folders and other odd files at the path are judged on open.
  if (!fs::is_regular_file(status)) return {};
  if (const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC); fd >= 0) {
    close(fd);
  } else {
    const int write_error = errno;
    if (!IsAccessError(write_error)) return {};
    const int read_fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (read_fd < 0) {
      return IsAccessError(errno) ? Refused(false, "cannot read " + PathText(file), errno) : Access{};
    }
    close(read_fd);
    return Refused(true, "cannot write " + PathText(file), write_error);
  }
  // The journal lives beside the file: WAL creates -wal and -shm there.
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!Exists(companion)) continue;
    if (const int fd = open(companion.c_str(), O_RDWR | O_CLOEXEC); fd >= 0) {
      close(fd);
    } else if (IsAccessError(errno)) {
      return Refused(true, "cannot write " + PathText(companion), errno);
    }
  }
  if (!Exists(WithSuffix(file, "-wal")) || !Exists(WithSuffix(file, "-shm"))) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (access(folder.c_str(), W_OK | X_OK) != 0 && IsAccessError(errno)) {
      return Refused(true, "cannot write " + PathText(file) + " (its folder " + PathText(folder) +
                               " does not let it keep a journal)",
                     errno);
    }
  }
  return {};
}

// Judges a store this run may read but not write from a private copy, and
// reads its values from there: opening the file itself would leave -wal and
// -shm files beside it, and a reader of a WAL file may have to write to
// recover it. The verdict is kUnavailable when no copy could be made.
Attempt ReadCopy(const fs::path& file, const SqlitePrefsOptions& options) {
  Attempt out;
  out.check = Fail(Verdict::kUnavailable, "no private copy could be made");
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "armory-prefs-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) return out;
  const fs::path dir = pattern;
  const fs::path copy = dir / kPrefsFileName;
  bool copied = fs::copy_file(file, copy, ec) && !ec;
  // Commits not yet checkpointed live in the WAL; without it the copy would
  // show older values.
  const fs::path wal = WithSuffix(file, "-wal");
  if (copied && Exists(wal)) copied = fs::copy_file(wal, WithSuffix(copy, "-wal"), ec) && !ec;
  if (copied) {
    for (const fs::path& made : {copy, WithSuffix(copy, "-wal")}) {
      fs::permissions(made, fs::perms::owner_read | fs::perms::owner_write, ec);
    }
    out = OpenAndValidate(copy, options);
    out.db.reset();
  }
  fs::remove_all(dir, ec);
  return out;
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

struct FreshStore {
  Db db;
  std::string problem;  // the whole log line; empty when a fresh store was had
};

// Sets a damaged file aside and starts an empty store in its place. `what`
// opens the log line: the file and what is wrong with it.
FreshStore ReplaceDamaged(const fs::path& file, const SqlitePrefsOptions& options,
                          const std::string& what) {
  std::string moved;
  if (Exists(file)) {
    MoveResult move = MoveAside(file);
    if (move.moved_to.empty()) {
      return {nullptr, what + " and could not be moved aside (" + OneLine(move.error) +
                           "); left it untouched, " + kMemoryOnly};
    }
    moved = "; moved it to " + PathText(move.moved_to);
  }
  if (Access access = CheckAccess(file); !access.ok) {
    return {nullptr, what + moved + " but could not start a new store (" + OneLine(access.line) +
                         "); " + kMemoryOnly};
  }
  Attempt fresh = OpenAndValidate(file, options);
  if (fresh.check.verdict != Verdict::kUsable) {
    CloseUntouched(fresh.db);
    return {nullptr, what + moved + " but could not start a new store (" +
                         OneLine(fresh.check.reason) + "); " + kMemoryOnly};
  }
  return {std::move(fresh.db), what + moved};
}

// Writes the bad rows found on open to the log, a few lines at most.
void ReportSkippedRows(const fs::path& file, const std::vector<std::string>& skipped) {
  for (size_t i = 0; i < skipped.size() && i < kMaxRowReports; ++i) {
    std::cerr << "preferences: " << PathText(file) << ": " << OneLine(skipped[i])
              << "; skipped it and kept the other values\n";
  }
  if (skipped.size() > kMaxRowReports) {
    std::cerr << "preferences: " << PathText(file) << ": " << skipped.size() - kMaxRowReports
              << " more rows like these skipped\n";
  }
}

// A store this run may read but not write: it lends the run its values, and
// the run's changes stay in memory, as the opening line said.
class ReadOnlyBackend final : public PrefBackend {
 public:
  ReadOnlyBackend(fs::path file, Rows rows, std::vector<std::string> skipped)
      : file_(std::move(file)), rows_(std::move(rows)), skipped_(std::move(skipped)) {}

  Rows LoadAll() override {
    ReportSkippedRows(file_, skipped_);
    skipped_.clear();
    return std::move(rows_);
  }
  bool Write(const Changes&) override { return true; }

 private:
  fs::path file_;
  Rows rows_;
  std::vector<std::string> skipped_;
};

class SqlitePrefsBackend final : public PrefBackend {
 public:
  SqlitePrefsBackend(Db db, fs::path file, const SqlitePrefsOptions& options, Rows rows,
                     std::vector<std::string> skipped)
      : db_(std::move(db)),
        file_(std::move(file)),
        options_(options),
        stored_(std::move(rows)),
        skipped_(std::move(skipped)) {}

  ~SqlitePrefsBackend() override { DropStatements(); }

  Rows LoadAll() override {
    ReportSkippedRows(file_, skipped_);
    skipped_.clear();
    return stored_;
  }

  bool Write(const Changes& changes) override {
    if (changes.empty()) return true;
    // The store was lost for good earlier this run and that was said then.
    if (!db_) return true;
    Changes batch = carried_;
    for (const auto& [key, value] : changes) batch.insert_or_assign(key, value);
    const Outcome outcome = WriteBatch(batch);
    if (outcome.ok) {
      carried_.clear();
      failing_ = false;
      return true;
    }
    if (outcome.failure == WriteFailure::kTransient) {
      // Saves are retried every frame: say so once per outage, not per frame.
      if (!failing_) {
        std::cerr << "preferences: could not save to " << PathText(file_) << " ("
                  << OneLine(outcome.error)
                  << "); the changes stay in memory and are tried again on the next save\n";
      }
      failing_ = true;
      return false;
    }
    return Replace(batch, outcome.error);
  }

 private:
  struct Outcome {
    bool ok = true;
    WriteFailure failure = WriteFailure::kTransient;
    std::string error;
  };
  struct StepResult {
    int rc = SQLITE_DONE;
    std::string error;
  };

  void DropStatements() {
    upsert_.reset();
    delete_.reset();
  }

  Check Prepared() {
    if (!upsert_) {
      if (Check c = Prepare(db_.get(), kUpsertSql, upsert_); c.verdict != Verdict::kUsable) return c;
    }
    if (!delete_) {
      if (Check c = Prepare(db_.get(), kDeleteSql, delete_); c.verdict != Verdict::kUsable) return c;
    }
    return {};
  }

  // Sends the batch in one transaction. A value this store cannot hold is
  // reported once and its row removed, so the next run does not read a stale
  // value; the rest of the batch is still saved. On success `stored_` follows.
  Outcome WriteBatch(const Changes& batch) {
    sqlite3* db = db_.get();
    Outcome outcome;
    auto failed = [&](int rc, std::string error) {
      outcome = {false, WriteFailureOf(rc), std::move(error)};
    };
    if (Check c = Prepared(); c.verdict != Verdict::kUsable) {
      outcome = {false,
                 c.verdict == Verdict::kUnavailable ? WriteFailure::kTransient : WriteFailure::kPermanent,
                 c.reason};
    }
    if (outcome.ok) {
      if (const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        failed(rc, ErrorOf(db, rc));
    }
    std::set<std::string, std::less<>> dropped;
    for (auto it = batch.begin(); outcome.ok && it != batch.end(); ++it) {
      StepResult step = WriteOne(it->first, it->second);
      if (step.rc != SQLITE_DONE && WriteFailureOf(step.rc) == WriteFailure::kValue) {
        Reject(it->first, step.error);
        dropped.insert(it->first);
        step = Remove(it->first);
      }
      if (step.rc != SQLITE_DONE) failed(step.rc, step.error);
    }
    if (outcome.ok) {
      if (const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        failed(rc, ErrorOf(db, rc));
    }
    if (!outcome.ok) {
      // A failed COMMIT (busy) leaves the transaction open; it must not linger
      // and swallow the next save.
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return outcome;
    }
    for (const auto& [key, value] : batch) {
      if (!value || dropped.contains(key)) {
        stored_.erase(key);
      } else {
        stored_.insert_or_assign(key, *value);
      }
    }
    return outcome;
  }

  void Reject(const std::string& key, const std::string& why) {
    if (!reported_.insert(key).second) return;
    std::cerr << "preferences: " << PathText(file_) << " cannot hold the value of '" << OneLine(key)
              << "' (" << OneLine(why)
              << "), so it is removed from the file and kept in memory for this run only\n";
  }

  // The store refuses writes for a reason that does not go away (its file
  // was damaged or removed while the app ran): it is set aside like a file
  // found damaged on open, and everything this run holds goes to a fresh one.
  bool Replace(const Changes& batch, const std::string& error) {
    Changes everything;
    for (const auto& [key, value] : stored_) everything.emplace(key, value);
    for (const auto& [key, value] : batch) everything.insert_or_assign(key, value);
    DropStatements();
    CloseUntouched(db_);
    stored_.clear();
    const std::string what = "preferences: " + PathText(file_) + " stopped taking writes (" +
                             OneLine(error) + ")";
    FreshStore fresh = ReplaceDamaged(file_, options_, what);
    if (!fresh.db) {
      std::cerr << fresh.problem << "; nothing more is saved\n";
      return true;
    }
    db_ = std::move(fresh.db);
    const Outcome outcome = WriteBatch(everything);
    if (!outcome.ok) {
      // The next save tries again with everything, not only its own changes.
      carried_ = std::move(everything);
      std::cerr << fresh.problem << " but could not save into a fresh store yet ("
                << OneLine(outcome.error) << "); the values stay in memory and are tried again\n";
      failing_ = true;
      return false;
    }
    std::cerr << fresh.problem << " and saved this run's " << stored_.size()
              << " values into a fresh store\n";
    return true;
  }

  static int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
  }

  StepResult Step(sqlite3_stmt* statement, int bind_rc) {
    StepResult result;
    if (bind_rc != SQLITE_OK) {
      result = {bind_rc, sqlite3_errstr(bind_rc)};
    } else {
      result.rc = sqlite3_step(statement);
      if (result.rc != SQLITE_DONE) result.error = ErrorOf(db_.get(), result.rc);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
  }

  StepResult Remove(const std::string& key) {
    sqlite3_stmt* statement = delete_.get();
    return Step(statement, BindText(statement, 1, key));
  }

  // Returns rc SQLITE_DONE on success, like sqlite3_step.
  StepResult WriteOne(const std::string& key, const std::optional<PrefValue>& value) {
    if (!value) return Remove(key);
    const float* f = std::get_if<float>(&*value);
    // SQLite turns a bound NaN into NULL, which no row may hold; it goes the
    // way of any value the store cannot hold.
    if (f && std::isnan(*f)) return {SQLITE_MISMATCH, "NaN"};
    sqlite3_stmt* statement = upsert_.get();
    int rc = BindText(statement, 1, key);
    if (const int32_t* i = std::get_if<int32_t>(&*value)) {
      if (rc == SQLITE_OK) rc = BindText(statement, 2, "int");
      if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 3, *i);
    } else if (f) {
      if (rc == SQLITE_OK) rc = BindText(statement, 2, "float");
      if (rc == SQLITE_OK) rc = sqlite3_bind_double(statement, 3, static_cast<double>(*f));
    } else {
      if (rc == SQLITE_OK) rc = BindText(statement, 2, "string");
      if (rc == SQLITE_OK) rc = BindText(statement, 3, std::get<std::string>(*value));
    }
    return Step(statement, rc);
  }

  Db db_;
  fs::path file_;
  SqlitePrefsOptions options_;
  // What the file holds, as this run last saved it: a replacement store is
  // filled from it.
  Rows stored_;
  std::vector<std::string> skipped_;
  // Values a replacement store has yet to receive.
  Changes carried_;
  std::set<std::string, std::less<>> reported_;
  bool failing_ = false;
  Statement upsert_;
  Statement delete_;
};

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

std::error_code CreatePrivateFolder(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::path> missing;
  for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  fs::create_directories(dir, ec);
  if (ec) return ec;
  for (const fs::path& made : missing) fs::permissions(made, fs::perms::owner_all, ec);
  return ec;
}

SqlitePrefsOpen OpenSqlitePrefs(const fs::path& data_dir, const SqlitePrefsOptions& options) {
  std::error_code ec = CreatePrivateFolder(data_dir);
  if (!ec && !fs::is_directory(data_dir, ec) && !ec) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (ec) {
    return {nullptr, "preferences: cannot create the data folder " + PathText(data_dir) + " (" +
                         OneLine(ec.message()) + "); " + kMemoryOnly};
  }

  const fs::path file = data_dir / kPrefsFileName;
  // A store this process may not read or write is not damaged: it is left
  // exactly as it is, for the next run that may use it.
  Access access = CheckAccess(file);
  Attempt attempt;
  if (!access.ok) {
    std::string problem = "preferences: " + access.line + "; " + kMemoryOnly;
    if (!access.readable) return {nullptr, std::move(problem)};
    attempt = ReadCopy(file, options);
    if (attempt.check.verdict == Verdict::kUsable) {
      return {std::make_unique<ReadOnlyBackend>(file, std::move(attempt.rows),
                                                std::move(attempt.skipped)),
              std::move(problem)};
    }
    // A damaged file is damaged whoever may write it; anything else about
    // the copy is no reason to touch the file.
    if (attempt.check.verdict != Verdict::kDamaged) return {nullptr, std::move(problem)};
  } else {
    attempt = OpenAndValidate(file, options);
  }
  if (attempt.check.verdict == Verdict::kUsable) {
    return {std::make_unique<SqlitePrefsBackend>(std::move(attempt.db), file, options,
                                                 std::move(attempt.rows), std::move(attempt.skipped)),
            {}};
  }
  const std::string reason = OneLine(attempt.check.reason);
  if (attempt.check.verdict == Verdict::kUnavailable) {
    // An ordinary close: SQLite removes the -wal and -shm it made, if no one
    // else has the file open.
    attempt.db.reset();
    return {nullptr, "preferences: cannot use " + PathText(file) + " (" + reason + "); " + kMemoryOnly};
  }
  CloseUntouched(attempt.db);
  FreshStore fresh = ReplaceDamaged(
      file, options,
      "preferences: " + PathText(file) + " is not a readable preference store (" + reason + ")");
  if (!fresh.db) return {nullptr, std::move(fresh.problem)};
  return {std::make_unique<SqlitePrefsBackend>(std::move(fresh.db), file, options, Rows{},
                                               std::vector<std::string>{}),
          fresh.problem + " and started with an empty store"};
}

}  // namespace engine
